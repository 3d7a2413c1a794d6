// The server backup's commands of "/admin/backup.php", working on the store:
// the sizes of its tables, a chunk of a table's rows as a "PART", and a "PART"
// loaded back ("LOCK_SHOP"/"UNLOCK_SHOP" are the upload's).
#include "Commands.h"
#include "StoreModel.h"

#include "core/shopdb/ShopTables.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace standin {

namespace {

// Splits on ';' and keeps every field. getline drops a final empty field, so a trailing ';' adds
// it back: "t;x;1;;" gives "t", "x", "1", "", "". An empty string gives no fields.
std::vector<std::string> fields(const std::string &values)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(values);
    while (std::getline(in, field, ';'))
        out.push_back(field);
    if (!values.empty() && values.back() == ';')
        out.emplace_back();
    return out;
}

// The whole text must be a number. "12x" returns 12 with ok false. Empty, non-numeric or
// out-of-range text throws, and the result is 0 with ok false.
long long number(const std::string &text, bool &ok)
{
    try {
        std::size_t used = 0;
        const long long n = std::stoll(text, &used);
        ok = used == text.size();
        return n;
    } catch (...) {
        ok = false;
        return 0;
    }
}

Reply document(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return returnValueDocument(out.str());
}

// Counts the run and holds the reply back when a hold says so.
Reply counted(StoreState &store, const std::string &command, Reply reply)
{
    // The counter goes up before the holds are checked, so the first call is number 1. A hold from
    // call 3 leaves calls 1 and 2 alone. A "*" hold matches every command, and when several holds
    // match, the longest delay wins.
    const int call = ++store.calls[command];
    for (const StoreState::Hold &hold : store.holds) {
        if ((hold.command == command || hold.command == "*") && call >= hold.fromCall)
            reply.delayMs = std::max(reply.delayMs, hold.delayMs);
    }
    return reply;
}

} // namespace

void registerBackupCommands(Commands &commands)
{
    commands.add("GET_TABLES_INFO", [](const Call &, State &state) {
        StoreState &store = storeState(state);
        pugi::xml_document doc;
        pugi::xml_node tables = doc.append_child("KORVEXSHOP").append_child("TABLES");
        for (const auto &[name, size] : store.store.tableSizes()) {
            pugi::xml_node t = tables.append_child("TABLE");
            t.append_attribute("Name") = name.c_str();
            t.append_attribute("Rows") = size.rows;
            t.append_attribute("Data_length") = size.bytes;
        }
        return counted(store, "GET_TABLES_INFO", document(doc));
    });
    commands.add("GET_TABLE_DATA", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        const std::vector<std::string> f = fields(call.values);
        bool okFirst = false, okCount = false;
        // The values must be exactly four fields: the table name, an unread field, the first row
        // counted from 1, and the row count. For example, "store;x;101;50" asks for rows 101 to
        // 150. Any other field count leaves both ok flags false.
        const long long first = f.size() == 4 ? number(f[2], okFirst) : 0;
        const long long count = f.size() == 4 ? number(f[3], okCount) : 0;
        // A count of 0 passes and gives an empty PART. first must be at least 1 because it becomes
        // a 0-based offset below.
        if (!okFirst || !okCount || first < 1 || count < 0)
            return counted(store, "GET_TABLE_DATA", Reply{"PHP_ERROR bad values: " + call.values});
        pugi::xml_document doc;
        pugi::xml_node part = doc.append_child("KORVEXSHOP").append_child("PART");
        part.append_attribute("start") = first;
        long long how = 0;
        StoreTable table;
        // When readSlice fails, the reply is still a PART, with how="0". A NULL value writes no
        // attribute, and PUT_TABLE_DATA reads a missing attribute back as NULL.
        if (store.store.readSlice(f[0], first - 1, count, table)) {
            for (const auto &values : table.rows) {
                pugi::xml_node row = part.append_child("ROW");
                for (std::size_t c = 0; c < table.columns.size(); ++c) {
                    if (!values[c].null)
                        row.append_attribute(table.columns[c].c_str()) = values[c].text.c_str();
                }
                ++how;
            }
        }
        part.append_attribute("how") = how;
        return counted(store, "GET_TABLE_DATA", document(doc));
    });
    // The part's rows go into the table; the first part (start 1) empties it.
    commands.add("PUT_TABLE_DATA", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        const std::vector<std::string> f = fields(call.values);
        bool okStart = false;
        // Five fields are expected, with the table name first and the starting row fourth.
        const long long start = f.size() == 5 ? number(f[3], okStart) : 0;
        if (!okStart || !call.hasSomeData)
            return counted(store, "PUT_TABLE_DATA", Reply{"PHP_ERROR bad request: " + call.values});
        // The part is read as the storefront reads it: Windows-1251, no declaration.
        std::string utf8, unreadable;
        if (!readStorefrontDocument(call.someData, utf8, unreadable))
            return counted(store, "PUT_TABLE_DATA", Reply{"PHP_ERROR SomeData.xml " + unreadable});
        pugi::xml_document doc;
        if (!doc.load_buffer(utf8.data(), utf8.size()))
            return counted(store, "PUT_TABLE_DATA", Reply{"PHP_ERROR no XML"});
        // A document without a PART gives a node with no children, so the table gets zero rows;
        // with start 1 that empties it.
        const pugi::xml_node part = doc.document_element().child("PART");
        const core::db::TableDef *def = core::db::findShopTable(QString::fromStdString(f[0]));
        if (!def)
            return counted(store, "PUT_TABLE_DATA", Reply{"SQL_ERROR no table " + f[0]});
        StoreTable table;
        // The columns come from the shop table definition rather than from the XML, so attributes
        // it lacks are ignored.
        for (const core::db::ColumnDef &column : def->columns)
            table.columns.emplace_back(column.name.data(), std::size_t(column.name.size()));
        for (const pugi::xml_node &row : part.children()) {
            std::vector<StoreTable::Value> values;
            for (const std::string &column : table.columns) {
                const pugi::xml_attribute a = row.attribute(column.c_str());
                values.push_back({!a, a ? a.value() : ""});
            }
            table.rows.push_back(std::move(values));
        }
        std::string error;
        // Only the first part replaces the table; the others add to it.
        const bool stored = start <= 1 ? store.store.seedTable(f[0], table, error)
                                       : store.store.appendRows(f[0], table, error);
        if (!stored)
            return counted(store, "PUT_TABLE_DATA", Reply{"SQL_ERROR " + error});
        return counted(store, "PUT_TABLE_DATA", Reply{"QUERY_EXECUTE"});
    });
}

} // namespace standin

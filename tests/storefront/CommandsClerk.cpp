// "/admin/trader.php", the order desk's script, over the store: a request
// is let in when its "login" and "code" name a row of the store's `manager`
// table; the three commands of the catalogue mirror are answered here, and
// every other command goes to the handler the other scripts use, with the same
// values (orders, customers).
//
// The store's `shop_values` row "main_update_time" is the catalogue's
// watermark: it is set when the script is first used and moves on every upload
// the store takes ("DO_INSTRUCTIONS"), one second at least each time.
#include "Commands.h"
#include "StoreModel.h"

#include <sqlite3.h>

#include <QDateTime>

#include <string>

namespace standin {
namespace {

const char *const kTraderScript = "/admin/trader.php";

const char *const kMirroredTables[] = {
    "topic",        "topic_store",      "store",       "param",     "param_value",
    "store_add",    "provider",         "currency",    "client_field", "client_field_set",
    "store_param",  "condition",        "delivery",    "delivery_multiplex", "delivery_cost",
    "discount_order", "payment",        "category",    "shop_values",
};

std::string partOf(const Call &call, const char *name)
{
    if (call.parts) {
        for (const Part &part : *call.parts) {
            if (part.name == name)
                return part.content;
        }
    }
    return {};
}

// The first column of the statement's first row, as text; empty when none.
std::string firstValue(sqlite3 *db, const std::string &sql, const std::vector<std::string> &binds)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return {};
    for (std::size_t i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), binds[i].c_str(), int(binds[i].size()), SQLITE_TRANSIENT);
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
}

// The id of the manager whose login and password the request carries.
std::string managerOf(const Call &call, State &state)
{
    sqlite3 *db = storeState(state).store.database();
    return firstValue(db, "SELECT id FROM manager WHERE login = ? AND pass = ?",
                      {decodeWin1251(partOf(call, "login")), decodeWin1251(partOf(call, "code"))});
}

// The watermark, moved when the store took an upload since it was last set.
std::string watermark(State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    const std::string packets = std::to_string(store.store.packetsApplied);
    std::string stamp = firstValue(db, "SELECT key_value FROM shop_values WHERE key_name = 'main_update_time'", {});
    if (!stamp.empty() && state.values["trader.packets"] == packets)
        return stamp;
    QDateTime moment = QDateTime::currentDateTime();
    const QDateTime previous = QDateTime::fromString(QString::fromStdString(stamp), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (previous.isValid() && moment <= previous)
        moment = previous.addSecs(1);
    stamp = moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO shop_values (key_name, key_value) VALUES ('main_update_time', ?)", -1,
                       &statement, nullptr);
    sqlite3_bind_text(statement, 1, stamp.c_str(), int(stamp.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    state.values["trader.packets"] = packets;
    return stamp;
}

Reply lastUpdate(const Call &call, State &state)
{
    const std::string stamp = watermark(state);
    if (decodeWin1251(call.values) == stamp)
        return Reply{"RETURN_VALUE\nDONT_NEED_UPDATE"};
    return Reply{"RETURN_VALUE\n" + managerOf(call, state)};
}

// Every mirrored table, also an empty one, with its row count.
Reply tablesInfo(State &state)
{
    watermark(state);
    sqlite3 *db = storeState(state).store.database();
    std::string doc = "<KORVEXSHOP><TABLES>";
    for (const char *table : kMirroredTables) {
        const std::string rows = firstValue(db, std::string("SELECT count(*) FROM \"") + table + "\"", {});
        doc += std::string("<TABLE Name=\"") + table + "\" Rows=\"" + (rows.empty() ? "0" : rows) +
               "\" Data_length=\"0\"/>";
    }
    doc += "</TABLES></KORVEXSHOP>";
    return returnValueDocument(doc);
}

} // namespace

static bool traderCodeAccepted(const Call &call, State &state)
{
    return !managerOf(call, state).empty();
}

void registerClerkCommands(Commands &commands)
{
    commands.addScriptCheck(kTraderScript, [](const Call &call, State &state) { return traderCodeAccepted(call, state); });
    // The commands object outlives the stand-in's requests: it is the server's own.
    commands.addScript(kTraderScript, [&commands](const Call &call, State &state) {
        if (call.command == "GET_LAST_UPDATE")
            return lastUpdate(call, state);
        if (call.command == "GET_TABLES_INFO")
            return tablesInfo(state);
        if (call.command == "GET_TABLE_DATA")
            watermark(state);
        if (const Handler *handler = commands.find(call.command))
            return (*handler)(call, state);
        return Reply{"PHP_ERROR Unknown command: " + call.command};
    });
}

} // namespace standin

// "/admin/clients.php": the customer catalogue's exchange, over the store's
// client and client_field_value tables (with category for the names of
// discount categories).
//
// SEARCH_CLIENTS     "SomeData.xml" the criteria string: seventeen "name=value"
//   pairs in their fixed order, values form-encoded from Windows-1251. Filters
//   by id, login and e-mail (contained, ASCII letter case ignored), the three
//   amount comparisons, category, the two date comparisons ("yyyy.mm.dd"),
//   rules and a registration field's value (contained).
// GET_ALL_CLIENTS    no text: every customer.
//   Both answer "ZIP_RESULT" with <CLIENTS_DATA><CLIENTS total transfer>
//   <CLIENT .../>...</CLIENTS><CLIENTFIELD><FIELD .../>...</CLIENTFIELD>
//   </CLIENTS_DATA>, newest registration first, passwords included, at most
//   the transfer cap of customers (control "clients/transfer_cap", no cap
//   unless set) and the field values of those sent.
// SAVE_CLIENT_PARAM  "SomeData.xml" the change records
//   "id|do|proc|suma|category_id|orders_suma|rules_allow|reg_date|last_date;"
//   in the Russian forms ("5,5", "dd.MM.yyyy"): do 1 stores the parameters,
//   do 2 deletes the customer with its field values. All or nothing: a record
//   out of form, or for a customer the store lacks, is answered "PHP_ERROR"
//   and changes nothing.
#include "Commands.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace standin {
namespace {

// handleClientsControl stores this value, and it is only ever a run of digits; customersReply
// reads it back with stoll.
constexpr const char *kTransferCapKey = "clients:transfer_cap";

std::string clientsFromWin1251(const QByteArray &bytes)
{
    return decodeWin1251(bytes.toStdString());
}

// An integer may carry one leading '-', so "-1" and "0" pass, but "+1" does not.
bool clientsInteger(const std::string &text)
{
    return isDigitsText(text[0] == '-' ? text.substr(1) : text);
}

// Keeps every empty field, unlike getline: "a||b" gives "a", "", "b", and "" gives one empty
// field.
std::vector<std::string> splitAll(const std::string &text, char separator)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            return out;
        at = next + 1;
    }
}

// A Russian amount as typed or as the records carry it ("5,5", "0,00", "5"): its "." form.
std::optional<std::string> russianAmount(const std::string &text)
{
    std::string out = text;
    for (char &c : out) {
        if (c == ',')
            c = '.';
    }
    bool ok = false;
    QString::fromStdString(out).toDouble(&ok);
    // Commas become dots before parsing, but a '.' or space in the original text is refused. So
    // "5,5" gives "5.5", while "5.5", "1 000" and "" give nullopt.
    if (!ok || text.find('.') != std::string::npos || text.find(' ') != std::string::npos)
        return std::nullopt;
    return out;
}

// An empty operator means no condition. Only these forms are pasted into the SQL text of the
// amount and date conditions.
bool isComparison(const std::string &oper)
{
    return oper.empty() || oper == "=" || oper == "<" || oper == ">" || oper == "<>";
}

// Owns one prepared statement and finalizes it on destruction. Copying is deleted so the statement
// is finalized once. A failed prepare leaves ok() false. bindAll binds text to parameters 1, 2, …
// in order, and step is true only while a row comes back.
class ClientsStatement
{
public:
    ClientsStatement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~ClientsStatement() { sqlite3_finalize(m_stmt); }
    ClientsStatement(const ClientsStatement &) = delete;
    ClientsStatement &operator=(const ClientsStatement &) = delete;
    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    void bindAll(const std::vector<std::string> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(m_stmt, int(i + 1), values[i].c_str(), int(values[i].size()), SQLITE_TRANSIENT);
    }
    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Writes one attribute per column, named after the column. NULL columns and the column named skip
// are left out, and values are escaped for XML.
std::string rowElement(sqlite3_stmt *row, const char *name, const char *skip)
{
    std::string out = std::string("<") + name;
    for (int c = 0; c < sqlite3_column_count(row); ++c) {
        if (sqlite3_column_type(row, c) == SQLITE_NULL || std::string(sqlite3_column_name(row, c)) == skip)
            continue;
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(row, c));
        out += std::string(" ") + sqlite3_column_name(row, c) + "=\"" + xmlAttributeEscaped(text) + "\"";
    }
    return out + "/>";
}

// The customers a condition selects, as the reply document; `values` bound in order.
Reply customersReply(State &state, const std::string &where, const std::vector<std::string> &values,
                     const std::string &command)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    // The call is counted before the cap is read or the query runs, so failing calls count too.
    ++store.calls[command];
    long long cap = -1;
    if (const auto setting = state.values.find(kTransferCapKey); setting != state.values.end())
        cap = std::stoll(setting->second);

    long long total = 0;
    std::string clients;
    std::string ids = "[";
    {
        ClientsStatement rows(db, "SELECT * FROM client c WHERE " + where + " ORDER BY reg_date DESC, id");
        if (!rows.ok())
            return Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
        rows.bindAll(values);
        while (rows.step()) {
            ++total;
            // Rows past the cap still raise total but are not sent, and their ids are left out.
            // With a cap of 2 and five matches, total is 5, transfer is 2, and two CLIENT elements
            // follow.
            if (cap >= 0 && total > cap)
                continue;
            clients += rowElement(rows.get(), "CLIENT", "do");
            // Column 0 of client is taken as the id. The ids form a JSON array such as "[3,7]" for
            // json_each; "[]" selects no field values.
            ids += (ids.size() > 1 ? "," : "") + std::to_string(sqlite3_column_int64(rows.get(), 0));
        }
    }
    ids += "]";
    const long long transfer = cap >= 0 && total > cap ? cap : total;
    std::string fields;
    {
        ClientsStatement rows(db, "SELECT * FROM client_field_value WHERE client_id IN (SELECT value FROM json_each(?)) "
                                  "ORDER BY client_id, absindex");
        rows.bindAll({ids});
        while (rows.step())
            fields += rowElement(rows.get(), "FIELD", "");
    }
    const std::string document = "<CLIENTS_DATA><CLIENTS total=\"" + std::to_string(total) + "\" transfer=\"" +
                                 std::to_string(transfer) + "\">" + clients + "</CLIENTS><CLIENTFIELD>" + fields +
                                 "</CLIENTFIELD></CLIENTS_DATA>";
    const std::string name = "clients_result_00000000000000000"; // the 32 characters the reply needs
    return zipResultReply(name, document);
}

Reply allClients(const Call &call, State &state)
{
    // A request that carries SomeData with nothing in it is still accepted.
    if (call.hasSomeData && !call.someData.empty())
        return Reply{"PHP_ERROR GET_ALL_CLIENTS takes no data"};
    return customersReply(state, "1 = 1", {}, "GET_ALL_CLIENTS");
}

Reply searchClients(const Call &call, State &state)
{
    // The seventeen names must arrive in exactly this order.
    static const char *const names[] = {"login", "email", "id", "proc_oper", "suma_oper", "proc_value", "suma_value",
                                        "category_id", "orders_suma_oper", "orders_suma_value", "reg_date_oper",
                                        "reg_date_value", "last_date_oper", "last_date_value", "rules_allow",
                                        "field_id", "field_value"};
    if (!call.hasSomeData)
        return Reply{"PHP_ERROR No criteria"};
    const std::vector<std::string> pairs = splitAll(call.someData, '&');
    // The text is split before it is decoded, so an encoded '&' stays inside its value.
    if (pairs.size() != 17)
        return Reply{"PHP_ERROR Wrong criteria: " + call.someData};
    std::map<std::string, std::string> value;
    for (size_t i = 0; i < 17; ++i) {
        const size_t equals = pairs[i].find('=');
        if (equals == std::string::npos || pairs[i].substr(0, equals) != names[i])
            return Reply{"PHP_ERROR Wrong criteria: " + pairs[i]};
        const QByteArray raw = QByteArray::fromStdString(pairs[i].substr(equals + 1));
        // '+' becomes a space before percent-decoding, so "%2B" still decodes to '+'. The bytes
        // are then read as Windows-1251.
        value[names[i]] = clientsFromWin1251(QByteArray::fromPercentEncoding(QByteArray(raw).replace('+', ' ')));
    }
    std::string where = "1 = 1";
    std::vector<std::string> bound;
    // An empty search text adds no condition. NULL columns are compared as empty text.
    auto contains = [&](const std::string &column, const std::string &text) {
        if (text.empty())
            return;
        where += " AND instr(lower(COALESCE(" + column + ", '')), lower(?)) > 0";
        bound.push_back(text);
    };
    if (!value["id"].empty()) {
        where += isDigitsText(value["id"]) ? " AND c.id = ?" : " AND 0 = 1";
        if (isDigitsText(value["id"]))
            bound.push_back(value["id"]);
    }
    contains("c.login", value["login"]);
    contains("c.email", value["email"]);
    // For each of the three amounts, an operator must come with a valid Russian amount, e.g.
    // proc_oper ">" and proc_value "5,5" binds "5.5".
    for (const auto &[column, prefix] : {std::pair{"proc", "proc"}, std::pair{"suma", "suma"},
                                         std::pair{"orders_suma", "orders_suma"}}) {
        const std::string oper = value[std::string(prefix) + "_oper"];
        if (!isComparison(oper))
            return Reply{"PHP_ERROR Wrong comparison: " + oper};
        if (oper.empty())
            continue;
        const auto amount = russianAmount(value[std::string(prefix) + "_value"]);
        if (!amount)
            return Reply{"PHP_ERROR Wrong amount: " + value[std::string(prefix) + "_value"]};
        where += std::string(" AND CAST(COALESCE(c.") + column + ", 0) AS REAL) " + oper + " CAST(? AS REAL)";
        bound.push_back(*amount);
    }
    for (const char *column : {"reg_date", "last_date"}) {
        const std::string oper = value[std::string(column) + "_oper"];
        const std::string date = value[std::string(column) + "_value"];
        const QDate parsed = QDate::fromString(QString::fromStdString(date), QStringLiteral("yyyy.MM.dd"));
        // A non-empty date must be a valid "yyyy.MM.dd". It is compared with the first ten
        // characters of the stored value in "yyyy-MM-dd" form, e.g. "2024.01.31" binds
        // "2024-01-31".
        if (!isComparison(oper) || (!date.empty() && !parsed.isValid()))
            return Reply{"PHP_ERROR Wrong date condition: " + oper + " " + date};
        if (oper.empty())
            continue;
        where += std::string(" AND substr(c.") + column + ", 1, 10) " + oper + " ?";
        bound.push_back(parsed.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    }
    // These three are checked before stoll reads them.
    for (const char *key : {"category_id", "rules_allow", "field_id"}) {
        if (!clientsInteger(value[key]))
            return Reply{"PHP_ERROR Wrong " + std::string(key) + ": " + value[key]};
    }
    // A category of 0 or below places no condition on the category.
    if (std::stoll(value["category_id"]) > 0) {
        where += " AND c.category_id = ?";
        bound.push_back(value["category_id"]);
    }
    const long long rules = std::stoll(value["rules_allow"]);
    // rules_allow 0 or 1 selects that value, where NULL counts as 0; 2 selects any.
    if (rules < 0 || rules > 2)
        return Reply{"PHP_ERROR Wrong rules_allow: " + value["rules_allow"]};
    if (rules < 2) {
        where += " AND COALESCE(c.rules_allow, 0) = ?";
        bound.push_back(value["rules_allow"]);
    }
    // A positive field_id requires a field value row of that id whose text contains field_value.
    if (std::stoll(value["field_id"]) > 0) {
        where += " AND EXISTS (SELECT 1 FROM client_field_value f WHERE f.client_id = c.id AND f.id = ? "
                 "AND instr(lower(COALESCE(f.value_text, '')), lower(?)) > 0)";
        bound.push_back(value["field_id"]);
        bound.push_back(value["field_value"]);
    }
    return customersReply(state, where, bound, "SEARCH_CLIENTS");
}

// values follow the UPDATE's parameters ?1 to ?7: proc, suma, category_id, orders_suma,
// rules_allow, reg_date, last_date. An empty field is nullopt and is bound as NULL. mark 1 updates
// the customer and mark 2 deletes it.
struct ClientChange
{
    long long id = 0;
    int mark = 0;
    std::vector<std::optional<std::string>> values; // proc .. last_date, NULL for empty
};

// An empty text returns nullopt and leaves ok alone. A bad date clears ok, and an earlier failure
// stays. "05.03.2020" gives "2020-03-05".
std::optional<std::string> dateValue(const std::string &text, bool &ok)
{
    if (text.empty())
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(text), QStringLiteral("dd.MM.yyyy"));
    ok = ok && date.isValid();
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

Reply saveClients(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    ++store.calls["SAVE_CLIENT_PARAM"];
    // The records must end with ';'. It is dropped before splitting, so "1|1|…;2|2|…;" gives two
    // records and a lone ";" gives one empty record, which fails.
    if (!call.hasSomeData || call.someData.empty() || call.someData.back() != ';')
        return Reply{"PHP_ERROR Wrong records"};
    std::vector<ClientChange> changes;
    for (const std::string &record : splitAll(call.someData.substr(0, call.someData.size() - 1), ';')) {
        const std::vector<std::string> parts = splitAll(record, '|');
        // Nine '|' fields, a digit-only id and a mark of 1 or 2.
        bool ok = parts.size() == 9 && isDigitsText(parts[0]) && (parts[1] == "1" || parts[1] == "2");
        ClientChange change;
        if (ok) {
            change.id = std::stoll(parts[0]);
            change.mark = std::stoi(parts[1]);
            for (int i : {2, 3}) {
                const auto amount = parts[i].empty() ? std::optional<std::string>() : russianAmount(parts[i]);
                ok = ok && (parts[i].empty() || amount);
                change.values.push_back(amount);
            }
            ok = ok && (parts[4].empty() || clientsInteger(parts[4]));
            change.values.push_back(parts[4].empty() ? std::nullopt : std::optional(parts[4]));
            const auto orders = parts[5].empty() ? std::optional<std::string>() : russianAmount(parts[5]);
            ok = ok && (parts[5].empty() || orders);
            change.values.push_back(orders);
            ok = ok && (parts[6].empty() || parts[6] == "0" || parts[6] == "1");
            change.values.push_back(parts[6].empty() ? std::nullopt : std::optional(parts[6]));
            change.values.push_back(dateValue(parts[7], ok));
            change.values.push_back(dateValue(parts[8], ok));
        }
        // Each record is checked against the client table before anything is written. A bad record
        // therefore returns before BEGIN and nothing changes. The same id twice passes and is
        // applied in order.
        if (ok) {
            ClientsStatement known(db, "SELECT 1 FROM client WHERE id = ?");
            known.bindAll({parts[0]});
            ok = known.step();
        }
        if (!ok)
            return Reply{"PHP_ERROR Wrong record: " + clientsFromWin1251(QByteArray::fromStdString(record))};
        changes.push_back(std::move(change));
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const ClientChange &change : changes) {
        if (change.mark == 2) {
            // The customer's field values are removed before the customer row.
            for (const char *sql : {"DELETE FROM client_field_value WHERE client_id = ?", "DELETE FROM client WHERE id = ?"}) {
                ClientsStatement remove(db, sql);
                sqlite3_bind_int64(remove.get(), 1, change.id);
                remove.step();
            }
            continue;
        }
        // ?3 appears twice: once as the category_id stored and once for looking up the category's
        // name. An unknown category stores an empty name.
        ClientsStatement update(db, "UPDATE client SET proc = ?1, suma = ?2, category_id = ?3, "
                                    "category_name = COALESCE((SELECT name FROM category WHERE id = ?3), ''), "
                                    "orders_suma = ?4, rules_allow = ?5, reg_date = ?6, last_date = ?7 WHERE id = ?8");
        // Every column is written, so an empty field in a mark 1 record sets that column to NULL
        // instead of keeping the stored value.
        for (size_t i = 0; i < change.values.size(); ++i) {
            if (change.values[i])
                sqlite3_bind_text(update.get(), int(i + 1), change.values[i]->c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(update.get(), int(i + 1));
        }
        sqlite3_bind_int64(update.get(), 8, change.id);
        update.step();
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return Reply{"QUERY_EXECUTE"};
}

} // namespace

void registerClientsCommands(Commands &commands)
{
    commands.add("SEARCH_CLIENTS", searchClients);
    commands.add("GET_ALL_CLIENTS", allClients);
    commands.add("SAVE_CLIENT_PARAM", saveClients);
}

bool handleClientsControl(const std::string &what, const std::string &body, State &state)
{
    // Only a digit-only body is taken. Anything else returns false and leaves the cap as it was.
    if (what == "clients/transfer_cap" && isDigitsText(body)) {
        state.values[kTransferCapKey] = body;
        return true;
    }
    return false;
}

} // namespace standin

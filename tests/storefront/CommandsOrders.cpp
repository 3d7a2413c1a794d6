// "/admin/orders.php": the order archive's exchange, over the store's
// archive_order, archive_basket and archive_client_field (and its partner,
// manager, client and store tables for the checks of a sent order).
//
// COMPARE_ARCHIVE_ORDERS  values "start;end"; "SomeData.xml" "0=0&id=time...".
//   GHOST lists the ids of the list the store lacks; ORDER/CLIENT/GOODS the
//   orders of the window that the list lacks or lists with another update
//   time, in id order, at most the page size (control "orders/page_size",
//   100 unless set) per reply; INFO total (orders to send) and transfer (sent now).
// UPDATE_ORDERS_ARCHIVE   "statuses:payments:notes:notifications"; a status 5
//   removes the order with its lines and fields; through the managers' script
//   (a "login" part) a status other than 0 given to a free order makes that
//   manager its owner.
// APPLY_ORDERS_UPDATE     the drafts' document; per order "AddOK"/"EditOK" with
//   the stored order, or the error the store can tell (unknown partner,
//   manager or customer; absent goods unless error_ignore; more than the stock;
//   with a "login" part, as the managers' script gets it, an edit of an order
//   another manager accepted: "ErrorManagerExists").
// SAVE_ORDER_NOTE         values: the order id; "SomeData.xml" the note.
// GET_CLIENT_FIELDS       values "order_id=N&client_id=M"; FIELDS: the customer's
//   login (-3), e-mail (-2) and category (-1) from `client` and one row per
//   `client_field_value` row, each carrying the order_id asked for.
//
// Everything is read strictly, with code of its own: a value out of form is
// answered "PHP_ERROR" and changes nothing.
#include "Commands.h"
#include "Statement.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {
namespace {

// Key in state.values where handleOrdersControl keeps the page size that compareOrders reads. The
// control is named with a slash and the key with a colon, so the two strings are not
// interchangeable.
constexpr const char *kPageSizeKey = "orders:page_size";

// "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" as the store's "yyyy-MM-dd hh:mm:ss".
std::optional<std::string> storeTime(const std::string &text)
{
    // A bare date of exactly 10 characters is padded to midnight and checked in its full form. Any
    // other text must already be a full store moment. Otherwise the result is empty, and every
    // caller answers PHP_ERROR.
    if (text.size() == 10 && isStoreMoment(text + " 00:00:00"))
        return text + " 00:00:00";
    if (isStoreMoment(text))
        return text;
    return std::nullopt;
}

std::string nowText()
{
    // Local time in the same fixed-width form that storeTime accepts, so it compares as text with
    // the times kept in archive_order.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

Reply countedOrders(StoreState &store, const std::string &command, Reply reply)
{
    // Each call of a command bumps its own counter, even when the reply is an error. Every hold
    // naming this command or "*" adds its delay once the counter reaches its fromCall, and the
    // largest delay wins. Example: a hold with fromCall 3 and 500 ms leaves calls 1 and 2
    // undelayed and delays call 3 onward by 500 ms.
    const int call = ++store.calls[command];
    for (const StoreState::Hold &hold : store.holds) {
        if ((hold.command == command || hold.command == "*") && call >= hold.fromCall)
            reply.delayMs = std::max(reply.delayMs, hold.delayMs);
    }
    return reply;
}

Reply ordersResult(const std::string &utf8Document)
{
    return zipResultReply("orders_result_000000000000000000",
                          utf8Document); // the 32 characters the reply needs
}

// Rows of a statement over a list of ids (bound as one JSON array) as
// elements "<ROW a="..."/>" (a NULL value left out): one statement per table
// and page, however many orders the page holds.
std::string rowsAsElements(sqlite3 *db, const std::string &sql, const std::vector<long long> &ids)
{
    // The ids go in as one JSON array text, so json_each can expand them inside the SQL. For
    // example, ids 4 and 9 give "[4,9]". An empty page gives "[]" and no rows, which leaves the
    // sections empty.
    std::string list = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i ? "," : "") + std::to_string(ids[i]);
    list += "]";
    std::string out;
    Statement rows(db, sql);
    rows.bind(1, list);
    while (rows.step()) {
        out += "<ROW";
        for (int c = 0; c < sqlite3_column_count(rows.get()); ++c) {
            // A NULL column is left out rather than written as an empty attribute, so NULL and an
            // empty string stay distinguishable in the reply.
            if (sqlite3_column_type(rows.get(), c) == SQLITE_NULL)
                continue;
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(rows.get(), c));
            // Attribute names are the column names exactly as the statement reports them, so
            // "SELECT *" carries every column of the table. Values are escaped for use inside
            // double quotes.
            out += std::string(" ") + sqlite3_column_name(rows.get(), c) + "=\"" + xmlAttributeEscaped(text) +
                   "\"";
        }
        out += "/>";
    }
    return out;
}

std::string orderSections(sqlite3 *db, const std::vector<long long> &ids)
{
    // Builds the three sections in a fixed order: orders by id, client fields by order then
    // absindex, and basket lines by order then line id. compareOrders passes a whole page of ids,
    // and applyOne passes the single stored id.
    return "<ORDER>" +
           rowsAsElements(
               db, "SELECT * FROM archive_order WHERE id IN (SELECT value FROM json_each(?)) ORDER BY id",
               ids) +
           "</ORDER><CLIENT>" +
           rowsAsElements(
               db,
               "SELECT * FROM archive_client_field WHERE order_id IN (SELECT value FROM json_each(?)) "
               "ORDER BY order_id, absindex",
               ids) +
           "</CLIENT><GOODS>" +
           rowsAsElements(db,
                          "SELECT * FROM archive_basket WHERE order_id IN (SELECT value FROM json_each(?)) "
                          "ORDER BY order_id, id",
                          ids) +
           "</GOODS>";
}

bool runSql(sqlite3 *db, const std::string &sql, std::string *error = nullptr)
{
    char *message = nullptr;
    // Runs one or more statements without collecting rows. On failure it copies SQLite's message,
    // or "SQL error" when there is none, into the optional out-parameter.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : "SQL error";
    // sqlite3_free accepts a null pointer, so this is reached whether or not a message was
    // produced.
    sqlite3_free(message);
    return false;
}

void removeStoreOrder(sqlite3 *db, long long id)
{
    // Lines and client fields go before the order row itself. An id with no rows deletes nothing
    // and reports nothing.
    for (const char *sql :
         {"DELETE FROM archive_basket WHERE order_id = ?",
          "DELETE FROM archive_client_field WHERE order_id = ?", "DELETE FROM archive_order WHERE id = ?"}) {
        Statement statement(db, sql);
        statement.bind(1, id);
        statement.run();
    }
}

std::set<std::string> tableColumns(sqlite3 *db, const std::string &table)
{
    std::set<std::string> columns;
    Statement info(db, "PRAGMA table_info(" + table + ")");
    while (info.step())
        columns.insert(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
    return columns;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes attributesOf(const pugi::xml_node &node)
{
    Attributes out;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        out.emplace_back(a.name(), a.value());
    return out;
}

std::string attribute(const Attributes &attributes, const std::string &name)
{
    // The first attribute with the name wins. A missing attribute and an empty one both come back
    // as an empty string, and callers treat both as absent.
    for (const auto &[key, value] : attributes) {
        if (key == name)
            return value;
    }
    return {};
}

// Inserts the attributes that name columns of the table, `fixed` winning.
bool insertRow(sqlite3 *db, const std::string &table, const Attributes &attributes, const Attributes &fixed,
               std::string &error)
{
    // Fixed pairs come first and block any attribute of the same name. Attributes that name no
    // column are dropped, and a repeated attribute keeps its first value. Example: fixed {id=5}
    // with attributes {id=9, name=x, foo=y}, where foo is not a column, inserts (id,name) with
    // values (5,x).
    const std::set<std::string> columns = tableColumns(db, table);
    Attributes values = fixed;
    std::set<std::string> taken;
    for (const auto &[name, value] : fixed)
        taken.insert(name);
    for (const auto &[name, value] : attributes) {
        if (columns.count(name) && !taken.count(name)) {
            values.emplace_back(name, value);
            taken.insert(name);
        }
    }
    std::string names, marks;
    for (const auto &[name, value] : values) {
        names += (names.empty() ? "" : ",") + name;
        marks += marks.empty() ? "?" : ",?";
    }
    // Only names taken from the fixed list or from the table's own columns reach this text. Values
    // always go through placeholders.
    Statement insert(db, "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")");
    if (!insert.ok()) {
        error = insert.error();
        return false;
    }
    // Every value is bound as text, and SQLite's column affinity decides how it is stored.
    for (size_t i = 0; i < values.size(); ++i)
        insert.bind(int(i + 1), values[i].second);
    if (insert.run() != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool rowExists(sqlite3 *db, const std::string &table, const std::string &id)
{
    Statement find(db, "SELECT 1 FROM " + table + " WHERE id = ?");
    // The caller must pass digits only, because std::stoll here is unchecked.
    find.bind(1, std::stoll(id));
    return find.step();
}

long long nextId(sqlite3 *db, const std::string &table)
{
    // Gives one past the largest id, or 1 for an empty table. Inside the callers' transaction,
    // this is the id the following insert uses.
    Statement next(db, "SELECT COALESCE(MAX(id), 0) + 1 FROM " + table);
    return next.step() ? sqlite3_column_int64(next.get(), 0) : 1;
}

Reply compareOrders(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    const std::string values = call.values;
    const size_t semicolon = values.find(';');
    // Both bounds come from a split at the first semicolon. An end part holding another semicolon
    // fails storeTime, so the whole call is answered PHP_ERROR.
    const auto start = semicolon == std::string::npos ? std::nullopt : storeTime(values.substr(0, semicolon));
    const auto end = semicolon == std::string::npos ? std::nullopt : storeTime(values.substr(semicolon + 1));
    if (!start || !end)
        return countedOrders(store, "COMPARE_ARCHIVE_ORDERS", Reply{"PHP_ERROR Wrong values: " + values});
    // The local list: "0=0" and "&id=time" pairs.
    const std::string &list = call.someData;
    if (!call.hasSomeData || list.rfind("0=0", 0) != 0)
        return countedOrders(store, "COMPARE_ARCHIVE_ORDERS", Reply{"PHP_ERROR Wrong order list"});
    std::map<long long, std::string> local;
    // Parsing starts right after the leading "0=0". Every entry must begin with '&' and hold
    // id=time. A list of just "0=0" leaves the local map empty, and then every order in the window
    // is wanted.
    for (size_t at = 3; at < list.size();) {
        if (list[at] != '&')
            return countedOrders(store, "COMPARE_ARCHIVE_ORDERS", Reply{"PHP_ERROR Wrong order list"});
        const size_t next = std::min(list.find('&', at + 1), list.size());
        const std::string pair = list.substr(at + 1, next - at - 1);
        const size_t equals = pair.find('=');
        const std::string id = pair.substr(0, equals);
        const auto time = equals == std::string::npos ? std::nullopt : storeTime(pair.substr(equals + 1));
        if (!isDigitsText(id) || !time)
            return countedOrders(store, "COMPARE_ARCHIVE_ORDERS",
                                 Reply{"PHP_ERROR Wrong order list entry: " + pair});
        // A repeated id keeps the time given last.
        local[std::stoll(id)] = *time;
        at = next;
    }

    std::set<long long> stored;
    {
        // Ghosts are checked against every stored order, not only those in the date window.
        Statement all(db, "SELECT id FROM archive_order");
        while (all.step())
            stored.insert(sqlite3_column_int64(all.get(), 0));
    }
    std::string ghosts;
    // Ghosts come out in ascending id order because the map is ordered.
    for (const auto &[id, time] : local) {
        if (!stored.count(id))
            ghosts += "<ROW id=\"" + std::to_string(id) + "\"/>";
    }
    std::vector<long long> wanted;
    {
        // The bounds are inclusive and compared as text, which matches time order for this
        // fixed-width form. A NULL update time is read as a fixed placeholder moment.
        Statement window(db, "SELECT id, COALESCE(update_time, '1899-12-30 00:00:00') FROM archive_order "
                             "WHERE date_time >= ? AND date_time <= ? ORDER BY id");
        window.bind(1, *start);
        window.bind(2, *end);
        while (window.step()) {
            const long long id = sqlite3_column_int64(window.get(), 0);
            const auto time = storeTime(reinterpret_cast<const char *>(sqlite3_column_text(window.get(), 1)));
            const auto known = local.find(id);
            // An order is wanted when the list lacks it, when its stored time does not parse, or
            // when the list gives another update time. Equal times leave the order out of the
            // reply.
            if (known == local.end() || !time || known->second != *time)
                wanted.push_back(id);
        }
    }
    const auto setting = state.values.find(kPageSizeKey);
    // The stored setting is always a positive whole number, because handleOrdersControl only
    // accepts such values. Without a setting the page is 100 orders.
    const size_t pageSize = setting != state.values.end() ? size_t(std::stoul(setting->second)) : 100;
    const std::vector<long long> page(wanted.begin(), wanted.begin() + std::min(pageSize, wanted.size()));
    // total counts every wanted order, while transfer counts only this page. Example: 150 wanted
    // with a page size of 100 gives total="150" and transfer="100", with the first 100 ids sent.
    const std::string document = "<ORDERS><GHOST>" + ghosts + "</GHOST>" + orderSections(db, page) +
                                 "<INFO total=\"" + std::to_string(wanted.size()) + "\" transfer=\"" +
                                 std::to_string(page.size()) + "\"/></ORDERS>";
    return countedOrders(store, "COMPARE_ARCHIVE_ORDERS", ordersResult(document));
}

// "id=value;" entries; false when the list is out of form.
bool readEntries(const std::string &list, std::vector<std::pair<long long, std::string>> &entries)
{
    // Every entry must end with ';', and an empty list is valid with no entries. For example,
    // "12=3;15=0;" gives (12,"3") and (15,"0"), while "12=3" with no trailing semicolon fails. A
    // value may be empty or hold '='.
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find(';', at);
        if (end == std::string::npos)
            return false;
        const std::string entry = list.substr(at, end - at);
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || !isDigitsText(entry.substr(0, equals)))
            return false;
        entries.emplace_back(std::stoll(entry.substr(0, equals)), entry.substr(equals + 1));
        at = end + 1;
    }
    return true;
}

Reply updateOrders(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    std::vector<std::string> lists;
    size_t at = 0;
    // Splits on at most the first three colons, so anything after the third colon, colons
    // included, belongs to the fourth list. With fewer than three colons there are fewer than four
    // lists, and the call is answered PHP_ERROR.
    for (int i = 0; i < 3; ++i) {
        const size_t colon = call.someData.find(':', at);
        if (colon == std::string::npos)
            break;
        lists.push_back(call.someData.substr(at, colon - at));
        at = colon + 1;
    }
    lists.push_back(call.someData.substr(at));
    std::vector<std::pair<long long, std::string>> statuses, payments, notes, notifications;
    // All lists are parsed and checked before any write, so a bad status or payment anywhere
    // leaves the store untouched.
    if (!call.hasSomeData || lists.size() != 4 || !readEntries(lists[0], statuses) ||
        !readEntries(lists[1], payments) || !readEntries(lists[2], notes) ||
        !readEntries(lists[3], notifications))
        return countedOrders(store, "UPDATE_ORDERS_ARCHIVE", Reply{"PHP_ERROR Wrong lists"});
    for (const auto &[id, value] : statuses) {
        if (value.size() != 1 || value[0] < '0' || value[0] > '5')
            return countedOrders(store, "UPDATE_ORDERS_ARCHIVE", Reply{"PHP_ERROR Wrong status: " + value});
    }
    for (const auto &[id, value] : payments) {
        if (value != "1" && value != "2")
            return countedOrders(store, "UPDATE_ORDERS_ARCHIVE", Reply{"PHP_ERROR Wrong payment: " + value});
    }
    // A manager (the managers' script sends a login) who changes the status
    // of a free order accepts it: the order is theirs from then on.
    long long owner = 0;
    // When several login parts match managers, the last match wins. A login that names no manager
    // leaves owner at 0, so no order is taken.
    for (const Part &part : *call.parts) {
        if (part.name != "login")
            continue;
        Statement manager(db, "SELECT id FROM manager WHERE login = ?");
        manager.bind(1, decodeWin1251(part.content));
        if (manager.step())
            owner = sqlite3_column_int64(manager.get(), 0);
    }
    // Status and payment writes share one transaction and one timestamp.
    runSql(db, "BEGIN");
    const std::string now = nowText();
    for (const auto &[id, value] : statuses) {
        // Removal skips both the ownership step and the status write. An unknown id removes
        // nothing.
        if (value == "5") {
            removeStoreOrder(db, id);
            continue;
        }
        // The take only applies to an order with a NULL or zero manager, so an order another
        // manager already holds keeps its owner. A status of 0 never assigns ownership.
        if (owner > 0 && value != "0") {
            Statement take(db, "UPDATE archive_order SET manager_id = ?1, "
                               "manager_name = COALESCE((SELECT name FROM manager WHERE id = ?1), '') "
                               "WHERE id = ?2 AND COALESCE(manager_id, 0) = 0");
            take.bind(1, owner);
            take.bind(2, id);
            take.run();
        }
        // status and status_was receive the same value, and update_time is set to now. An id with
        // no row matches nothing.
        Statement update(db,
                         "UPDATE archive_order SET status = ?, status_was = ?, update_time = ? WHERE id = ?");
        update.bind(1, std::stoll(value));
        update.bind(2, std::stoll(value));
        update.bind(3, now);
        update.bind(4, id);
        update.run();
    }
    for (const auto &[id, value] : payments) {
        Statement update(
            db, "UPDATE archive_order SET get_payment = ?, payment_was = ?, update_time = ? WHERE id = ?");
        update.bind(1, std::stoll(value));
        update.bind(2, std::stoll(value));
        update.bind(3, now);
        update.bind(4, id);
        update.run();
    }
    runSql(db, "COMMIT");
    // What a notification letter would carry, for tests: "id=note" lines, the note decoded.
    std::string letters;
    // Notes are percent-decoded with '+' read as a space, then decoded from Windows-1251. Each
    // becomes one "id=note" line.
    for (const auto &[id, note] : notes) {
        const QByteArray decoded =
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(note).replace('+', ' '));
        letters += std::to_string(id) + "=" + decodeWin1251(decoded.toStdString()) + "\n";
    }
    // Replaced on every successful call, so it is left empty when no notes were sent.
    state.values["orders:letters"] = letters;
    return countedOrders(store, "UPDATE_ORDERS_ARCHIVE", Reply{"QUERY_EXECUTE"});
}

std::string resultElement(const std::string &result, const Attributes &order, const std::string &code,
                          const std::string &extra = {}, const std::string &body = {})
{
    // Here extra must begin with a space when it is not empty, because it is pasted straight into
    // the start tag. body is pasted raw between the tags.
    return "<ORDER result=\"" + result + "\" id=\"" + xmlAttributeEscaped(attribute(order, "id")) +
           "\" order_id=\"" + xmlAttributeEscaped(attribute(order, "order_id")) + "\" order_code=\"" +
           xmlAttributeEscaped(code) + "\" order_date_time=\"" +
           xmlAttributeEscaped(attribute(order, "date_time")) + "\"" + extra + ">" + body + "</ORDER>";
}

// A column of the row of `table` with the id (checked as digits before), empty
// when there is none.
std::string columnOfRow(sqlite3 *db, const std::string &table, const std::string &column,
                        const std::string &id)
{
    // Non-digit ids and "0" give an empty string without querying. So does a missing row or a NULL
    // column, so an order without a manager or partner gets empty names.
    if (!isDigitsText(id) || id == "0")
        return {};
    Statement row(db, "SELECT " + column + " FROM " + table + " WHERE id = ?");
    row.bind(1, std::stoll(id));
    if (!row.step() || sqlite3_column_type(row.get(), 0) == SQLITE_NULL)
        return {};
    return reinterpret_cast<const char *>(sqlite3_column_text(row.get(), 0));
}

// The manager script's caller holds this placed order unless it is free or
// accepted by the manager whose login the request carries.
bool heldByAnotherManager(sqlite3 *db, const std::string &orderId, const std::string &login)
{
    // Reads the order's holder, with NULL treated as 0, and the id of the manager with this login
    // in one row. An order that does not exist is never counted as held.
    Statement owner(db, "SELECT COALESCE(o.manager_id, 0), (SELECT m.id FROM manager AS m WHERE m.login = ?) "
                        "FROM archive_order AS o WHERE o.id = ?");
    owner.bind(1, login);
    owner.bind(2, std::stoll(orderId));
    if (!owner.step())
        return false;
    const long long holder = sqlite3_column_int64(owner.get(), 0);
    // A held order blocks the caller when the login names no manager or names a manager other than
    // the holder.
    return holder > 0 && (sqlite3_column_type(owner.get(), 1) == SQLITE_NULL ||
                          sqlite3_column_int64(owner.get(), 1) != holder);
}

std::string applyOne(sqlite3 *db, const pugi::xml_node &orderNode, const std::optional<std::string> &login)
{
    const Attributes order = attributesOf(orderNode);
    const std::string code = attribute(order, "code");
    const bool ignoreAbsent = attribute(order, "error_ignore") == "1";
    // Partner, manager and client are checked in that order, and the first failure is the answer.
    // An empty or "0" id skips its check. A non-digit id fails without a lookup.
    for (const auto &[key, table, result] : {std::tuple{"partner_id", "partner", "ErrorPartner"},
                                             std::tuple{"manager_id", "manager", "ErrorManager"},
                                             std::tuple{"client_id", "client", "ErrorClient"}}) {
        const std::string id = attribute(order, key);
        if (!id.empty() && id != "0" && (!isDigitsText(id) || !rowExists(db, table, id)))
            return resultElement(result, order, code);
    }
    // Only the managers' script sends a login: it guards the orders they accepted.
    const std::string edited = attribute(order, "order_id");
    // This check runs before the goods and existence checks, so a held order is refused even when
    // its lines would also fail.
    if (login && isDigitsText(edited) && edited != "0" && heldByAnotherManager(db, edited, *login))
        return resultElement("ErrorManagerExists", order, code);
    std::vector<Attributes> lines;
    for (pugi::xml_node goods = orderNode.child("STORE").child("GOODS"); goods;
         goods = goods.next_sibling("GOODS")) {
        const Attributes line = attributesOf(goods);
        const std::string storeId = attribute(line, "store_id");
        Statement stock(db, "SELECT how FROM store WHERE id = ?");
        // A store_id that is not all digits is looked up as -1.
        stock.bind(1, isDigitsText(storeId) ? std::stoll(storeId) : -1);
        if (!stock.step()) {
            // With error_ignore set to "1", a line whose goods are missing is still kept and
            // inserted without a stock check.
            if (!ignoreAbsent)
                return resultElement("ErrorGoodsAbsent", order, code,
                                     " goods_name=\"" + xmlAttributeEscaped(attribute(line, "name")) + "\"");
        } else if (sqlite3_column_type(stock.get(), 0) != SQLITE_NULL) {
            const long long available = sqlite3_column_int64(stock.get(), 0);
            const std::string how = attribute(line, "how");
            // A NULL stock or a non-digit quantity skips this check. Example: how="5" against a
            // stock of 3 answers ErrorGoodsHow with goods_how="3".
            if (isDigitsText(how) && std::stoll(how) > available)
                return resultElement("ErrorGoodsHow", order, code,
                                     " goods_name=\"" + xmlAttributeEscaped(attribute(line, "name")) +
                                         "\" goods_how=\"" + std::to_string(available) + "\"");
        }
        lines.push_back(line);
    }

    const std::string editedText = attribute(order, "order_id");
    const bool edit = !editedText.empty() && editedText != "0";
    // Every check so far only reads, so each error returned up to here changes nothing.
    if (edit && (!isDigitsText(editedText) || !rowExists(db, "archive_order", editedText)))
        return resultElement("ErrorOrderAbsent", order, code);
    runSql(db, "BEGIN");
    long long id = 0;
    std::string storedCode = code;
    // An edit keeps the order's id and its stored code, then deletes its old rows so that the
    // drafts' rows replace them. The rollback below restores them if any insert fails.
    if (edit) {
        id = std::stoll(editedText);
        Statement old(db, "SELECT code FROM archive_order WHERE id = ?");
        old.bind(1, id);
        if (old.step() && sqlite3_column_type(old.get(), 0) != SQLITE_NULL)
            storedCode = reinterpret_cast<const char *>(sqlite3_column_text(old.get(), 0));
        removeStoreOrder(db, id);
    } else {
        // A new order takes one past the largest id. For example, a largest id of 41 gives id 42
        // and the code "W-42". Any code the draft sent is replaced.
        id = nextId(db, "archive_order");
        storedCode = "W-" + std::to_string(id);
    }
    // The lowercase hex MD5 of the id's decimal text.
    const std::string sid =
        QCryptographicHash::hash(QByteArray::number(id), QCryptographicHash::Md5).toHex().toStdString();
    const std::string status = attribute(order, "status").empty() ? "0" : attribute(order, "status");
    const std::string payment =
        attribute(order, "get_payment").empty() ? "1" : attribute(order, "get_payment");
    // A missing or malformed date_time falls back to now. Status defaults to "0" and payment to
    // "1".
    const std::string placed = storeTime(attribute(order, "date_time")).value_or(nowText());
    // The order desk sends the ids of the manager and the partner alone (its
    // drafts clear their names): the store names them from its own rows.
    std::string error;
    // These fixed pairs override the draft's attributes of the same names, so id, code, both times
    // and the names always come from the store.
    bool ok =
        insertRow(db, "archive_order", order,
                  {{"id", std::to_string(id)},
                   {"code", storedCode},
                   {"sid", sid},
                   {"status", status},
                   {"status_was", status},
                   {"get_payment", payment},
                   {"payment_was", payment},
                   {"date_time", placed},
                   {"update_time", nowText()},
                   {"send_email", "1"},
                   {"manager_name", columnOfRow(db, "manager", "name", attribute(order, "manager_id"))},
                   {"partner_login", columnOfRow(db, "partner", "login", attribute(order, "partner_id"))}},
                  error);
    // Lines get consecutive ids from one past the largest basket id and stop inserting after the
    // first failure.
    long long lineId = nextId(db, "archive_basket");
    for (const Attributes &line : lines) {
        ok = ok && insertRow(db, "archive_basket", line,
                             {{"id", std::to_string(lineId++)}, {"order_id", std::to_string(id)}}, error);
    }
    // The field loop also stops at the first failed insert, so error keeps the first failure's
    // message.
    for (pugi::xml_node field = orderNode.child("CLIENT").child("FIELD"); field && ok;
         field = field.next_sibling("FIELD"))
        ok = insertRow(db, "archive_client_field", attributesOf(field), {{"order_id", std::to_string(id)}},
                       error);
    if (!ok) {
        // Rolls back the whole order, including the deletion of an edited order's old rows.
        runSql(db, "ROLLBACK");
        return resultElement("ErrorStore", order, code, " message=\"" + xmlAttributeEscaped(error) + "\"");
    }
    runSql(db, "COMMIT");
    // The reply carries the stored code and the order exactly as it now reads back from the store.
    return resultElement(edit ? "EditOK" : "AddOK", order, storedCode, {}, orderSections(db, {id}));
}

Reply applyOrders(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    if (!call.hasSomeData || call.someData.rfind("<?xml", 0) == 0)
        return countedOrders(store, "APPLY_ORDERS_UPDATE", Reply{"PHP_ERROR Wrong document"});
    pugi::xml_document document;
    // The document is decoded from Windows-1251 before parsing, and its root element must carry
    // the expected name.
    if (!document.load_string(decodeWin1251(call.someData).c_str()) ||
        std::string(document.document_element().name()) != "KORVEXSHOP")
        return countedOrders(store, "APPLY_ORDERS_UPDATE", Reply{"PHP_ERROR Wrong document"});
    std::optional<std::string> login;
    // Any login part enables the managers' guard, even an empty one, and the last such part is
    // used.
    for (const Part &part : *call.parts) {
        if (part.name == "login")
            login = decodeWin1251(part.content);
    }
    std::string results;
    // Each ORDER is checked and stored in its own transaction. One order's error does not stop the
    // others, and results come back in document order.
    for (pugi::xml_node order = document.document_element().child("ORDER"); order;
         order = order.next_sibling("ORDER"))
        results += applyOne(store.store.database(), order, login);
    return countedOrders(store, "APPLY_ORDERS_UPDATE", ordersResult("<RESULT>" + results + "</RESULT>"));
}

Reply saveNote(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    // The order id must be digits and name an existing order. SomeData must be present, but it may
    // be empty. update_time is left unchanged.
    if (!isDigitsText(call.values) || !call.hasSomeData || !rowExists(db, "archive_order", call.values))
        return countedOrders(store, "SAVE_ORDER_NOTE", Reply{"PHP_ERROR Wrong order: " + call.values});
    Statement update(db, "UPDATE archive_order SET inside_note = ? WHERE id = ?");
    update.bind(1, decodeWin1251(call.someData));
    update.bind(2, std::stoll(call.values));
    update.run();
    return countedOrders(store, "SAVE_ORDER_NOTE", Reply{"QUERY_EXECUTE"});
}

// "order_id=N&client_id=M", both whole numbers.
bool readClientFieldsValues(const std::string &values, std::string &orderId, std::string &clientId)
{
    // The text must start with "order_id=" and is split at the first "&client_id=". For example,
    // "order_id=7&client_id=12" gives "7" and "12".
    const std::string order = "order_id=";
    const std::string client = "&client_id=";
    const size_t split = values.find(client);
    if (values.rfind(order, 0) != 0 || split == std::string::npos)
        return false;
    orderId = values.substr(order.size(), split - order.size());
    clientId = values.substr(split + client.size());
    return isDigitsText(orderId) && isDigitsText(clientId);
}

Reply clientFields(const Call &call, State &state)
{
    StoreState &store = storeState(state);
    sqlite3 *db = store.store.database();
    std::string orderId;
    std::string clientId;
    if (!readClientFieldsValues(call.values, orderId, clientId))
        return countedOrders(store, "GET_CLIENT_FIELDS", Reply{"PHP_ERROR Wrong values: " + call.values});
    // Each row repeats the order_id text as given, without checking it against the store.
    auto field = [&orderId](long long id, const std::string &name, const std::string &tabName,
                            long long level, long long index, bool folder, const std::string &value) {
        return "<FIELD order_id=\"" + orderId + "\" field_id=\"" + std::to_string(id) + "\" name=\"" +
               xmlAttributeEscaped(name) + "\" tab_name=\"" + xmlAttributeEscaped(tabName) + "\" tlevel=\"" +
               std::to_string(level) + "\" absindex=\"" + std::to_string(index) + "\" isfolder=\"" +
               (folder ? "1" : "0") + "\" value_text=\"" + xmlAttributeEscaped(value) + "\"/>";
    };
    // A NULL column reads as an empty string.
    auto text = [](sqlite3_stmt *row, int column) {
        const unsigned char *value = sqlite3_column_text(row, column);
        return value ? std::string(reinterpret_cast<const char *>(value)) : std::string();
    };
    std::string rows;
    Statement customer(db, "SELECT login, email, category_name FROM client WHERE id = ?");
    customer.bind(1, std::stoll(clientId));
    // The three customer rows appear only when the client exists, and they take absindex 0, 1 and
    // 2.
    if (customer.step()) {
        rows += field(-3, "Логин", "Логин", 0, 0, false, text(customer.get(), 0));
        rows += field(-2, "E-mail", "E-mail", 0, 1, false, text(customer.get(), 1));
        rows += field(-1, "Категория", "Категория", 0, 2, false, text(customer.get(), 2));
    }
    // A value whose id has no client_field row gets level 0.
    Statement values(db, "SELECT v.id, v.name, v.value_text, v.isfolder, v.absindex, COALESCE(c.tlevel, 0) "
                         "FROM client_field_value AS v LEFT JOIN client_field AS c ON c.id = v.id "
                         "WHERE v.client_id = ? ORDER BY v.absindex, v.id");
    values.bind(1, std::stoll(clientId));
    while (values.step()) {
        const long long level = sqlite3_column_int64(values.get(), 5);
        const bool folder = sqlite3_column_int64(values.get(), 3) != 0;
        const std::string name = text(values.get(), 1);
        // The tab name is indented four spaces per level, and non-folders also get a middle dot.
        // For example, level 2 gives eight spaces and then "· name". absindex is shifted by 3 to
        // follow the customer rows.
        rows += field(sqlite3_column_int64(values.get(), 0), name,
                      std::string(size_t(4 * level), ' ') + (folder ? "" : "\u00b7 ") + name, level,
                      sqlite3_column_int64(values.get(), 4) + 3, folder, text(values.get(), 2));
    }
    return countedOrders(store, "GET_CLIENT_FIELDS",
                         ordersResult("<CLIENT><FIELDS>" + rows + "</FIELDS></CLIENT>"));
}

} // namespace

void registerOrdersCommands(Commands &commands)
{
    // Binds each command name to its handler.
    commands.add("COMPARE_ARCHIVE_ORDERS", compareOrders);
    commands.add("UPDATE_ORDERS_ARCHIVE", updateOrders);
    commands.add("APPLY_ORDERS_UPDATE", applyOrders);
    commands.add("SAVE_ORDER_NOTE", saveNote);
    commands.add("GET_CLIENT_FIELDS", clientFields);
}

bool handleOrdersControl(const std::string &what, const std::string &body, State &state)
{
    // Only a whole number above zero is kept, stored as the text sent. Anything else returns false
    // and leaves any earlier size in place.
    if (what == "orders/page_size" && isDigitsText(body) && std::stoll(body) > 0) {
        state.values[kPageSizeKey] = body;
        return true;
    }
    return false;
}

} // namespace standin

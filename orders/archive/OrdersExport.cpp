/*
 * Builds the KX5 XML export of a list of placed orders. Each listed order becomes an Order
 * element, with its goods lines under Store and its customer fields under Client, and the document
 * is encoded as Windows-1251. The export reads the data in three passes: first the list's own
 * statement in its own order, then the archive_basket rows and the archive_client_field rows
 * limited to that list's ids. The first pass fills a hash from order id to its Store and Client
 * nodes, and the later passes use it to place their rows. The attribute tables map each XML
 * attribute to a column and a form; formText writes a value by its form, and columnIndexes finds
 * the columns by name once per statement.
 */
#include "orders/archive/OrdersExport.h"

#include "core/base/SharedRoutines.h"
#include "core/sql/RawStatement.h"
#include "core/sql/RecordXml.h"
#include "core/sql/SchemaSql.h"
#include "platform/Xml.h"

#include <QHash>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace orders::archive {
namespace {

enum class Form { Integer, Text, Money, DateTime };

struct Attribute
{
    const char *name;
    const char *column;
    Form form;
};

// The first entry must stay "id": its column index is read as the order id when the Store and
// Client nodes are keyed. The order of the entries is also the order of the attributes in each
// Order element.
constexpr Attribute kOrderAttributes[] = {
    {"id", "id", Form::Integer},
    {"sid", "sid", Form::Text},
    {"date_time", "date_time", Form::DateTime},
    {"code", "code", Form::Text},
    {"status", "status", Form::Integer},
    {"payment", "get_payment", Form::Integer},
    {"in_all_sum", "itogo_sum", Form::Money},
    {"discount_sum", "disc_sum", Form::Money},
    {"condition_sum", "cond_cost", Form::Money},
    {"delivery_sum", "deliv_cost", Form::Money},
    {"total_sum", "total_sum", Form::Money},
    {"payment_sum", "payment_cost", Form::Money},
    {"condition_value", "cond_name", Form::Text},
    {"delivery_value", "deliv_name", Form::Text},
    {"payment_value", "payment_name", Form::Text},
    {"payment_currency", "payment_curr", Form::Text},
    {"client_note", "notice", Form::Text},
    {"service_note", "inside_note", Form::Text},
    {"delivery_id", "deliv_id", Form::Integer},
    {"condition_code", "cond_code", Form::Text},
    {"payment_id", "payment_id", Form::Integer},
    {"client_id", "client_id", Form::Integer},
    {"manager_id", "manager_id", Form::Integer},
    {"partner_id", "partner_id", Form::Integer},
    {"partner_sum", "partner_sum", Form::Money},
};

// discount_in_all_sum is not a stored column; the lines query computes it under that name.
constexpr Attribute kGoodsAttributes[] = {
    {"id", "store_id", Form::Integer},
    {"code", "code", Form::Text},
    {"meas", "meas", Form::Text},
    {"name", "name", Form::Text},
    {"parameter_value", "param_name", Form::Text},
    {"start_price", "price", Form::Money},
    {"final_price", "new_price", Form::Money},
    {"prov_price", "prov_price", Form::Money},
    {"provider_id", "provider_id", Form::Integer},
    {"tax", "tax", Form::Money},
    {"inside_disc", "inside_disc", Form::Money},
    {"how_ordered", "how", Form::Integer},
    {"discount_in_all_sum", "discount_in_all_sum", Form::Money},
    {"partner_procent", "part_proc", Form::Money},
    {"partner_sum", "part_value", Form::Money},
};

QString formText(sqlite3_stmt *stmt, int column, Form form)
{
    // A column the statement lacks (index -1) gives "0" for money and empty text for every other
    // form.
    if (column < 0)
        return form == Form::Money ? u"0"_s : QString();
    const int type = sqlite3_column_type(stmt, column);
    switch (form) {
    case Form::Money:
        // NULL money is written as "0"; any other value is read as a double and given two decimals
        // by xmlValueText.
        if (type == SQLITE_NULL)
            return u"0"_s;
        return core::xmlValueText(sqlite3_column_double(stmt, column), core::db::ColumnKind::Decimal2);
    case Form::Integer:
        // A value stored as an integer is written as a number; a value stored in any other way is
        // written as the column's text.
        if (type == SQLITE_INTEGER)
            return QString::number(sqlite3_column_int64(stmt, column));
        return core::db::columnText(stmt, column);
    case Form::DateTime: {
        // Stored as "yyyy-MM-dd hh:mm:ss"; midnight goes as the date alone.
        QString text = core::db::columnText(stmt, column);
        // A value ending in " 00:00:00" loses those 9 characters, which leaves the date part
        // alone.
        if (text.endsWith(u" 00:00:00"_s))
            text.chop(9);
        return text;
    }
    case Form::Text:
        break;
    }
    return core::db::columnText(stmt, column);
}

// Column indexes of a statement by name, for the attributes' columns.
template <std::size_t N>
std::array<int, N> columnIndexes(sqlite3_stmt *stmt, const Attribute (&attributes)[N])
{
    QHash<QString, int> byName;
    // The walk runs from the last column down, and QHash::insert replaces an earlier entry, so a
    // repeated name keeps its lowest index. Names are lower-cased, and the attribute tables give
    // theirs in lower case.
    for (int c = sqlite3_column_count(stmt) - 1; c >= 0; --c)
        byName.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)).toLower(), c);
    std::array<int, N> indexes{};
    for (std::size_t i = 0; i < N; ++i)
        indexes[i] = byName.value(QString::fromLatin1(attributes[i].column), -1);
    return indexes;
}

void setAttribute(pugi::xml_node node, const char *name, const QString &value)
{
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

} // namespace

QString exportFileName(const QDate &today)
{
    // Gives the date part only, with no extension.
    return u"Orders_"_s + today.toString(u"yyyy-MM-dd"_s);
}

QByteArray exportOrdersKx5(const QSqlDatabase &db, const ListedOrders &listed, const QString &generator,
                           const QDateTime &moment, const platform::Progress &progress)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("KX5");
    setAttribute(root, "version", u"2.1"_s);
    setAttribute(root, "generate", generator);
    pugi::xml_node list = root.append_child("OrderList");
    setAttribute(list, "date_time", core::DateTimeToServerText(moment));

    // The list's statement narrowed to its key column, for use as an IN subquery. It keeps the
    // list's placeholders, so listed.values are bound again to each statement that embeds it.
    const QString ids =
        u"SELECT %1 FROM (%2\n)"_s.arg(core::db::quoteIdentifier(listed.idField), listed.sql);
    struct Children
    {
        pugi::xml_node store;
        pugi::xml_node client;
    };
    QHash<qint64, Children> children;

    // The orders, in the list's order.
    {
        // The count runs as its own statement with the same values and gives the progress total;
        // with no row the total is 0.
        core::db::RawStatement count(handle, u"SELECT COUNT(*) FROM (%1\n)"_s.arg(listed.sql));
        count.bindValues(listed.values);
        const qint64 total = count.next() ? sqlite3_column_int64(count.get(), 0) : 0;
        core::db::RawStatement orders(handle, u"SELECT * FROM (%1\n)"_s.arg(listed.sql));
        orders.bindValues(listed.values);
        const auto columns = columnIndexes(orders.get(), kOrderAttributes);
        qint64 done = 0;
        platform::report(progress, 0, total);
        while (orders.next()) {
            pugi::xml_node order = list.append_child("Order");
            for (std::size_t i = 0; i < std::size(kOrderAttributes); ++i)
                setAttribute(order, kOrderAttributes[i].name,
                             formText(orders.get(), columns[i], kOrderAttributes[i].form));
            // columns[0] is the column of the "id" attribute, which is why kOrderAttributes begins
            // with it.
            const qint64 id = sqlite3_column_int64(orders.get(), columns[0]);
            // Store and Client are appended after the attributes, so the lines and fields read
            // later still land inside their own Order.
            children.insert(id, {order.append_child("Store"), order.append_child("Client")});
            platform::report(progress, ++done, total);
        }
    }
    // The lines of those orders, each after its order's others.
    {
        core::db::RawStatement lines(
            handle, u"SELECT b.*, round(b.price*b.how - b.new_price*b.how, 2) AS discount_in_all_sum "
                    "FROM archive_basket b WHERE b.order_id IN (%1) ORDER BY b.order_id, b.id"_s.arg(ids));
        lines.bindValues(listed.values);
        const auto columns = columnIndexes(lines.get(), kGoodsAttributes);
        int orderColumn = -1;
        // order_id is found by its exact name; if the name appeared more than once, the last match
        // would be kept.
        for (int c = 0; c < sqlite3_column_count(lines.get()); ++c) {
            if (qstrcmp(sqlite3_column_name(lines.get(), c), "order_id") == 0)
                orderColumn = c;
        }
        while (lines.next()) {
            const auto owner = children.constFind(sqlite3_column_int64(lines.get(), orderColumn));
            // Rows whose order is not in the hash are skipped.
            if (owner == children.cend())
                continue;
            // The stored node is copied out of the const iterator. pugixml nodes are handles, so
            // appending to the copy changes the document.
            pugi::xml_node goods = pugi::xml_node(owner->store).append_child("Goods");
            for (std::size_t i = 0; i < std::size(kGoodsAttributes); ++i)
                setAttribute(goods, kGoodsAttributes[i].name,
                             formText(lines.get(), columns[i], kGoodsAttributes[i].form));
        }
    }
    // The customer fields: login, e-mail and category as attributes, the rest as fields.
    {
        core::db::RawStatement fields(
            handle, u"SELECT order_id, field_id, name, value_text FROM archive_client_field "
                    "WHERE order_id IN (%1) ORDER BY order_id, absindex"_s.arg(ids));
        fields.bindValues(listed.values);
        while (fields.next()) {
            const auto owner = children.constFind(sqlite3_column_int64(fields.get(), 0));
            if (owner == children.cend())
                continue;
            const qint64 field = sqlite3_column_int64(fields.get(), 1);
            const QString value = core::db::columnText(fields.get(), 3);
            // Field ids -3, -2 and -1 become the Client's login, email and category attributes.
            // Every other field becomes a Field child with id, name and value.
            if (field == -3 || field == -2 || field == -1) {
                setAttribute(pugi::xml_node(owner->client), field == -3 ? "login" : field == -2 ? "email" : "category", value);
                continue;
            }
            pugi::xml_node node = pugi::xml_node(owner->client).append_child("Field");
            setAttribute(node, "id", QString::number(field));
            setAttribute(node, "name", core::db::columnText(fields.get(), 2));
            setAttribute(node, "value", value);
        }
    }
    // The text is set as UTF-8 and converted into Windows-1251 bytes when the document is written.
    return platform::Xml::toBytes(document, platform::Xml::Encoding::Windows1251);
}

} // namespace orders::archive

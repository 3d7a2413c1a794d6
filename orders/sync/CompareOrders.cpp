/*
 * Compares the local archive of placed orders with the storefront's and loads the storefront's
 * answer one page at a time. localOrderList sends the local ids with their update times for a date
 * window. readCompareReply parses the answer, strips rows whose keys are not whole numbers and
 * collects the GHOST ids and the ids of the orders sent back. applyComparePage then, in one
 * transaction, deletes both sets of ids and loads the ORDER, CLIENT and GOODS sections. wholeId,
 * keepWholeIdRows, removePlacedOrders and loadOrderSections are also used by the draft send, which
 * loads its accepted orders the same way.
 */
#include "orders/sync/CompareOrders.h"

#include "core/base/SharedRoutines.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/RawStatement.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveActions.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace orders::sync {
namespace {

// Second-resolution text in the same field order as the stored date_time texts, so the window's
// bounds compare byte by byte with them.
QString windowTimeText(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// Throws when the shop schema has no definition for the table, before any rows of that section are
// loaded.
const core::db::TableDef &shopTable(const char *name)
{
    const core::db::TableDef *table = core::db::findShopTable(QString::fromLatin1(name));
    if (!table)
        throw platform::Failure(u"Нет таблицы "_s + QString::fromLatin1(name));
    return *table;
}

// Removes the children of `section` whose attributes named in `keys` are not
// whole numbers; returns the first key's values of the rows kept.
QList<qint64> keepWhole(pugi::xml_node section, std::initializer_list<const char *> keys)
{
    QList<qint64> ids;
    if (!section)
        return ids;
    // The next sibling is taken before a possible removal, since a removed node no longer links to
    // its siblings; non-element nodes stay untouched.
    for (pugi::xml_node row = section.first_child(); row;) {
        pugi::xml_node next = row.next_sibling();
        if (row.type() == pugi::node_element) {
            bool whole = true;
            std::optional<qint64> first;
            // A row is kept only when every key parses, so first ends up as the first key's value.
            // Example: GOODS with order_id "12" and id "x" is removed; with id "5" it is kept and
            // 12 is returned.
            for (const char *key : keys) {
                const std::optional<qint64> id = wholeId(row.attribute(key).value());
                whole = whole && id.has_value();
                if (!first && id)
                    first = id;
            }
            if (whole)
                ids.append(*first);
            else
                section.remove_child(row);
        }
        row = next;
    }
    return ids;
}

// Counts only element children; a null section yields 0 because its first child is null.
int elementCount(const pugi::xml_node &section)
{
    int count = 0;
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling())
        count += row.type() == pugi::node_element ? 1 : 0;
    return count;
}

} // namespace

// Accepts 1 to 18 ASCII digits with no sign or spaces; 18 digits at most keeps value * 10 within
// qint64. Leading zeros pass, so "007" gives 7, while a null or empty text gives nothing.
std::optional<qint64> wholeId(const char *text)
{
    if (!text || !*text || std::strlen(text) > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        value = value * 10 + (*c - '0');
    }
    return value;
}

// Both bounds in server text form joined by a semicolon, start first.
QString compareValues(const DateWindow &window)
{
    return core::DateTimeToServerText(window.start) + u';' + core::DateTimeToServerText(window.end);
}

QString localOrderList(const QSqlDatabase &db, const DateWindow &window)
{
    // Read by a walk of the table, not of the date index: through the index
    // every order costs a look-up of its row, and the list is read again for
    // every page of a refresh, over all the orders the pages before brought,
    // so on a large archive those look-ups were most of the refresh's own
    // work. The list keeps the index's order, by date and then by id: only
    // texts pass the window's bounds, and SQLite compares texts by their bytes.
    core::db::RawStatement rows(core::db::sqliteHandle(db),
                                u"SELECT date_time, id, update_time FROM archive_order NOT INDEXED "
                                "WHERE date_time >= ? AND date_time <= ?"_s);
    rows.bindValues({windowTimeText(window.start), windowTimeText(window.end)});
    // The texts of every row in one buffer, the rows by their place in it.
    struct Entry
    {
        qint64 id;
        std::size_t date;
        std::size_t dateSize;
        std::size_t time;
        std::size_t timeSize;
    };
    std::string texts;
    std::vector<Entry> entries;
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        // Entries hold offsets into texts, not pointers, because appending to texts can reallocate
        // its buffer.
        Entry entry{sqlite3_column_int64(row, 1), texts.size(), 0, 0, 0};
        const auto *date = reinterpret_cast<const char *>(sqlite3_column_text(row, 0));
        entry.dateSize = std::size_t(sqlite3_column_bytes(row, 0));
        texts.append(date ? date : "", entry.dateSize);
        entry.time = texts.size();
        // A NULL update time is sent as a fixed placeholder date, and a time ending in " 00:00:00"
        // is sent as its date part alone.
        if (sqlite3_column_type(row, 2) == SQLITE_NULL) {
            texts.append("1899-12-30");
        } else {
            const auto *time = reinterpret_cast<const char *>(sqlite3_column_text(row, 2));
            std::string_view shown(time ? time : "", std::size_t(sqlite3_column_bytes(row, 2)));
            if (shown.ends_with(" 00:00:00"))
                shown.remove_suffix(9);
            texts.append(shown);
        }
        entry.timeSize = texts.size() - entry.time;
        entries.push_back(entry);
    }
    const auto dateOf = [&texts](const Entry &entry) {
        return std::string_view(texts).substr(entry.date, entry.dateSize);
    };
    std::sort(entries.begin(), entries.end(), [&dateOf](const Entry &a, const Entry &b) {
        const int order = dateOf(a).compare(dateOf(b));
        return order != 0 ? order < 0 : a.id < b.id;
    });
    // The list reads "0=0&id=time&id=time…". For example, ids 5 and 9 give "0=0&5=<time of
    // 5>&9=<time of 9>"; the reserve allows 24 bytes per entry for '&', digits and '='.
    QByteArray list = "0=0";
    list.reserve(qsizetype(texts.size() + entries.size() * 24));
    for (const Entry &entry : entries) {
        char id[24];
        // A qint64 needs at most 20 characters, so the 24-byte buffer always holds it.
        const char *idEnd = std::to_chars(id, id + sizeof id, entry.id).ptr;
        list += '&';
        list.append(id, qsizetype(idEnd - id));
        list += '=';
        list.append(texts.data() + entry.time, qsizetype(entry.timeSize));
    }
    return QString::fromUtf8(list);
}

CompareReply::CompareReply() = default;
CompareReply::~CompareReply() = default;
CompareReply::CompareReply(CompareReply &&) noexcept = default;
CompareReply &CompareReply::operator=(CompareReply &&) noexcept = default;

// Returns a null node when no document was parsed, which pugixml treats as an empty section.
pugi::xml_node CompareReply::section(const char *name) const
{
    return document ? document->document_element().child(name) : pugi::xml_node();
}

// ORDER rows need a whole id and their ids are returned; GOODS rows need both order_id and id to
// be whole.
QList<qint64> keepWholeIdRows(const pugi::xml_node &parent)
{
    const QList<qint64> ids = keepWhole(parent.child("ORDER"), {"id"});
    keepWhole(parent.child("CLIENT"), {"order_id"}); // field ids below 0 are the login, e-mail and category
    keepWhole(parent.child("GOODS"), {"order_id", "id"});
    return ids;
}

// INFO must be present with whole total and transfer counts, otherwise this throws; a missing INFO
// reads as empty attribute texts, which wholeId rejects. rowCount is counted after the stripping,
// so it covers only rows that will load.
CompareReply readCompareReply(const QByteArray &bytes)
{
    CompareReply reply;
    reply.document = std::make_unique<pugi::xml_document>(platform::Xml::parse(bytes));
    const pugi::xml_node root = reply.document->document_element();
    const pugi::xml_node info = root.child("INFO");
    const std::optional<qint64> total = wholeId(info.attribute("total").value());
    const std::optional<qint64> transfer = wholeId(info.attribute("transfer").value());
    if (!info || !total || !transfer)
        throw platform::Failure(u"Ответ сервера не содержит сведений INFO о числе заказов."_s);
    reply.total = *total;
    reply.transfer = *transfer;
    reply.ghosts = keepWhole(root.child("GHOST"), {"id"});
    reply.orderIds = keepWholeIdRows(root);
    reply.rowCount = elementCount(root.child("ORDER")) + elementCount(root.child("CLIENT")) +
                     elementCount(root.child("GOODS"));
    return reply;
}

// An empty list returns without opening a transaction; lines and customer fields are deleted
// before the order rows.
void removePlacedOrders(QSqlDatabase &db, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    const QString list = archive::idListValue(ids);
    core::db::Transaction transaction(db);
    for (const QString &sql :
         {u"DELETE FROM archive_basket WHERE order_id IN (SELECT value FROM json_each(?))"_s,
          u"DELETE FROM archive_client_field WHERE order_id IN (SELECT value FROM json_each(?))"_s,
          u"DELETE FROM archive_order WHERE id IN (SELECT value FROM json_each(?))"_s})
        core::db::runSql(db, sql, {list});
    transaction.commit();
}

// Progress runs over the three sections as one range: with 2 orders, 5 fields and 3 goods the
// total is 10, and GOODS reports start from 7. Sections load in ORDER, CLIENT, GOODS order.
void loadOrderSections(QSqlDatabase &db, const pugi::xml_node &parent, const platform::Progress &progress)
{
    const qint64 total = elementCount(parent.child("ORDER")) + elementCount(parent.child("CLIENT")) +
                         elementCount(parent.child("GOODS"));
    qint64 before = 0;
    for (const auto &[section, table] :
         {std::pair{"ORDER", "archive_order"}, std::pair{"CLIENT", "archive_client_field"},
          std::pair{"GOODS", "archive_basket"}}) {
        const pugi::xml_node rows = parent.child(section);
        // Each section's rows count on from the sections before it.
        core::LoadXmlRowsToTable(rows, db, shopTable(table), [&](qint64 done, qint64) {
            return platform::report(progress, before + done, total);
        });
        before += elementCount(rows);
    }
}

// Ghosts and returned orders are deleted before loading so that each returned order replaces its
// local copy. Without a progress callback told stays empty. A stop returns false with the
// transaction uncommitted, and other exceptions propagate to the caller.
bool applyComparePage(QSqlDatabase db, const CompareReply &reply, const platform::Progress &progress)
{
    // The loader's progress cannot say stop: a stop leaves it by this
    // exception, and the transactions on the way roll the page back.
    struct Stopped
    {
    };
    const pugi::xml_node root = reply.document->document_element();
    try {
        core::db::Transaction transaction(db);
        removePlacedOrders(db, reply.ghosts);
        removePlacedOrders(db, reply.orderIds);
        platform::Progress told;
        if (progress) {
            told = [&progress](qint64 done, qint64 total) {
                if (!progress(done, total))
                    throw Stopped();
                return true;
            };
        }
        loadOrderSections(db, root, told);
        transaction.commit();
    } catch (const Stopped &) {
        return false;
    }
    return true;
}

} // namespace orders::sync

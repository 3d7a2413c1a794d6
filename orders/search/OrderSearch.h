#pragma once

// The order search: what the user ticked on the search window's pages, as a
// value, and the one condition over the placed orders that it makes. The
// condition is a where-part with bound values for the order file's list of
// placed orders (orders/archive/ArchiveLists.h); no text typed by the user
// ever becomes part of the statement.

#include "core/base/Money.h"
#include "core/shopdb/GoodsSearchIndex.h"
#include "orders/archive/ArchiveLists.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace orders::search {

// Every criterion of the four pages. A criterion that is not set takes no
// part; the payment and status boxes are ticked by default, and an unticked
// one leaves its orders out.
struct OrderSearchCriteria
{
    struct SumRange
    {
        core::Money sum;
        core::Money delta; // plus/minus; the orders from sum - delta to sum + delta, both included
    };
    struct ClientField
    {
        qint64 fieldId = 0;
        QString value; // matched with its letter case
    };

    // "Заказ"
    std::optional<QString> orderCode; // contained in the order code, letter case ignored
    std::optional<SumRange> sum;
    std::optional<QDate> dateStart; // placed on that day or later (midnight included)
    std::optional<QDate> dateEnd;   // placed on that day or earlier
    bool unpaid = true;             // "Не оплаченные" (get_payment 1)
    bool paid = true;               // "Оплаченные" (get_payment 2)
    std::array<bool, 5> statuses{true, true, true, true, true}; // new, accepted, delivery, done, annulled
    // "Товар": the conditions on lines hold together on one line of the order.
    std::optional<QString> goodsCode;
    std::optional<QString> goodsName;
    std::optional<qint64> providerId;
    // "Покупатель"
    std::optional<ClientField> clientField;
    std::optional<qint64> clientId;
    // "Дополнительно"
    std::optional<qint64> partnerId;
    std::optional<qint64> managerId;
};

// A typed search text as it is searched for: each double quote becomes a
// backquote (the form the storefront stores such texts in).
QString searchText(const QString &typed);

// The condition on `archive_order` (its columns named with the table) that
// keeps the orders matching every criterion set. Order-code and goods texts
// are found anywhere in their column, literally ("%" and "_" are plain
// characters) and ignoring letter case in any alphabet; the registration
// field value keeps its case. The conditions on basket lines stand together
// in one subquery over the lines, those on registration fields in another, so
// an order is found when one of its lines meets all line conditions. Default
// criteria give an empty filter: every placed order.
// The list's form of the condition finds the lines by goods name and code
// through the connection's search indexes of the lines (basketSearchIndex),
// made here when missing; the filter's `where` states the same search with
// the shop's LIKE alone. Throws platform::Failure on a database error.
archive::PlacedFilter orderSearchFilter(const QSqlDatabase &db, const OrderSearchCriteria &criteria);

// The search indexes of the placed orders' basket lines (core/shopdb/
// GoodsSearchIndex.h): one over the goods names, one over the goods codes,
// each searched alone as the search's conditions are.
enum class BasketText { Name, Code };
const core::db::TextSearchIndex &basketSearchIndex(BasketText text);

// The search as one statement of one line over the shop's tables: the ids of
// the placed orders that the filter keeps, its bound values written in as SQL
// literals (texts in single quotes, a quote inside doubled), so that the
// statement lists exactly the orders the order file shows.
QString orderSearchStatement(const archive::PlacedFilter &filter);
// The view file of the search: the statement as the only line of
// "order_search.sql" in the shop's "Tables" folder, replacing the file whole
// (a new file beside it renamed over it). The order file itself filters with
// bound values and never reads the file back; it is written so that the last
// search stays on record beside the tables, as it always was. Throws
// platform::Failure when it cannot be written.
void writeOrderSearchView(const QString &shopFolder, const archive::PlacedFilter &filter);

// The plus/minus of a percentage of the sum ("5%" ... "30%"), to the cent.
core::Money sumTolerance(core::Money sum, int percent);
// The percentages the tolerance list offers.
const QList<int> &tolerancePercents();

// An entry of the window's lookups: the id it returns and the name it shows.
struct LookupItem
{
    qint64 id = 0;
    QString name;

    friend bool operator==(const LookupItem &, const LookupItem &) = default;
};
// The suppliers, in their order.
QList<LookupItem> searchProviders(const QSqlDatabase &db);
// The customers' registration fields that are no folders, in their order.
QList<LookupItem> searchClientFields(const QSqlDatabase &db);
// The shop's managers, in their order.
QList<LookupItem> searchManagers(const QSqlDatabase &db);

} // namespace orders::search

#pragma once

// The refresh of the placed orders: what the archive tells the storefront it
// holds, the storefront's reply read whole, and the reply's page written in
// one transaction, so an interrupted refresh leaves whole pages and the next
// one goes on from them.

#include "orders/sync/DateWindow.h"
#include "platform/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pugi {
class xml_document;
class xml_node;
}

namespace orders::sync {

// "start;end" as the storefront reads them (midnight without its time).
QString compareValues(const DateWindow &window);
// "0=0" and "&id=update time" for every placed order inside the window (an
// order without an update time as "1899-12-30"). Nothing is URL-encoded.
QString localOrderList(const QSqlDatabase &db, const DateWindow &window);

// A compare reply, read and checked before anything local changes.
struct CompareReply
{
    CompareReply();
    ~CompareReply();
    CompareReply(CompareReply &&) noexcept;
    CompareReply &operator=(CompareReply &&) noexcept;

    std::unique_ptr<pugi::xml_document> document;
    QList<qint64> ghosts;   // orders to forget
    QList<qint64> orderIds; // orders sent again (removed locally first)
    qint64 total = 0;
    qint64 transfer = 0;
    int rowCount = 0; // elements to load, for the progress bar

    // Everything the storefront has for the window was sent.
    bool complete() const { return total == transfer; }
    pugi::xml_node section(const char *name) const;
};

// Reads the reply's bytes. A row whose id (or order id) is no whole number is
// left out, never given a local id. Throws platform::Failure when the reply is
// not well-formed XML or has no INFO section with whole numbers.
CompareReply readCompareReply(const QByteArray &bytes);

// Writes the page in one transaction: the GHOST orders and the orders of
// ORDER removed (with their lines and fields), then ORDER, CLIENT and GOODS
// loaded. `progress` is told (done, total) over all rows loaded; when it
// returns false the page is rolled back and false returned. Throws
// platform::Failure on an SQL error (nothing written then).
bool applyComparePage(QSqlDatabase db, const CompareReply &reply, const platform::Progress &progress = {});

// Removes placed orders with their lines and customer fields; the caller's
// transaction (or one of its own) holds the three statements together.
void removePlacedOrders(QSqlDatabase &db, const QList<qint64> &ids);

// Loads the ORDER, CLIENT and GOODS sections found under `parent` into the
// placed-order tables (inside the caller's transaction).
void loadOrderSections(QSqlDatabase &db, const pugi::xml_node &parent,
                       const platform::Progress &progress = {});

// Leaves out the rows of the three sections under `parent` whose ids are no
// whole numbers; the ids of ORDER that remain.
QList<qint64> keepWholeIdRows(const pugi::xml_node &parent);

// A whole number (digits only) as an id; nothing for any other text.
std::optional<qint64> wholeId(const char *text);

} // namespace orders::sync

/*
 * Deletes archived orders older than a cutoff, together with their basket lines and customer field
 * values, in one transaction, and returns how many orders went.
 */
#include "core/shopdb/ArchivePurge.h"

#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// Every statement here has exactly one "?", which takes the cutoff text; affected, when given,
// receives the row count of the last run.
void run(QSqlDatabase &db, const QString &sql, const QString &limit, int *affected = nullptr)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(limit);
    if (!q.exec())
        throw platform::Failure(u"Не удается удалить старые заказы архива: "_s + q.lastError().text());
    if (affected)
        *affected = q.numRowsAffected();
}

} // namespace

int purgeArchivedOrders(QSqlDatabase db, int days, const QDateTime &now)
{
    // Dates are stored as "yyyy-MM-dd hh:mm:ss", which sorts as text in time order.
    const QString limit = now.addDays(-days).toString(u"yyyy-MM-dd hh:mm:ss"_s);
    const QString old = u"(SELECT id FROM archive_order WHERE date_time IS NULL OR date_time < ?)"_s;
    db::Transaction transaction(db);
    // The child tables go first, because their subquery finds the old orders in archive_order;
    // deleting the orders first would leave the baskets and field values behind.
    run(db, u"DELETE FROM archive_basket WHERE order_id IN "_s + old, limit);
    run(db, u"DELETE FROM archive_client_field WHERE order_id IN "_s + old, limit);
    int deleted = 0;
    // Only this count is returned; the rows removed from the child tables are not counted.
    run(db, u"DELETE FROM archive_order WHERE date_time IS NULL OR date_time < ?"_s, limit, &deleted);
    transaction.commit();
    return deleted;
}

} // namespace core

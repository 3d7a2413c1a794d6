/*
 * Finds the placed orders whose status or payment differs from its last confirmed value and turns
 * those changes into the text of an update request. Once the storefront has accepted them,
 * confirmStatusChanges makes the current values the new baseline. NULL counts as 0 throughout, so
 * a NULL next to a 0 is no change.
 */
#include "orders/sync/StatusChanges.h"

#include "core/base/SharedRoutines.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace orders::sync {

bool hasPendingChanges(const QSqlDatabase &db)
{
    core::db::RawStatement query(core::db::sqliteHandle(db),
                                 u"SELECT EXISTS (SELECT 1 FROM archive_order WHERE "
                                 "COALESCE(status, 0) <> COALESCE(status_was, 0) OR "
                                 "COALESCE(get_payment, 0) <> COALESCE(payment_was, 0))"_s);
    return query.next() && sqlite3_column_int(query.get(), 0) != 0;
}

QString statusChangeLists(const QSqlDatabase &db)
{
    core::db::RawStatement rows(core::db::sqliteHandle(db),
                                u"SELECT id, COALESCE(status, 0), COALESCE(status_was, 0), COALESCE(get_payment, 0), "
                                "COALESCE(payment_was, 0), send_note, COALESCE(send_email, 0) FROM archive_order "
                                "WHERE COALESCE(status, 0) <> COALESCE(status_was, 0) OR "
                                "COALESCE(get_payment, 0) <> COALESCE(payment_was, 0) ORDER BY id"_s);
    // The result is four id=value lists, each entry ending in ';', joined by ':'. For example,
    // order 12 with status 3 (was 1), payment unchanged and send_email 1 gives "12=3;", then an
    // empty payments list, then its encoded note, then "12=1;". Notes and the e-mail flag are
    // listed only with a status change; payments are listed on their own.
    QString statuses, payments, notes, notifications;
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        const QString id = QString::number(sqlite3_column_int64(row, 0));
        const qint64 status = sqlite3_column_int64(row, 1);
        const qint64 payment = sqlite3_column_int64(row, 3);
        if (status != sqlite3_column_int64(row, 2)) {
            // Halving the UTF-16 byte count gives the QChar count; a NULL note becomes an empty
            // text.
            const void *note = sqlite3_column_text16(row, 5);
            const QString text =
                note ? QString(static_cast<const QChar *>(note), sqlite3_column_bytes16(row, 5) / 2) : QString();
            statuses += id + u'=' + QString::number(status) + u';';
            notes += id + u'=' + core::UrlEncode(text) + u';';
            notifications += id + (sqlite3_column_int(row, 6) != 0 ? u"=1;"_s : u"=0;"_s);
        }
        if (payment != sqlite3_column_int64(row, 4))
            payments += id + u'=' + QString::number(payment) + u';';
    }
    return statuses + u':' + payments + u':' + notes + u':' + notifications;
}

// Orders with status 5 are deleted with their lines and fields, children first. Every remaining
// row then takes its current status and payment as the baseline, and its e-mail flag and note are
// reset, so hasPendingChanges reports false afterwards.
void confirmStatusChanges(QSqlDatabase db)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM archive_basket WHERE order_id IN (SELECT id FROM archive_order WHERE status = 5)"_s);
    core::db::runSql(db, u"DELETE FROM archive_client_field WHERE order_id IN "
                         "(SELECT id FROM archive_order WHERE status = 5)"_s);
    core::db::runSql(db, u"DELETE FROM archive_order WHERE status = 5"_s);
    core::db::runSql(db, u"UPDATE archive_order SET status_was = status, payment_was = get_payment, "
                         "send_email = 1, send_note = ''"_s);
    transaction.commit();
}

} // namespace orders::sync

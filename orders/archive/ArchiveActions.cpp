/*
 * Writes the order archive's local changes through prepared statements and builds an order's
 * storefront links. A selection of orders goes in as one bound JSON array made by idListValue and
 * read through json_each in kSelected, so any number of ids is one statement. runChange prepares,
 * binds, runs and commits a single statement in its own transaction and returns the rows it
 * changed. deleteDrafts and the clear functions run several statements inside one transaction.
 * storefrontPage builds both links and returns an empty URL unless the shop address is http or
 * https with a host.
 */
#include "orders/archive/ArchiveActions.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orders::archive {
namespace {

// The placeholder of the selection comes last in every statement that appends this condition, so
// each caller puts the id list last among its values.
const QString kSelected = u"id IN (SELECT value FROM json_each(?))"_s;

// Values are bound in their order to the statement's placeholders, and the changed-row count is
// read before the commit.
int runChange(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    core::db::Transaction transaction(db);
    QSqlQuery query = core::db::prepare(db, sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    core::db::execPrepared(query);
    const int changed = query.numRowsAffected();
    transaction.commit();
    return changed;
}

QUrl storefrontPage(const QString &shopAddress, const QString &page, const QString &idName, qint64 id,
                    const QString &sidName, const QString &sid)
{
    // Trailing slashes are cut, so an address typed with a final slash does not give a double
    // slash before the page name.
    QString base = shopAddress.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl address(base, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // The scheme is compared in lower case, so an upper-case HTTPS passes; a relative address,
    // another scheme or an empty host gives an empty URL.
    if (!address.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || address.host().isEmpty())
        return {};
    // Only the values are percent-encoded; the names and the page come fixed from the callers. For
    // example, id 42 and sid "a b" give "order_id=42&order_sid=a%20b".
    const QString query = idName + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(QString::number(id))) +
                          u'&' + sidName + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(sid));
    return QUrl(base + u'/' + page + u'?' + query, QUrl::StrictMode);
}

} // namespace

QString idListValue(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    // For example, ids 3 and 7 give "[3,7]". An empty list gives "[]", which json_each reads as no
    // rows, so the statements match nothing.
    return u'[' + texts.join(u',') + u']';
}

int setOrderStatus(QSqlDatabase db, const QList<qint64> &ids, int status, const SendNote &note)
{
    // Orders whose status_was is 3 or more are left as they are, and a NULL status_was counts as
    // 0. The count returned leaves out the skipped orders.
    return runChange(db,
                     u"UPDATE archive_order SET status = ?, send_note = ?, send_email = ? "
                     "WHERE COALESCE(status_was, 0) < 3 AND "_s + kSelected,
                     {status, note.text, note.email ? 1 : 0, idListValue(ids)});
}

int setOrderPayment(QSqlDatabase db, const QList<qint64> &ids, int payment, const SendNote &note)
{
    return runChange(db, u"UPDATE archive_order SET get_payment = ?, send_note = ?, send_email = ? WHERE "_s + kSelected,
                     {payment, note.text, note.email ? 1 : 0, idListValue(ids)});
}

int markOrdersDeleted(QSqlDatabase db, const QList<qint64> &ids)
{
    // Unlike setOrderStatus, there is no test on status_was here, so closed orders are marked as
    // well.
    return runChange(db, u"UPDATE archive_order SET status = 5 WHERE "_s + kSelected, {idListValue(ids)});
}

int resetOrderStatus(QSqlDatabase db, const QList<qint64> &ids)
{
    // A NULL status_was or payment_was is copied back as NULL.
    return runChange(db, u"UPDATE archive_order SET status = status_was, get_payment = payment_was WHERE "_s + kSelected,
                     {idListValue(ids)});
}

int resetAllOrderStatus(QSqlDatabase db)
{
    return runChange(db, u"UPDATE archive_order SET status = status_was, get_payment = payment_was"_s, {});
}

void deleteDrafts(QSqlDatabase db, const QList<qint64> &ids)
{
    const QString list = idListValue(ids);
    core::db::Transaction transaction(db);
    // The same JSON list is bound to each of the three deletes; the lines and the customer fields
    // go before their draft_order rows.
    for (const QString &sql : {u"DELETE FROM draft_basket WHERE order_id IN (SELECT value FROM json_each(?))"_s,
                               u"DELETE FROM draft_client_field WHERE order_id IN (SELECT value FROM json_each(?))"_s,
                               QString(u"DELETE FROM draft_order WHERE "_s + kSelected)}) {
        QSqlQuery query = core::db::prepare(db, sql);
        query.addBindValue(list);
        core::db::execPrepared(query);
    }
    transaction.commit();
}

void clearAllDrafts(QSqlDatabase db)
{
    core::db::Transaction transaction(db);
    for (const QString &sql : {u"DELETE FROM draft_basket"_s, u"DELETE FROM draft_client_field"_s, u"DELETE FROM draft_order"_s})
        core::db::runSql(db, sql);
    transaction.commit();
}

void clearPlacedOrders(QSqlDatabase db)
{
    core::db::Transaction transaction(db);
    for (const QString &sql :
         {u"DELETE FROM archive_basket"_s, u"DELETE FROM archive_client_field"_s, u"DELETE FROM archive_order"_s})
        core::db::runSql(db, sql);
    transaction.commit();
}

bool hasDrafts(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT EXISTS (SELECT 1 FROM draft_order)"_s);
    // EXISTS gives 0 or 1, and a result with no row counts as false.
    return query.next() && query.value(0).toInt() != 0;
}

bool hasPlacedOrders(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT EXISTS (SELECT 1 FROM archive_order)"_s);
    return query.next() && query.value(0).toInt() != 0;
}

SendNote orderSendNote(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT send_note, send_email FROM archive_order WHERE id = ?"_s, {id});
    if (!query.next())
        return {};
    // A NULL send_email reads as true, as in SendNote's default; an unknown id gives the default
    // note.
    return {query.value(0).toString(), query.value(1).isNull() || query.value(1).toInt() != 0};
}

QString orderSid(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT sid FROM archive_order WHERE id = ?"_s, {id});
    // An unknown id gives an empty string.
    return query.next() ? query.value(0).toString() : QString();
}

void storeInsideNote(QSqlDatabase db, qint64 id, const QString &note)
{
    // The changed-row count is not used: an unknown id changes nothing and nothing is reported.
    runChange(db, u"UPDATE archive_order SET inside_note = ? WHERE id = ?"_s, {note, id});
}

QUrl invoiceUrl(const QString &shopAddress, qint64 id, const QString &sid)
{
    return storefrontPage(shopAddress, u"invoice.php"_s, u"order_id"_s, id, u"order_sid"_s, sid);
}

QUrl storefrontCopyUrl(const QString &shopAddress, qint64 id, const QString &sid)
{
    return storefrontPage(shopAddress, u"basket.php"_s, u"double_id"_s, id, u"double_sid"_s, sid);
}

} // namespace orders::archive

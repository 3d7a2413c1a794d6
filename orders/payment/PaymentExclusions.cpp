/*
 * Reads and edits the payment_delivery pairs of one payment method. exclusionTree lists every
 * delivery row in absindex order and marks it excluded when a pair exists for this method.
 * setExclusions adds or removes pairs for non-folder rows in one transaction and returns the ids
 * whose pair really changed.
 */
#include "orders/payment/PaymentExclusions.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders {

QList<ExclusionNode> exclusionTree(const QSqlDatabase &db, qint64 paymentId)
{
    // The pairs of this method only, joined to every delivery row: a row
    // without a pair still comes once.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT delivery.id, delivery.tlevel, delivery.name, delivery.isfolder, "
        u"payment_delivery.delivery_id IS NOT NULL FROM delivery LEFT JOIN payment_delivery "
        u"ON payment_delivery.delivery_id = delivery.id AND payment_delivery.payment_id = ? "
        u"ORDER BY delivery.absindex"_s,
        {paymentId});
    QList<ExclusionNode> nodes;
    while (query.next()) {
        ExclusionNode node;
        node.id = query.value(0).toLongLong();
        node.level = query.value(1).toInt();
        node.name = query.value(2).toString();
        node.folder = query.value(3).toBool();
        // The IS NOT NULL test reads true only when this method has a pair for the row.
        node.excluded = query.value(4).toBool();
        nodes.append(node);
    }
    return nodes;
}

QList<qint64> setExclusions(const QSqlDatabase &db, qint64 paymentId, const QList<qint64> &ids, bool excluded)
{
    QList<qint64> changed;
    if (ids.isEmpty())
        return changed;
    core::db::Transaction transaction(db);
    QSqlQuery variant = core::db::prepare(db, u"SELECT isfolder FROM delivery WHERE id = ?"_s);
    // INSERT OR IGNORE makes an existing pair a no-op, so it is not reported as changed.
    QSqlQuery change = core::db::prepare(
        db, excluded ? u"INSERT OR IGNORE INTO payment_delivery (payment_id, delivery_id) VALUES (?, ?)"_s
                     : u"DELETE FROM payment_delivery WHERE payment_id = ? AND delivery_id = ?"_s);
    for (const qint64 id : ids) {
        variant.bindValue(0, id);
        core::db::execPrepared(variant);
        // Ids missing from delivery and folder rows are both skipped; only non-folder rows get
        // pairs.
        const bool isVariant = variant.next() && !variant.value(0).toBool();
        variant.finish();
        if (!isVariant)
            continue;
        change.bindValue(0, paymentId);
        change.bindValue(1, id);
        core::db::execPrepared(change);
        // Only ids whose pair was actually added or removed are reported.
        if (change.numRowsAffected() > 0)
            changed.append(id);
    }
    transaction.commit();
    return changed;
}

} // namespace orders

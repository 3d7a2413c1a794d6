/*
 * Edits and reads the components of a kit in store_comp, where base_store_id is the kit and
 * inc_store_id the component. addKitComponents calls kitsContaining inside its own transaction,
 * splits the pick into refused and allowed ids, and passes only the allowed ones to the shared
 * pair code with the kit's pair table. kitRefusalWarning turns the refused names into the user's
 * message. Quantity changes, the total and the page's statement read store_comp directly.
 */
#include "catalog/configurations/Kits.h"

#include "catalog/configurations/PickedPairs.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

// The walk goes upward: each step adds the kits whose components include an id already reached,
// starting from the kit itself.
QList<qint64> kitsContaining(const QSqlDatabase &db, qint64 kitId)
{
    // UNION (not UNION ALL) drops rows already reached, so a stored cycle ends the walk.
    QSqlQuery query = core::db::runSql(db,
                                       u"WITH RECURSIVE holders(id) AS (SELECT ? UNION "
                                       u"SELECT store_comp.base_store_id FROM store_comp "
                                       u"JOIN holders ON store_comp.inc_store_id = holders.id) "
                                       u"SELECT id FROM holders"_s,
                                       {kitId});
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

KitAddResult addKitComponents(const QSqlDatabase &db, qint64 kitId, const QList<qint64> &pickedIds, int quantity)
{
    KitAddResult result;
    if (pickedIds.isEmpty())
        return result;
    core::db::Transaction transaction(db);
    const QList<qint64> holders = kitsContaining(db, kitId);
    // A picked id in this set would close a loop: picking the kit itself, or a kit that already
    // holds it, is refused.
    const QSet<qint64> refused(holders.begin(), holders.end());
    QList<qint64> allowed;
    QList<qint64> refusedIds;
    for (qint64 id : pickedIds)
        (refused.contains(id) ? refusedIds : allowed).append(id);
    if (!refusedIds.isEmpty()) {
        // json_each keeps the pick order through its key; a refused id with no goods row is
        // dropped by the JOIN and so is not named.
        QSqlQuery names = core::db::runSql(
            db,
            u"SELECT store.name FROM json_each(?) picked JOIN store ON store.id = picked.value ORDER BY picked.key"_s,
            {idArray(refusedIds)});
        while (names.next())
            result.refusedNames.append(names.value(0).toString());
    }
    // A quantity of 0 or below is stored as 1, the same floor changeComponentQuantity keeps.
    result.added = addPairs(db, kitComponentPairs(), kitId, allowed, qMax(quantity, 1));
    transaction.commit();
    return result;
}

QString kitRefusalWarning(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'"' + name + u'"');
    if (names.size() == 1)
        return u"Товар %1 не может входить в собственный комплект"_s.arg(quoted.first());
    return u"Товары %1 не могут входить в собственный комплект"_s.arg(quoted.join(u", "_s));
}

int removeKitComponents(const QSqlDatabase &db, qint64 kitId, const QList<qint64> &componentIds)
{
    return removePairs(db, kitComponentPairs(), kitId, componentIds);
}

int changeComponentQuantity(const QSqlDatabase &db, qint64 kitId, qint64 componentId, int delta)
{
    // MAX keeps the floor: with how 1 and delta -1 the result is MAX(1, 0) = 1; a NULL how counts
    // as 0, so +1 gives 1.
    QSqlQuery query = core::db::runSql(db,
                                       u"UPDATE store_comp SET how = MAX(1, COALESCE(how, 0) + ?) "
                                       u"WHERE base_store_id = ? AND inc_store_id = ? RETURNING how"_s,
                                       {delta, kitId, componentId});
    const int how = query.next() ? query.value(0).toInt() : 0;
    // finish() ends the statement's reading after its only row.
    query.finish();
    return how;
}

core::Money kitTotal(const QSqlDatabase &db, qint64 kitId)
{
    // Summed per row in exact money: the stored prices have two decimals.
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT store.price, store_comp.how FROM store, store_comp "
                                       u"WHERE store_comp.inc_store_id = store.id AND store_comp.base_store_id = ?"_s,
                                       {kitId});
    core::Money total;
    while (query.next())
        total += core::Money::fromStorage(query.value(0).toDouble(), 2) * query.value(1).toLongLong();
    return total.roundedToCents();
}

QString kitComponentsSql()
{
    // The goods' own stock is renamed `stock` so that it stays apart from the component quantity
    // store_comp.how.
    return u"SELECT store.id, store.code, store.name, store.price, store.active, store.status, store.kind, "
           u"store.how AS stock, store_comp.how, store_comp.pos FROM store, store_comp "
           u"WHERE store_comp.inc_store_id = store.id AND store_comp.base_store_id = ? ORDER BY store_comp.pos"_s;
}

} // namespace catalog

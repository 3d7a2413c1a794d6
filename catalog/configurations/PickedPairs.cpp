#include "catalog/configurations/PickedPairs.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSet>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

PairTable advertGoodsPairs()
{
    return {u"adv_store"_s, u"adv_id"_s, u"store_id"_s, u"adv_store_pos"_s, {}};
}

PairTable slotSectionPairs()
{
    return {u"conf_topic"_s, u"conf_unit_id"_s, u"topic_id"_s, u"conf_topic_pos"_s, {}};
}

PairTable slotGoodsPairs()
{
    return {u"conf_store"_s, u"conf_unit_id"_s, u"store_id"_s, u"conf_store_pos"_s, {}};
}

PairTable kitComponentPairs()
{
    return {u"store_comp"_s, u"base_store_id"_s, u"inc_store_id"_s, u"store_comp_pos"_s, u"how"_s};
}

QString idArray(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return u'[' + parts.join(u',') + u']';
}

int addPairs(const QSqlDatabase &db, const PairTable &p, qint64 ownerId, const QList<qint64> &itemIds,
             const QVariant &extra)
{
    if (itemIds.isEmpty())
        return 0;
    core::db::Transaction transaction(db);
    // The counter as nextCounter() reads it (an empty value counts as 0); its
    // row exists in every shop.
    QSqlQuery counter = core::db::runSql(
        db, u"SELECT COALESCE(key_value, 0) + 0 FROM \"values\" WHERE key_name = ?"_s, {p.counter});
    if (!counter.next())
        throw platform::Failure(u"Нет счётчика \"%1\"."_s.arg(p.counter));
    const qint64 start = counter.value(0).toLongLong();
    // Repeated ids count once, at their first place in the pick.
    QList<qint64> unique;
    unique.reserve(itemIds.size());
    QSet<qint64> seen;
    for (qint64 id : itemIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    // Pairs the owner holds are skipped by a key lookup; new rows take the
    // counter's next values in pick order. The ids are not looked up in the item
    // table: they come from a picker or a list of the open shop, and reading
    // 10,000 scattered goods rows would cost more than the insert itself.
    const QString extraColumn = p.extraColumn.isEmpty() ? QString() : u", "_s + p.extraColumn;
    const QString extraValue = p.extraColumn.isEmpty() ? QString() : u", :extra"_s;
    const QString sql = u"INSERT INTO "_s + p.table + u" ("_s + p.ownerColumn + u", "_s + p.itemColumn +
                        u", pos"_s + extraColumn +
                        u") SELECT :owner, picked.value, :start + ROW_NUMBER() OVER (ORDER BY picked.key)"_s +
                        extraValue + u" FROM json_each(:ids) picked WHERE NOT EXISTS (SELECT 1 FROM "_s + p.table + u" WHERE "_s +
                        p.ownerColumn + u" = :owner AND "_s + p.itemColumn + u" = picked.value)"_s;
    QSqlQuery insert = core::db::prepare(db, sql);
    insert.bindValue(u":owner"_s, ownerId);
    insert.bindValue(u":start"_s, start);
    insert.bindValue(u":ids"_s, idArray(unique));
    if (!p.extraColumn.isEmpty())
        insert.bindValue(u":extra"_s, extra);
    core::db::execPrepared(insert);
    const int added = insert.numRowsAffected();
    if (added > 0)
        core::db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s, {start + added, p.counter});
    transaction.commit();
    return added;
}

int removePairs(const QSqlDatabase &db, const PairTable &p, qint64 ownerId, const QList<qint64> &itemIds)
{
    if (itemIds.isEmpty())
        return 0;
    core::db::Transaction transaction(db);
    QSqlQuery query = core::db::runSql(db,
                                       u"DELETE FROM "_s + p.table + u" WHERE "_s + p.ownerColumn + u" = ? AND "_s +
                                           p.itemColumn + u" IN (SELECT value FROM json_each(?))"_s,
                                       {ownerId, idArray(itemIds)});
    const int removed = query.numRowsAffected();
    transaction.commit();
    return removed;
}

} // namespace catalog

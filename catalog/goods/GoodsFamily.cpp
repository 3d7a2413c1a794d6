/*
 * Reads and rewrites the family numbers in `store.family`. Every statement binds its values in the
 * order its placeholders appear, and idList appends ids to the value list as it writes their
 * marks. addToFamily merges the picked goods, with their whole families, under one number in one
 * UPDATE. removeFromFamily gives each removed goods its own id as family and renumbers the rest
 * when the numbering goods leaves.
 */
#include "catalog/goods/GoodsFamily.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// "?, ?, ?" for the ids, appended to `values`.
QString idList(const QList<qint64> &ids, QVariantList &values)
{
    // An empty list yields an empty string, so callers guard against empty input before building
    // SQL with it.
    QStringList marks;
    for (const qint64 id : ids) {
        marks << u"?"_s;
        values << id;
    }
    return marks.join(u", "_s);
}

} // namespace

QList<FamilyMember> familyMembers(const QSqlDatabase &db, qint64 familyId, qint64 goodsId)
{
    QSqlQuery q = core::db::runSql(db,
                                   u"SELECT id, code, name, price, active, status, kind, how FROM store "
                                   u"WHERE family = ? AND id <> ? ORDER BY price, id"_s,
                                   {familyId, goodsId});
    QList<FamilyMember> members;
    while (q.next()) {
        FamilyMember m;
        m.id = q.value(0).toLongLong();
        m.code = q.value(1).toString();
        m.name = q.value(2).toString();
        // A NULL price stays an empty Money; otherwise the stored double is read with 2 decimals.
        m.price = q.value(3).isNull() ? core::Money() : core::Money::fromStorage(q.value(3).toDouble(), 2);
        m.active = q.value(4).toBool();
        m.status = q.value(5).toInt();
        m.kind = q.value(6).toInt();
        m.how = q.value(7).toLongLong();
        members.append(m);
    }
    return members;
}

void addToFamily(const QSqlDatabase &db, qint64 goodsId, qint64 familyId, const QList<qint64> &picked)
{
    if (picked.isEmpty())
        return;
    core::db::Transaction transaction(db);
    // The families the picked goods bring along (numbers of 1 or more), read
    // before anything changes; then one statement moves everyone.
    QVariantList pickedValues;
    const QString pickedList = idList(picked, pickedValues);
    QList<qint64> families;
    // Numbers below 1 stand for the goods' own id and bring no other members, hence family >= 1.
    // Example: picked {7} in family 5 holding 5, 7 and 9 gives families {5}; the UPDATE then moves
    // 7, 5 and 9.
    QSqlQuery old = core::db::runSql(
        db, u"SELECT DISTINCT family FROM store WHERE family >= 1 AND family <> ? AND id IN ("_s + pickedList + u")"_s,
        QVariantList{familyId} + pickedValues);
    while (old.next())
        families << old.value(0).toLongLong();
    // familyId, goodsId, the picked ids, then the old families appended by idList: the same order
    // as the placeholders.
    QVariantList values = {familyId, goodsId};
    values << pickedValues;
    QString sql = u"UPDATE store SET family = ? WHERE id = ? OR id IN ("_s + pickedList + u")"_s;
    if (!families.isEmpty())
        sql += u" OR family IN ("_s + idList(families, values) + u")"_s;
    core::db::runSql(db, sql, values);
    transaction.commit();
}

qint64 removeFromFamily(const QSqlDatabase &db, qint64 goodsId, qint64 familyId, const QList<qint64> &removed)
{
    if (removed.isEmpty())
        return familyId;
    core::db::Transaction transaction(db);
    // The goods that numbers the family, when it is among the removed.
    const bool numberingGoodsLeaves = removed.contains(familyId) && familyId != goodsId;
    QVariantList values;
    const QString list = idList(removed, values);
    // Each removed goods becomes a family of its own.
    core::db::runSql(db, u"UPDATE store SET family = id WHERE id IN ("_s + list + u")"_s, values);
    qint64 result = familyId;
    if (numberingGoodsLeaves) {
        // Example: family 5 holds 5, 8 and 12, the card goods is 8, and 5 is removed. Goods 5
        // takes family 5 as its own, then 8 and 12 become 8, and 8 is returned. The id <> familyId
        // condition keeps the removed goods 5 out.
        core::db::runSql(db, u"UPDATE store SET family = ? WHERE (family = ? AND id <> ?) OR id = ?"_s,
                         {goodsId, familyId, familyId, goodsId});
        result = goodsId;
    }
    transaction.commit();
    return result;
}

QString removeFromFamilyQuestion()
{
    return u"Действительно удалить выбранные товары из семейства?"_s;
}

QString familyMembersSql()
{
    // The same statement as familyMembers, so the grid shows the same columns and order; bound:
    // family number, then goods id.
    return u"SELECT id, code, name, price, active, status, kind, how FROM store "
           u"WHERE family = ? AND id <> ? ORDER BY price, id"_s;
}

} // namespace catalog

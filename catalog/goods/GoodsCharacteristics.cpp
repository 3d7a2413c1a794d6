/*
 * Reads and writes a goods' characteristic values in `store_info`; the values themselves are
 * `info_value` rows of one characteristic, listed by `pos` then `id`. An assignment first deletes
 * every row the goods holds for that characteristic, and a copy first deletes all of the goods'
 * rows, so stray extra values from imports disappear. Lookups return the first match by position,
 * or 0 when none matches. Adding a value creates the value row, then assigns it, under one outer
 * transaction.
 */
#include "catalog/goods/GoodsCharacteristics.h"

#include "catalog/characteristics/InfoValues.h"
#include "catalog/characteristics/ValueRows.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/sql/UnicodeSql.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

QList<CharacteristicValue> characteristicValues(const QSqlDatabase &db, qint64 goodsId, qint64 infoId)
{
    // EXISTS marks every value the goods holds, so a goods holding several gets several marks
    // here, unlike characteristicValuesSql. Bound order follows the placeholders: goods id in the
    // subquery, then characteristic id.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT v.id, v.name, EXISTS (SELECT 1 FROM store_info s WHERE s.store_id = ? AND s.info_id = v.info_id "
        u"AND s.value_id = v.id) FROM info_value v WHERE v.info_id = ? ORDER BY v.pos, v.id"_s,
        {goodsId, infoId});
    QList<CharacteristicValue> values;
    while (query.next())
        values.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool()});
    return values;
}

void assignCharacteristic(const QSqlDatabase &db, qint64 goodsId, qint64 infoId, qint64 valueId)
{
    core::db::Transaction transaction(db);
    // Deleting all of the characteristic's rows first is what leaves exactly one value, even when
    // an import left several.
    core::db::runSql(db, u"DELETE FROM store_info WHERE store_id = ? AND info_id = ?"_s, {goodsId, infoId});
    core::db::runSql(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?, ?, ?)"_s,
                     {goodsId, infoId, valueId});
    transaction.commit();
}

void resetCharacteristic(const QSqlDatabase &db, qint64 goodsId, qint64 infoId)
{
    core::db::runSql(db, u"DELETE FROM store_info WHERE store_id = ? AND info_id = ?"_s, {goodsId, infoId});
}

void resetAllCharacteristics(const QSqlDatabase &db, qint64 goodsId)
{
    core::db::runSql(db, u"DELETE FROM store_info WHERE store_id = ?"_s, {goodsId});
}

void copyCharacteristics(const QSqlDatabase &db, qint64 goodsId, qint64 sourceId)
{
    // With equal ids the DELETE would wipe the source before the INSERT … SELECT reads it, leaving
    // the goods with nothing; returning early keeps its values.
    if (sourceId == goodsId)
        return;
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM store_info WHERE store_id = ?"_s, {goodsId});
    // OR IGNORE skips a row the table's constraints reject instead of failing the whole copy.
    core::db::runSql(db,
                     u"INSERT OR IGNORE INTO store_info (store_id, info_id, value_id) "
                     u"SELECT ?, info_id, value_id FROM store_info WHERE store_id = ?"_s,
                     {goodsId, sourceId});
    transaction.commit();
}

qint64 findCharacteristicValue(const QSqlDatabase &db, qint64 infoId, const QString &name)
{
    // Both sides are upper-cased, the stored name by SQL upper() and the argument by
    // QString::toUpper, so "red" finds "RED".
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id FROM info_value WHERE info_id = ? AND upper(name) = ? ORDER BY pos, id LIMIT 1"_s,
        {infoId, name.toUpper()});
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 addCharacteristicValue(const QSqlDatabase &db, qint64 goodsId, qint64 infoId, const QString &name)
{
    // Returns before opening a transaction, so nothing at all is written.
    if (name.isEmpty())
        return 0;
    core::db::Transaction transaction(db);
    // The value row is made by the two value-row helpers and then assigned; if any step throws,
    // the commit is never reached.
    const qint64 valueId = beginNewValue(db, ValueTable::Info);
    finishNewInfoValue(db, valueId, infoId, name);
    assignCharacteristic(db, goodsId, infoId, valueId);
    transaction.commit();
    return valueId;
}

qint64 searchCharacteristicValue(const QSqlDatabase &db, qint64 infoId, const QString &text)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id FROM info_value WHERE info_id = ? AND name LIKE ? ESCAPE '\\' ORDER BY pos, id LIMIT 1"_s,
        {infoId, core::db::likeContaining(text)});
    return query.next() ? query.value(0).toLongLong() : 0;
}

QString resetAllCharacteristicsQuestion()
{
    return u"Действительно удалить все значения характеристик?"_s;
}

QString existingValueQuestion()
{
    return u"У этой характеристике уже есть такое значение, назначить существующее?"_s;
}

QString characteristicValuesSql()
{
    // Only the held value the node shows (the first by position) is marked:
    // a goods that holds several values of the characteristic (an import)
    // then offers "Назначить" on the others, which leaves exactly that one.
    return u"SELECT v.id, v.name, CASE WHEN v.id = (SELECT h.id FROM store_info s JOIN info_value h "
           u"ON h.id = s.value_id WHERE s.store_id = ? AND s.info_id = ? ORDER BY h.pos, h.id LIMIT 1) "
           u"THEN '*' ELSE '' END AS mark FROM info_value v WHERE v.info_id = ? ORDER BY v.pos, v.id"_s;
}

} // namespace catalog

/*
 * Edits the rate rows (`delivery_multiplex`) and fixed-cost rows (`delivery_cost`) of a delivery
 * variant, and builds the values of the variant's panel. Both row kinds share one path: rowTable
 * names the table, its threshold column and the value columns, and storeRow, deleteDeliveryRows
 * and copyDeliveryRows build their SQL from it. Within a variant a threshold is unique at two
 * decimals, checked in the same transaction as the write. copyDeliveryRows copies dragged rows
 * onto another variant, overwriting its rows of the same threshold.
 */
#include "orders/delivery/DeliveryVariants.h"

#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

// What differs between the two row tables.
struct RowTable
{
    QString table;
    QString threshold;
    QStringList values; // copied along with the threshold
};

// The value columns are listed in the order in which storeDeliveryRate and storeDeliveryCost pass
// their values.
RowTable rowTable(DeliveryTable rows)
{
    if (rows == DeliveryTable::Rates)
        return {u"delivery_multiplex"_s, u"tax_from"_s, {u"multiplex"_s}};
    return {u"delivery_cost"_s, u"sum_from"_s, {u"cost"_s, u"cost_curr_id"_s}};
}

// Another row of the variant with this threshold (the columns hold two
// decimals; ROUND also catches a value some other writer left unrounded).
bool thresholdTaken(const QSqlDatabase &db, const RowTable &t, qint64 deliveryId, qint64 rowId,
                    core::Money threshold)
{
    // `id <> ?` leaves the row being edited out, so keeping a row's own threshold is not a
    // duplicate.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT 1 FROM %1 WHERE delivery_id = ? AND id <> ? AND ROUND(%2, 2) = ? LIMIT 1"_s.arg(t.table,
                                                                                               t.threshold),
        {deliveryId, rowId, threshold.toStorage(2)});
    return query.next();
}

qint64 storeRow(const QSqlDatabase &db, DeliveryTable rows, qint64 deliveryId, qint64 rowId, core::Money threshold,
                const QVariantList &values, const QString &duplicate)
{
    const RowTable t = rowTable(rows);
    core::db::Transaction transaction(db);
    // The check runs inside the transaction, and a duplicate throws before the commit, with
    // nothing written.
    if (thresholdTaken(db, t, deliveryId, rowId, threshold))
        throw platform::Failure(duplicate);
    // Bound in column order: delivery_id, threshold, then the value columns; an UPDATE appends the
    // row id last.
    QVariantList bound{deliveryId, threshold.toStorage(2)};
    bound.append(values);
    if (rowId <= 0) {
        QSqlQuery insert = core::db::runSql(
            db,
            u"INSERT INTO %1 (delivery_id, %2, %3) VALUES (?, ?%4)"_s.arg(
                t.table, t.threshold, t.values.join(u", "_s), QString(u", ?"_s).repeated(t.values.size())),
            bound);
        rowId = insert.lastInsertId().toLongLong();
    } else {
        // The update rewrites delivery_id as well, with the variant that was passed in.
        QStringList sets{u"delivery_id = ?"_s, t.threshold + u" = ?"_s};
        for (const QString &column : t.values)
            sets.append(column + u" = ?"_s);
        bound.append(rowId);
        core::db::runSql(db, u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(t.table, sets.join(u", "_s)), bound);
    }
    transaction.commit();
    return rowId;
}

} // namespace

QStringList deliveryPanelColumns()
{
    return {u"descr"_s, u"free_from"_s, u"suma"_s, u"suma_curr_id"_s, u"proc"_s};
}

QVariantMap deliveryPanelValues(const DeliveryPanel &panel, bool hasCurrencies)
{
    // Each typed text is read at two decimals through typedFigure and stored as a double.
    const auto stored = [](const QString &text) { return typedFigure(text, 2).toStorage(2); };
    QVariantMap values{{u"descr"_s, panel.descr},
                       {u"free_from"_s, stored(panel.freeFrom)},
                       {u"suma"_s, stored(panel.suma)},
                       {u"proc"_s, stored(panel.proc)}};
    // The currency column is written only when the shop has currencies; otherwise it is left out
    // of the map.
    if (hasCurrencies)
        values.insert(u"suma_curr_id"_s, panel.sumaCurrId);
    return values;
}

QString deliveryRateListSql()
{
    // One variant's rates, bound by its id, ordered by threshold and then id.
    return u"SELECT id, tax_from, multiplex FROM delivery_multiplex WHERE delivery_id = ? ORDER BY tax_from, id"_s;
}

QString deliveryCostListSql()
{
    // The LEFT JOIN keeps a cost row with no currency or a currency that is gone, with a NULL
    // curr_name.
    return u"SELECT delivery_cost.id, delivery_cost.sum_from, delivery_cost.cost, delivery_cost.cost_curr_id, "
           u"currency.name AS curr_name FROM delivery_cost LEFT JOIN currency "
           u"ON currency.id = delivery_cost.cost_curr_id WHERE delivery_cost.delivery_id = ? "
           u"ORDER BY delivery_cost.sum_from, delivery_cost.id"_s;
}

std::optional<DeliveryRate> readDeliveryRate(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT tax_from, multiplex FROM delivery_multiplex WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    // The multiplier is read at four decimals and the threshold at two, the scales they are stored
    // with.
    return DeliveryRate{core::Money::fromStorage(query.value(0).toDouble(), 2),
                        core::Money::fromStorage(query.value(1).toDouble(), 4)};
}

std::optional<DeliveryCost> readDeliveryCost(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT sum_from, cost, cost_curr_id FROM delivery_cost WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    // A NULL currency id reads as 0.
    return DeliveryCost{core::Money::fromStorage(query.value(0).toDouble(), 2),
                        core::Money::fromStorage(query.value(1).toDouble(), 2), query.value(2).toLongLong()};
}

qint64 storeDeliveryRate(const QSqlDatabase &db, qint64 deliveryId, qint64 rowId, const DeliveryRate &rate)
{
    // The threshold is rounded before the check and the write, so 99.999 becomes 100.00 and
    // collides with an existing 100; the multiplier keeps four decimals.
    return storeRow(db, DeliveryTable::Rates, deliveryId, rowId, rate.taxFrom.roundedTo(2),
                    {rate.multiplex.toStorage(4)}, duplicateRateMessage());
}

qint64 storeDeliveryCost(const QSqlDatabase &db, qint64 deliveryId, qint64 rowId, const DeliveryCost &cost)
{
    return storeRow(db, DeliveryTable::Costs, deliveryId, rowId, cost.sumFrom.roundedTo(2),
                    {cost.cost.toStorage(2), cost.costCurrId}, duplicateCostMessage());
}

QString duplicateRateMessage()
{
    return u"Тариф действующий при такой суммарной таксе заказа уже определен!"_s;
}

QString duplicateCostMessage()
{
    return u"Фиксированная сумма, назначемая при такой сумме заказа уже определена!"_s;
}

void deleteDeliveryRows(const QSqlDatabase &db, DeliveryTable rows, const QList<qint64> &ids)
{
    // An empty selection runs no statement.
    if (ids.isEmpty())
        return;
    core::db::runSql(db,
                     u"DELETE FROM %1 WHERE id IN (SELECT value FROM json_each(?))"_s.arg(rowTable(rows).table),
                     {idJsonArray(ids)});
}

QString deleteDeliveryRowsQuestion(DeliveryTable rows)
{
    return rows == DeliveryTable::Rates ? u"Действительно удалить выбранные тарифы?"_s
                                       : u"Действительно удалить выбранные значения?"_s;
}

bool isDeliveryVariant(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT isfolder FROM delivery WHERE id = ?"_s, {id});
    // A missing row counts as no variant, and so does a folder.
    return query.next() && !query.value(0).toBool();
}

bool copyDeliveryRows(const QSqlDatabase &db, DeliveryTable rows, const QList<qint64> &ids, qint64 targetId)
{
    // Nothing to copy gives false without opening a transaction.
    if (ids.isEmpty())
        return false;
    const RowTable t = rowTable(rows);
    const QString dragged = idJsonArray(ids);
    core::db::Transaction transaction(db);
    // A folder or missing target returns false before the commit, so nothing is written.
    if (!isDeliveryVariant(db, targetId))
        return false;
    // Dropping rows onto their own variant is refused: if any dragged row already belongs to the
    // target, nothing is copied.
    QSqlQuery own = core::db::runSql(
        db, u"SELECT 1 FROM %1 WHERE delivery_id = ? AND id IN (SELECT value FROM json_each(?)) LIMIT 1"_s.arg(t.table),
        {targetId, dragged});
    if (own.next())
        return false;
    // The rows of the target with a dragged threshold take the dragged values
    // (the first dragged row of that threshold, should there be two).
    const QString source = u"SELECT %1 FROM %2 AS s WHERE s.id IN (SELECT value FROM json_each(?)) "
                           u"AND ROUND(s.%3, 2) = ROUND(%2.%3, 2) ORDER BY s.id LIMIT 1"_s;
    // Each value column gets its own subquery with its own json_each parameter, hence one dragged
    // list per column; for costs the bound values are dragged, dragged, targetId, dragged.
    QStringList sets;
    QVariantList bound;
    for (const QString &column : t.values) {
        sets.append(u"%1 = (%2)"_s.arg(column, source.arg(u"s."_s + column, t.table, t.threshold)));
        bound.append(dragged);
    }
    bound.append(targetId);
    bound.append(dragged);
    // Inside `source`, `%2.%3` names the outer table, so the subqueries compare against the
    // threshold of the target row being updated.
    core::db::runSql(db,
                     u"UPDATE %1 SET %2 WHERE delivery_id = ? AND EXISTS (%3)"_s.arg(
                         t.table, sets.join(u", "_s), source.arg(u"1"_s, t.table, t.threshold)),
                     bound);
    // The others are added, one row per threshold.
    QStringList copied{t.threshold};
    copied.append(t.values);
    QStringList picked;
    for (const QString &column : copied)
        picked.append(u"s."_s + column);
    // Only thresholds the target lacks are inserted, and among dragged rows whose thresholds round
    // alike only the lowest id is taken: rows 5 and 9, both at 100.00, add only row 5. Sorting by
    // threshold gives the new rows ids in ascending threshold.
    core::db::runSql(db,
                     u"INSERT INTO %1 (delivery_id, %2) SELECT ?, %3 FROM %1 AS s "
                     u"WHERE s.id IN (SELECT value FROM json_each(?)) AND NOT EXISTS (SELECT 1 FROM %1 AS t "
                     u"WHERE t.delivery_id = ? AND ROUND(t.%4, 2) = ROUND(s.%4, 2)) "
                     u"AND s.id = (SELECT MIN(d.id) FROM %1 AS d WHERE d.id IN (SELECT value FROM json_each(?)) "
                     u"AND ROUND(d.%4, 2) = ROUND(s.%4, 2)) ORDER BY s.%4"_s.arg(t.table, copied.join(u", "_s),
                                                                                picked.join(u", "_s), t.threshold),
                     {targetId, dragged, targetId, dragged});
    transaction.commit();
    // True means the copy ran against a variant, whether or not any row changed.
    return true;
}

} // namespace orders

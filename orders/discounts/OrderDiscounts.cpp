/*
 * Reads, stores and deletes the order-sum discounts in `discount_order`, and reads and writes the
 * shop setting `main_disc_type`. Storing rounds the threshold to two decimals first and refuses a
 * negative one here. It then hands the duplicate check, the update and the insert to
 * storeThresholdRow with this table's three statements, so the check and the write share one
 * transaction.
 */
#include "orders/discounts/OrderDiscounts.h"

#include "core/shopdb/ShopQueries.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/discounts/ThresholdRows.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders {

QString orderDiscountListSql()
{
    // `id` breaks ties between rows with the same `from_sum`, so the grid's order is the same on
    // every read.
    return u"SELECT id, name, descr, from_sum, proc FROM discount_order ORDER BY from_sum, id"_s;
}

std::optional<OrderDiscount> readOrderDiscount(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT name, descr, from_sum, proc FROM discount_order WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    // Both amounts are read at two decimals, the scale they are stored with.
    return OrderDiscount{query.value(0).toString(), query.value(1).toString(),
                         core::Money::fromStorage(query.value(2).toDouble(), 2),
                         core::Money::fromStorage(query.value(3).toDouble(), 2)};
}

qint64 storeOrderDiscount(const QSqlDatabase &db, qint64 id, const OrderDiscount &discount)
{
    // The negativity test, the duplicate lookup and the write all use this rounded value, the one
    // the column keeps.
    const core::Money threshold = discount.fromSum.roundedTo(2);
    if (threshold.isNegative())
        throw platform::Failure(negativeThresholdMessage());
    // Built once, on the first call. `id <> ?` leaves the row itself out of the clash test, so
    // saving a row with its own threshold unchanged does not count as a duplicate.
    static const ThresholdList list{
        .takenSql = u"SELECT 1 FROM discount_order WHERE id <> ? AND ROUND(from_sum, 2) = ? LIMIT 1"_s,
        .updateSql = u"UPDATE discount_order SET name = ?, descr = ?, from_sum = ?, proc = ? WHERE id = ?"_s,
        .insertSql = u"INSERT INTO discount_order (name, descr, from_sum, proc) VALUES (?, ?, ?, ?)"_s};
    // The values follow the placeholder order shared by the update and insert statements;
    // storeThresholdRow appends the id for the update's WHERE.
    return storeThresholdRow(db, list, id, threshold.toStorage(2),
                             {discount.name.left(255), discount.descr, threshold.toStorage(2),
                              discount.proc.roundedTo(2).toStorage(2)},
                             duplicateThresholdMessage());
}

QString negativeThresholdMessage()
{
    return u"Сумма заказа не может быть отрицательной!"_s;
}

QString duplicateThresholdMessage()
{
    return u"Скидка действующая при такой сумме заказа уже есть!"_s;
}

void deleteOrderDiscounts(const QSqlDatabase &db, const QList<qint64> &ids)
{
    // With no ids, no statement runs.
    if (ids.isEmpty())
        return;
    // All ids go as one JSON array in one bound parameter, and json_each expands it, so any number
    // of ids needs one statement.
    core::db::runSql(db, u"DELETE FROM discount_order WHERE id IN (SELECT value FROM json_each(?))"_s,
                     {idJsonArray(ids)});
}

bool cumulativeDiscounts(const QSqlDatabase &db)
{
    // Only the exact text "True" means cumulative; any other value, such as "true", reads as
    // false.
    return core::readShopValue(db, u"main_disc_type"_s) == u"True"_s;
}

void setCumulativeDiscounts(const QSqlDatabase &db, bool cumulative)
{
    const QString value = cumulative ? u"True"_s : u"False"_s;
    core::db::Transaction transaction(db);
    // Updates first; when no row was changed, because the setting has never been stored, the row
    // is inserted instead. Both steps are inside the transaction.
    if (core::db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_disc_type'"_s,
                         {value})
            .numRowsAffected() == 0)
        core::db::runSql(db, u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_disc_type', ?)"_s,
                         {value});
    transaction.commit();
}

QString orderThresholdCaption(bool cumulative)
{
    // The first letter is the Latin "C".
    return cumulative ? u"Cумма всех заказов + сумма текущего заказа от "_s : u"Cумма текущего заказа от "_s;
}

} // namespace orders

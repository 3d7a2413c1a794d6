/*
 * Reads the database rows the checkout arithmetic needs, one statement per kind, with values bound
 * as parameters, and returns them as plain values for the functions of CheckoutTerms. Services are
 * found by the ids their tokens name, and the delivery variant and payment method by their id. The
 * delivery rate, the delivery cost and the order discount come from the row with the greatest
 * threshold at or below the order's sum. A missing row leaves an empty optional or no map entry,
 * not an error; SQL failures leave through runSql.
 */
#include "orders/arithmetic/CheckoutRows.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

QHash<qint64, ServiceRow> readServiceRows(const QSqlDatabase &db, const QStringList &serviceIds)
{
    QVariantList ids;
    QSet<qint64> seen;
    // Tokens that are not whole numbers are dropped, and a repeated id is bound only once.
    // serviceCharge still charges repeats, because it walks the tokens, not this set.
    for (const QString &token : serviceIds) {
        const auto id = serviceIdOf(token);
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.append(*id);
        }
    }
    QHash<qint64, ServiceRow> rows;
    // With no usable id, no statement runs, so the placeholder list built below always holds at
    // least one mark.
    if (ids.isEmpty())
        return rows;
    // One placeholder per id: three ids give "?,?,?".
    QString marks = u"?"_s;
    for (qsizetype i = 1; i < ids.size(); ++i)
        marks += u",?"_s;
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT id, name, suma, suma_curr_id, proc, multiplex_how, "
                                       u"multiplex_how_tax FROM condition WHERE id IN ("_s +
                                           marks + u')',
                                       ids);
    // An id with no `condition` row gets no entry, and serviceCharge then skips its token.
    while (query.next()) {
        rows.insert(query.value(0).toLongLong(), {.name = query.value(1).toString(),
                                                  .suma = storedAmount(query.value(2), 2),
                                                  .sumaCurrencyId = query.value(3).toLongLong(),
                                                  .proc = storedAmount(query.value(4), 2),
                                                  .multiplexHow = storedAmount(query.value(5), 2),
                                                  .multiplexHowTax = storedAmount(query.value(6), 2)});
    }
    return rows;
}

DeliveryRows readDeliveryRows(const QSqlDatabase &db, qint64 deliveryId, Money goodsSum, Money totalTax)
{
    DeliveryRows rows;
    QSqlQuery variant = core::db::runSql(
        db, u"SELECT name, suma, suma_curr_id, proc, free_from FROM delivery WHERE id = ?"_s, {deliveryId});
    // An unknown delivery id leaves `variant` empty, but the rate and cost lookups below still run
    // for that id.
    if (variant.next()) {
        rows.variant = DeliveryRow{.name = variant.value(0).toString(),
                                   .suma = storedAmount(variant.value(1), 2),
                                   .sumaCurrencyId = variant.value(2).toLongLong(),
                                   .proc = storedAmount(variant.value(3), 2),
                                   .freeFrom = storedAmount(variant.value(4), 2)};
    }
    // Thresholds are stored rounded to their two decimals, and so are the bound
    // sums: equal amounts compare equal in SQL.
    QSqlQuery rate = core::db::runSql(db,
                                      u"SELECT multiplex FROM delivery_multiplex WHERE delivery_id = ? "
                                      u"AND tax_from <= ? ORDER BY tax_from DESC LIMIT 1"_s,
                                      {deliveryId, totalTax.toStorage(2)});
    // The rate is read at four decimals, unlike the two of the amounts.
    if (rate.next())
        rows.taxRate = storedAmount(rate.value(0), 4);
    // With cost rows at sum_from 0, 1000 and 5000 and goods at 3000.00, the 1000 row applies.
    // Goods below every threshold leave sumCost empty.
    QSqlQuery cost = core::db::runSql(db,
                                      u"SELECT cost, cost_curr_id FROM delivery_cost WHERE delivery_id = ? "
                                      u"AND sum_from <= ? ORDER BY sum_from DESC LIMIT 1"_s,
                                      {deliveryId, goodsSum.toStorage(2)});
    if (cost.next())
        rows.sumCost = DeliveryRows::Cost{storedAmount(cost.value(0), 2), cost.value(1).toLongLong()};
    return rows;
}

std::optional<Money> readOrderDiscountProc(const QSqlDatabase &db, Money goodsSum)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT proc FROM discount_order WHERE from_sum <= ? ORDER BY from_sum DESC LIMIT 1"_s,
        {goodsSum.toStorage(2)});
    // When no `from_sum` is at or below the goods sum, there is no discount row.
    if (!query.next())
        return std::nullopt;
    return storedAmount(query.value(0), 2);
}

std::optional<PaymentRow> readPaymentRow(const QSqlDatabase &db, qint64 paymentId)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT name, curr_name, multiplex, division, suma FROM payment WHERE id = ?"_s, {paymentId});
    if (!query.next())
        return std::nullopt;
    // Any nonzero `division` counts as true.
    return PaymentRow{.name = query.value(0).toString(),
                      .currencyName = query.value(1).toString(),
                      .multiplex = storedAmount(query.value(2), 4),
                      .division = query.value(3).toInt() != 0,
                      .suma = storedAmount(query.value(4), 2)};
}

} // namespace orders

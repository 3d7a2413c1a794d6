/*
 * Turns checkout rows, passed in as values, into charges. The services and delivery charges add
 * their terms at full precision and round to cents once at the end. The order discount is a
 * percentage of the goods sum. The payment charge applies the method's rate and then adds its
 * fixed sum. Amounts tied to a currency go through the conversion the caller supplies.
 */
#include "orders/arithmetic/CheckoutTerms.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

QStringList serviceIdsOf(const QString &condCode)
{
    // Static, so the pattern is built once. SkipEmptyParts drops the empty pieces, so "3,,5 "
    // gives "3" and "5".
    static const QRegularExpression separators(u"[,\\s]+"_s);
    return condCode.split(separators, Qt::SkipEmptyParts);
}

QString condCodeOf(const QStringList &serviceIds)
{
    QString text;
    for (const QString &id : serviceIds)
        text += id + u"\r\n"_s;
    return text;
}

std::optional<qint64> serviceIdOf(const QString &token)
{
    bool ok = false;
    const qint64 id = token.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ServiceCharge serviceCharge(const QStringList &serviceIds, const QHash<qint64, ServiceRow> &rows,
                            const BasketTotals &basket, const CurrencyConversion &convert)
{
    ServiceCharge charge;
    Money cost;
    for (const QString &token : serviceIds) {
        const auto id = serviceIdOf(token);
        if (!id)
            continue;
        const auto row = rows.constFind(*id);
        if (row == rows.cend())
            continue;
        charge.names += row->name + u"; \r\n"_s;
        cost += convert(row->sumaCurrencyId, row->suma);
        cost += row->proc.percentOf(basket.goodsSum);
        cost += row->multiplexHow * basket.itemCount;
        cost += row->multiplexHowTax * basket.totalTax;
    }
    // The terms are summed unrounded, and only the total is rounded.
    charge.cost = cost.roundedToCents();
    return charge;
}

DeliveryCharge deliveryCharge(const DeliveryRows &rows, Money goodsSum, Money totalTax,
                              const CurrencyConversion &convert)
{
    DeliveryCharge charge;
    Money cost;
    Money freeFrom;
    if (rows.variant) {
        cost = convert(rows.variant->sumaCurrencyId, rows.variant->suma);
        cost += rows.variant->proc.percentOf(goodsSum);
        freeFrom = rows.variant->freeFrom;
        charge.name = rows.variant->name;
    }
    if (rows.taxRate)
        cost += *rows.taxRate * totalTax;
    if (rows.sumCost)
        cost += convert(rows.sumCost->currencyId, rows.sumCost->cost);
    // A freeFrom of 0 never applies. With free_from 5000.00 and goods of exactly 5000.00, the
    // whole cost, rate and cost terms included, drops to 0.
    if (freeFrom > Money() && freeFrom <= goodsSum)
        cost = Money();
    charge.cost = cost.roundedToCents();
    return charge;
}

Money orderDiscount(const std::optional<Money> &proc, Money goodsSum)
{
    return proc ? proc->percentOf(goodsSum) : Money();
}

Money paymentRateOf(const std::optional<PaymentRow> &row)
{
    if (!row)
        return Money();
    // With division, multiplex 4.0000 gives 0.2500. A multiplex of 0 or below ignores division and
    // is returned as it is.
    if (row->division && row->multiplex > Money())
        return Money::fromUnits(1) / row->multiplex;
    return row->multiplex;
}

PaymentCharge paymentCharge(const std::optional<PaymentRow> &row, Money total)
{
    const Money rate = paymentRateOf(row);
    if (total > Money()) {
        // For total 200.00, rate 0.5000 and suma 3.00, the amount is 100.00 + 3.00 = 103.00, and
        // the rate shown is 0.5150. The fixed sum is added without conversion.
        const Money amount = (total * rate).roundedToCents() + (row ? row->suma : Money());
        return {amount.roundedToCents(), amount / total};
    }
    // A total of 0 or below is never divided by, and the fixed sum is not added.
    return {(total * rate).roundedToCents(), rate};
}

} // namespace orders

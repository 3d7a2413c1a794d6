/*
 * Works out an order line's prices and derived figures. recalcLine makes price, new price and
 * discount agree again, according to which of them the user edited. It then derives the percent
 * captions, the line total, the partner value and the profits. The with*Percent helpers set prices
 * from typed percentages, and asGift zeroes them. newLinePrices and storedLinePrices build
 * LinePrices either from a store row converted to the base currency or from stored columns.
 * readGoodsPriceRow and readLineStock read the store data these need.
 */
#include "orders/arithmetic/LineFigures.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

namespace {

// 100 as an amount, for percentage arithmetic.
const Money kHundredPercent = Money::fromUnits(100);

// A's share of B in percent, the quotient kept to four decimals first.
Money lineShareInPercent(Money part, Money whole)
{
    // A whole of zero or below gives 0 percent instead of dividing by zero.
    if (whole <= Money())
        return Money();
    // A part of 75.00 of 100.00 gives 0.7500, then 75.0000.
    return (part / whole) * 100;
}

} // namespace

LineFigures recalcLine(const LinePrices &prices, LinePriceFollows follows)
{
    LineFigures figures{prices, {}};
    LinePrices &p = figures.prices;
    // Exactly one of the pair is recomputed, so price = newPrice + discount holds afterwards.
    if (follows == LinePriceFollows::DiscountFollowsNewPrice)
        p.discount = p.price - p.newPrice;
    else
        p.newPrice = p.price - p.discount;

    LineDerived &d = figures.derived;
    d.percentCaption = percentCaption(discountPercentOf(p));
    d.insideDiscCaption = percentCaption(insideDiscPercentOf(p));
    d.itogo = p.newPrice * p.quantity;
    // The partner's share is taken of the base price; the discount the
    // customer was given comes off it.
    if (p.partProc > Money()) {
        // With price 100.00, partProc 10 and newPrice 95.00, the value is 10.00 - 5.00 = 5.00.
        // With newPrice 85.00 it would be -5.00, which becomes 0. A partProc of 0 leaves partValue
        // as LineDerived holds it.
        const Money value = (p.price * p.partProc) / 100 - (p.price - p.newPrice);
        d.partValue = value.isNegative() ? Money() : value.roundedToCents();
    }
    d.itogoPartner = d.partValue * p.quantity;
    // itogoProfit leaves the partner value in; totalProfit takes it off, as profitSum does in the
    // basket totals.
    d.itogoProfit = (p.newPrice - p.provPrice - p.insideDisc) * p.quantity;
    d.itogoProfitAboveZero = d.itogoProfit > Money();
    d.totalProfit = (p.newPrice - p.provPrice - p.insideDisc - d.partValue) * p.quantity;
    d.totalProfitAboveZero = d.totalProfit > Money();
    return figures;
}

Money discountPercentOf(const LinePrices &prices)
{
    if (prices.price <= Money())
        return Money();
    // Price 200.00 and new price 150.00 give a share of 75, so 25.00 percent. A price of 0, as a
    // gift has, gives 0.
    return (kHundredPercent - lineShareInPercent(prices.newPrice, prices.price)).roundedToCents();
}

Money insideDiscPercentOf(const LinePrices &prices)
{
    return lineShareInPercent(prices.insideDisc, prices.price).roundedToCents();
}

QString percentCaption(Money percent)
{
    return percent.toLocaleText(2) + u" %"_s;
}

LinePrices withDiscountPercent(const LinePrices &prices, Money percent)
{
    LinePrices result = prices;
    // Price 199.99 at 15 percent gives 16999.15 / 100 = 169.9915, rounded to 169.99, with a
    // discount of 30.00. The percent worked back from these prices may differ slightly from the
    // one typed.
    result.newPrice = ((prices.price * (kHundredPercent - percent)) / 100).roundedToCents();
    result.discount = result.price - result.newPrice;
    return result;
}

LinePrices withInsideDiscPercent(const LinePrices &prices, Money percent)
{
    LinePrices result = prices;
    result.insideDisc = ((prices.price * percent) / 100).roundedToCents();
    return result;
}

// Quantity and insideDisc are kept. The gift status itself is set by lineStatusOf.
LinePrices asGift(const LinePrices &prices)
{
    LinePrices result = prices;
    result.provPrice = Money();
    result.price = Money();
    result.newPrice = Money();
    result.discount = Money();
    result.partProc = Money();
    return result;
}

int lineStatusOf(bool gift, int status)
{
    // 10 is the same value as kGiftStatus in BasketTotals.h.
    return gift ? 10 : status;
}

QString quantityRefusal(const QString &quantityText)
{
    // Returns an empty string when the quantity is accepted, and the refusal message for anything
    // typedInteger reads as below 1.
    if (typedInteger(quantityText) >= 1)
        return {};
    return u"Количество товара не может быть менее одного!"_s;
}

bool quantityOverStock(qint64 quantity, qint64 stock)
{
    // Stock equal to the quantity is not over.
    return stock < quantity;
}

std::optional<GoodsPriceRow> readGoodsPriceRow(const QSqlDatabase &db, qint64 storeId)
{
    QSqlQuery q = core::db::runSql(
        db,
        u"SELECT s.code, s.meas, s.name, s.price, s.price_curr_id, s.disc_price, s.dprice_curr_id, "
        u"s.prov_price, s.pprice_curr_id, s.provider_id, p.name, s.tax, s.part_proc, s.status, s.how "
        u"FROM store s LEFT JOIN provider p ON p.id = s.provider_id WHERE s.id = ?"_s,
        {storeId});
    // An unknown store id gives nothing. The LEFT JOIN keeps goods that have no provider row.
    if (!q.next())
        return std::nullopt;
    return GoodsPriceRow{.code = q.value(0).toString(),
                         .meas = q.value(1).toString(),
                         .name = q.value(2).toString(),
                         .price = storedAmount(q.value(3), 2),
                         .priceCurrencyId = q.value(4).toLongLong(),
                         .discPrice = storedAmount(q.value(5), 2),
                         .discPriceCurrencyId = q.value(6).toLongLong(),
                         .provPrice = storedAmount(q.value(7), 2),
                         .provPriceCurrencyId = q.value(8).toLongLong(),
                         .providerId = q.value(9).toLongLong(),
                         .providerName = q.value(10).toString(),
                         .tax = storedAmount(q.value(11), 2),
                         .partProc = storedAmount(q.value(12), 2),
                         .status = q.value(13).toInt(),
                         .how = q.value(14).toLongLong()};
}

Money supplierPriceOf(const GoodsPriceRow &goods, const CurrencyConversion &convert)
{
    return convert(goods.provPriceCurrencyId, goods.provPrice).roundedToCents();
}

qint64 readLineStock(const QSqlDatabase &db, qint64 storeId, bool paramPersonal, qint64 paramValueId)
{
    QSqlQuery q = paramPersonal
                      ? core::db::runSql(db, u"SELECT how FROM store_add WHERE store_id = ? AND param_value_id = ?"_s,
                                         {storeId, paramValueId})
                      : core::db::runSql(db, u"SELECT how FROM store WHERE id = ?"_s, {storeId});
    // A missing row counts as zero stock.
    return q.next() ? q.value(0).toLongLong() : 0;
}

LinePrices newLinePrices(const GoodsPriceRow &goods, const CurrencyConversion &convert)
{
    LinePrices prices;
    prices.price = convert(goods.priceCurrencyId, goods.price).roundedToCents();
    const Money sale = convert(goods.discPriceCurrencyId, goods.discPrice).roundedToCents();
    // A sale price above 0 becomes the new price, with the difference as the discount: price
    // 120.00 and sale 100.00 give a discount of 20.00. Otherwise there is no discount.
    prices.newPrice = sale > Money() ? sale : prices.price;
    prices.discount = sale > Money() ? prices.price - sale : Money();
    prices.provPrice = supplierPriceOf(goods, convert);
    prices.partProc = goods.partProc;
    prices.quantity = 1;
    return prices;
}

LinePrices storedLinePrices(Money price, Money newPrice, Money insideDisc, Money provPrice, Money partProc,
                            qint64 quantity)
{
    // The discount is derived here, never read from storage.
    return {.price = price,
            .newPrice = newPrice,
            .discount = price - newPrice,
            .insideDisc = insideDisc,
            .provPrice = provPrice,
            .partProc = partProc,
            .quantity = quantity};
}

} // namespace orders

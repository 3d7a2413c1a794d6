// A basket line's derived figures, percentage dialogs, gift mark and fillings.
#include "orders/arithmetic/LineFigures.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using core::Money;
using namespace orders;

namespace {

// Unwraps the parse result with value(), so every literal passed here must be Money text the
// parser accepts. The tables write decimals with a point, as toXmlText prints them back, while the
// captions use a comma.
Money lfMoney(const char *text)
{
    return Money::parseXml(QString::fromLatin1(text)).value();
}

// Fills LinePrices by position in the order price, newPrice, discount, insideDisc, provPrice,
// partProc, quantity. Every expected LinePrices below is written in that same order.
LinePrices lfPrices(const char *price, const char *newPrice, const char *discount, const char *insideDisc,
                    const char *provPrice, const char *partProc, qint64 quantity)
{
    return {lfMoney(price),    lfMoney(newPrice), lfMoney(discount), lfMoney(insideDisc),
            lfMoney(provPrice), lfMoney(partProc), quantity};
}

TEST(LineFiguresTest, RecalculationFollowsTheChosenDirectionAndDerivesTheLinesFigures)
{
    using F = LinePriceFollows;
    // One row per scenario: the input prices, which of newPrice and discount is recomputed, and
    // the expected figures. Money is given as toXmlText with no trailing zeros ("190", not
    // "190.00"), and captions as two-decimal texts with a comma and a percent sign.
    struct Case
    {
        const char *what;
        LinePrices in;
        F follows;
        const char *newPrice, *discount, *percent, *inside, *itogo, *partValue, *itogoPartner, *itogoProfit;
        // True only when the line profit is strictly positive. The "profit 0" row expects false
        // for a profit of exactly 0, and totalProfitAbove follows the same rule.
        bool itogoProfitAbove;
        const char *totalProfit;
        bool totalProfitAbove;
    };
    // The expected figures follow one pattern: itogo = quantity × newPrice, itogoPartner =
    // quantity × partValue, itogoProfit = quantity × (newPrice − provPrice − insideDisc) and
    // totalProfit = itogoProfit − itogoPartner. In the first row that gives 2 × 95 = 190, 2 × 5 =
    // 10, 2 × 95 = 190 and 190 − 10 = 180.
    const Case cases[] = {
        // V = 100 x 10 % - (100 - 95) = 5
        {"selling price typed", lfPrices("100", "95", "0", "0", "0", "10", 2), F::DiscountFollowsNewPrice, "95", "5",
         "5,00 %", "0,00 %", "190", "5", "10", "190", true, "180", true},
        // V = 10 - 15 is below 0 and becomes 0
        {"partner value never negative", lfPrices("100", "85", "0", "0", "0", "10", 1), F::DiscountFollowsNewPrice,
         "85", "15", "15,00 %", "0,00 %", "85", "0", "0", "85", true, "85", true},
        // N = 99.99 - 33.33; 66.66 / 99.99 = 0.6667; 10 / 99.99 = 0.1000;
        // profit 3 x (66.66 - 60 - 10)
        {"discount typed", lfPrices("99.99", "1", "33.33", "10", "60", "0", 3), F::NewPriceFollowsDiscount, "66.66",
         "33.33", "33,33 %", "10,00 %", "199.98", "0", "0", "-10.02", false, "-10.02", false},
        // V = 0 x 10 % - (0 - 5) = 5
        {"no base price", lfPrices("0", "5", "0", "2", "0", "10", 1), F::DiscountFollowsNewPrice, "5", "-5",
         "0,00 %", "0,00 %", "5", "5", "5", "3", true, "-2", false},
        // profit exactly 0 is not above 0
        {"profit 0", lfPrices("50", "40", "10", "0", "40", "0", 4), F::NewPriceFollowsDiscount, "40", "10",
         "20,00 %", "0,00 %", "160", "0", "0", "0", false, "0", false},
    };
    for (const Case &c : cases) {
        // DiscountFollowsNewPrice keeps the typed newPrice and sets discount = price − newPrice (0
        // − 5 = −5 with no base price). NewPriceFollowsDiscount keeps the discount and sets
        // newPrice = price − discount, so the "discount typed" row's newPrice of 1 becomes 66.66.
        const LineFigures f = recalcLine(c.in, c.follows);
        EXPECT_EQ(f.prices.newPrice.toXmlText(), QLatin1String(c.newPrice)) << c.what;
        EXPECT_EQ(f.prices.discount.toXmlText(), QLatin1String(c.discount)) << c.what;
        // The caption is discount / price. With a price of 0 the row expects "0,00 %" rather than
        // a division by zero, even though the discount is −5.
        EXPECT_EQ(f.derived.percentCaption, QString::fromUtf8(c.percent)) << c.what;
        EXPECT_EQ(f.derived.insideDiscCaption, QString::fromUtf8(c.inside)) << c.what;
        EXPECT_EQ(f.derived.itogo.toXmlText(), QLatin1String(c.itogo)) << c.what;
        EXPECT_EQ(f.derived.partValue.toXmlText(), QLatin1String(c.partValue)) << c.what;
        EXPECT_EQ(f.derived.itogoPartner.toXmlText(), QLatin1String(c.itogoPartner)) << c.what;
        EXPECT_EQ(f.derived.itogoProfit.toXmlText(), QLatin1String(c.itogoProfit)) << c.what;
        EXPECT_EQ(f.derived.itogoProfitAboveZero, c.itogoProfitAbove) << c.what;
        EXPECT_EQ(f.derived.totalProfit.toXmlText(), QLatin1String(c.totalProfit)) << c.what;
        EXPECT_EQ(f.derived.totalProfitAboveZero, c.totalProfitAbove) << c.what;
    }
}

TEST(LineFiguresTest, PercentageDialogsSetTheSellingPriceOrTheHiddenDiscount)
{
    const LinePrices prices = lfPrices("99.99", "99.99", "0", "0", "0", "0", 1);
    // 99.99 x 66.67 / 100 = 66.663333
    const LinePrices discounted = withDiscountPercent(prices, lfMoney("33.33"));
    // The discount is taken as price − rounded newPrice, 99.99 − 66.66 = 33.33, so here the two
    // add back up to the price.
    EXPECT_EQ(discounted.newPrice.toXmlText(), u"66.66"_s);
    EXPECT_EQ(discounted.discount.toXmlText(), u"33.33"_s);
    EXPECT_EQ(withDiscountPercent(lfPrices("115", "115", "0", "0", "0", "0", 1), lfMoney("20")).newPrice.toXmlText(),
              u"92"_s);
    // 29.67 x 1.5 / 100 = 0.44505: 0.4450 to four decimals, then 0.44
    EXPECT_EQ(withInsideDiscPercent(lfPrices("29.67", "29.67", "0", "0", "0", "0", 1), lfMoney("1.5"))
                  .insideDisc.toXmlText(),
              u"0.44"_s);
    // The dialogs open with the current percentages.
    EXPECT_EQ(discountPercentOf(lfPrices("115", "92", "23", "0", "0", "0", 1)).toXmlText(), u"20"_s);
    // insideDisc / price × 100: 1 / 3 = 33.333… is shown as 33.33.
    EXPECT_EQ(insideDiscPercentOf(lfPrices("3", "3", "0", "1", "0", "0", 1)).toXmlText(), u"33.33"_s);
    // A price of 0 gives a percentage of 0 instead of a division by zero, whatever the selling
    // price.
    EXPECT_EQ(discountPercentOf(lfPrices("0", "3", "0", "0", "0", "0", 1)).toXmlText(), u"0"_s);
}

TEST(LineFiguresTest, AGiftCostsNothingAndIsStoredWithStatusTen)
{
    // asGift zeroes price, newPrice, discount, provPrice and partProc, but keeps insideDisc 3 and
    // quantity 2, as the expectation below shows.
    const LinePrices gift = asGift(lfPrices("100", "80", "20", "3", "50", "10", 2));
    for (LinePriceFollows follows : {LinePriceFollows::DiscountFollowsNewPrice, LinePriceFollows::NewPriceFollowsDiscount}) {
        const LineFigures f = recalcLine(gift, follows);
        // Neither recalculation direction rebuilds a price or a discount from a gift's zeros.
        EXPECT_EQ(f.prices, lfPrices("0", "0", "0", "3", "0", "0", 2));
        EXPECT_EQ(f.derived.itogo, Money());
    }
    // A gift is stored with status 10 whatever the second argument is. Otherwise that argument
    // passes through unchanged.
    EXPECT_EQ(lineStatusOf(true, 2), 10);
    EXPECT_EQ(lineStatusOf(false, 2), 2);
}

TEST(LineFiguresTest, OnlyAQuantityOfAtLeastOneLeavesTheEditor)
{
    // Zero, empty, non-numeric, negative and fractional texts all get the same refusal, so a
    // quantity must be a whole number of at least 1. An acceptable quantity yields a null QString.
    for (const QString &refused : {u"0"_s, u""_s, u"abc"_s, u"-1"_s, u"1,5"_s})
        EXPECT_EQ(quantityRefusal(refused), u"Количество товара не может быть менее одного!"_s) << refused.toStdString();
    EXPECT_EQ(quantityRefusal(u"5"_s), QString());
    // More than the stock is only a warning.
    EXPECT_TRUE(quantityOverStock(5, 3));
    // The comparison is strict: a quantity equal to the stock raises no warning.
    EXPECT_FALSE(quantityOverStock(3, 3));
}

TEST(LineFiguresTest, ANewLineTakesTheGoodsPricesConverted)
{
    // Currency 2 multiplies by 30, and currency 3, whose flag is set, divides by 3. A price left
    // at its default currency id is not converted (100 stays 100).
    const auto convert = conversionOver({{2, {lfMoney("30"), false}}, {3, {lfMoney("3"), true}}});
    GoodsPriceRow goods{.price = lfMoney("100"), .partProc = lfMoney("7.5")};
    // Without a sale price the line sells at full price with discount 0; partProc is copied and
    // quantity starts at 1.
    EXPECT_EQ(newLinePrices(goods, convert), lfPrices("100", "100", "0", "0", "0", "7.5", 1));
    goods.discPrice = lfMoney("80");
    // The sale price becomes newPrice, and the discount is price − discPrice, 100 − 80 = 20.
    EXPECT_EQ(newLinePrices(goods, convert), lfPrices("100", "80", "20", "0", "0", "7.5", 1));
    // 10 x 30; 2 / 3 = 0.6667 shown as 0.67; supplier 1 x 30
    goods = {.price = lfMoney("10"), .priceCurrencyId = 2, .discPrice = lfMoney("2"), .discPriceCurrencyId = 3,
             .provPrice = lfMoney("1"), .provPriceCurrencyId = 2};
    // Each price is converted in its own currency before the discount is taken: 300 − 0.67 =
    // 299.33.
    EXPECT_EQ(newLinePrices(goods, convert), lfPrices("300", "0.67", "299.33", "0", "30", "0", 1));

    // Takes the stored figures as they are and derives only the discount, 100 − 85 = 15.
    EXPECT_EQ(storedLinePrices(lfMoney("100"), lfMoney("85"), lfMoney("1"), lfMoney("60"), lfMoney("5"), 3),
              lfPrices("100", "85", "15", "1", "60", "5", 3));
}

} // namespace

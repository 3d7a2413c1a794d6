// Reading typed figures and converting amounts into the base currency.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/arithmetic/Conversion.h"
#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/Conditions.h"
#include "orders/customers/rules/DiscountRules.h"
#include "orders/delivery/DeliveryVariants.h"
#include "orders/payment/PaymentMethods.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::Money;

namespace {

// Unwraps the parse result with value(), so every literal passed here must be a valid XML-form
// amount, with a point as the decimal mark as in "3.3333".
Money tfMoney(const char *text)
{
    return Money::parseXml(QString::fromLatin1(text)).value();
}

// Each case parses the typed text at the field's number of decimals. A comma or a point is the
// decimal mark and a space groups thousands. Rounding goes half to even: "12,555" and "12,565"
// both give 12,56. "1,23456" at four decimals gives 1,2346. Mixed forms such as "1.234,5" read as
// 0, like text that is no number.
TEST(TypedFiguresTest, TypedTextsReadInEitherDecimalFormAndAtTheFieldsPrecision)
{
    struct Case
    {
        QString typed;
        int decimals;
        const char *expected;
    };
    const Case cases[] = {
        {u"12,5"_s, 4, "12,5000"},   {u"12.5"_s, 4, "12,5000"},   {u"1 234,56"_s, 2, "1234,56"},
        {u"-0,5"_s, 2, "-0,50"},     {u"12,555"_s, 2, "12,56"},   {u"12,565"_s, 2, "12,56"},
        {u"1,23456"_s, 4, "1,2346"}, {u"abc"_s, 2, "0,00"},       {u""_s, 2, "0,00"},
        {u"1.234,5"_s, 2, "0,00"},   {u"1 234.5"_s, 2, "0,00"},
    };
    for (const Case &c : cases) {
        // Printing at the same number of decimals pads the result, so "-0,5" at two decimals shows
        // as "-0,50".
        EXPECT_EQ(orders::typedFigure(c.typed, c.decimals).toLocaleText(c.decimals), QLatin1String(c.expected))
            << c.typed.toStdString();
    }
    // typedInteger trims the spaces around the text. Any fraction, with a comma or a point, makes
    // the result 0 instead of cutting it off.
    EXPECT_EQ(orders::typedInteger(u"7"_s), 7);
    EXPECT_EQ(orders::typedInteger(u" 7 "_s), 7);
    for (const QString &notInteger : {u"abc"_s, u""_s, u"7,5"_s, u"7.5"_s})
        EXPECT_EQ(orders::typedInteger(notInteger), 0) << notInteger.toStdString();
}

// The checkout windows once read "1.5" as 0 while the order editor read 1,50.
TEST(TypedFiguresTest, TheCheckoutWindowsReadTypedAmountsAsTheOrderEditorDoes)
{
    // The padded " 1,50 " checks that every panel trims the text before reading it.
    for (const QString &typed : {u"1.5"_s, u"1,5"_s, u" 1,50 "_s}) {
        const double conditions =
            orders::conditionPanelValues({.suma = typed, .proc = typed, .multiplexHow = typed, .multiplexHowTax = typed},
                                         false)
                .value(u"suma"_s)
                .toDouble();
        const QVariantMap delivery = orders::deliveryPanelValues({.freeFrom = typed, .suma = typed, .proc = typed}, false);
        const QVariantMap payment = orders::paymentPanelValues({.multiplex = typed, .suma = typed, .vatValue = typed});
        // The same text is passed as the threshold, the percent and the sum, so all three fields
        // go through the same reading.
        const orders::DiscountRule rule = orders::typedDiscountRule(typed, typed, typed, 0);
        const struct
        {
            const char *where;
            double stored;
        } cases[] = {
            {"service sum", conditions},
            {"delivery free from", delivery.value(u"free_from"_s).toDouble()},
            {"delivery sum", delivery.value(u"suma"_s).toDouble()},
            {"payment rate", payment.value(u"multiplex"_s).toDouble()},
            {"payment extra sum", payment.value(u"suma"_s).toDouble()},
            {"threshold", rule.ordersSum.toStorage(2)},
            {"rule percent", rule.setProc.toStorage(2)},
            {"rule sum", rule.setSuma.toStorage(2)},
            {"order discount threshold", orders::typedFigure(typed, 2).toStorage(2)},
        };
        // An exact comparison is sound here because 1.5 has an exact double representation.
        for (const auto &c : cases)
            EXPECT_EQ(c.stored, 1.5) << c.where << " from \"" << typed.toStdString() << '"';
    }
}

TEST(TypedFiguresTest, ConversionMultipliesOrDividesAndLeavesUnknownCurrenciesAlone)
{
    // Each currency id maps to a rate and a flag. True divides and false multiplies. Id 2 gives
    // 10×30=300, id 3 gives 10/3, kept as 3.3333, and id 5 gives 10/-4=-2.5. Id 4 has an empty
    // rate, and ids 0 and 99 are missing from the map, so all three leave 10 as it is.
    const auto convert = orders::conversionOver({{2, {tfMoney("30"), false}},
                                                 {3, {tfMoney("3"), true}},
                                                 {4, {Money(), true}},
                                                 {5, {tfMoney("-4"), true}}});
    const std::pair<qint64, const char *> cases[] = {
        {2, "300"}, {3, "3.3333"}, {4, "10"}, {5, "-2.5"}, {0, "10"}, {99, "10"},
    };
    for (const auto &[currency, expected] : cases)
        EXPECT_EQ(convert(currency, tfMoney("10")).toXmlText(), QLatin1String(expected)) << currency;
    // identityConversion returns the amount unchanged whatever the currency id.
    EXPECT_EQ(orders::identityConversion()(3, tfMoney("10")).toXmlText(), u"10"_s);
}

class CurrencyConversionTest : public ShopDbTest
{
};

// The conversion is read once from the table. The later UPDATE to 40 must not reach it, so 1.5 at
// the rate of 30 gives 45, not 60. Id 3 has division set, so 1/3 gives 0.3333. The NULL rate of id
// 4 and the unknown id 7 both leave the amount alone.
TEST_F(CurrencyConversionTest, TheShopsCurrencyRowsAreReadOnceAndKeptForTheOpening)
{
    QSqlDatabase db = openNewShop();
    // The table is emptied first so that only the three rows below exist.
    ASSERT_TRUE(exec(db, u"DELETE FROM currency"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES (2, 'USD', 30, 0), "
                         u"(3, 'X', 3, 1), (4, 'Z', NULL, 0)"_s));
    const auto convert = orders::readCurrencyConversion(db);
    ASSERT_TRUE(exec(db, u"UPDATE currency SET multiplex = 40 WHERE id = 2"_s));
    EXPECT_EQ(convert(2, tfMoney("1.5")).toXmlText(), u"45"_s);
    EXPECT_EQ(convert(3, tfMoney("1")).toXmlText(), u"0.3333"_s);
    EXPECT_EQ(convert(4, tfMoney("1.5")).toXmlText(), u"1.5"_s);
    EXPECT_EQ(convert(7, tfMoney("1.5")).toXmlText(), u"1.5"_s);
}

} // namespace

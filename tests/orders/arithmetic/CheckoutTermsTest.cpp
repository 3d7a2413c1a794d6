// Services, delivery, order-sum discount and payment worked out from checkout
// rows: the terms, the thresholds and the roundings that tell them apart.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/arithmetic/CheckoutRows.h"
#include "orders/arithmetic/CheckoutTerms.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::Money;
using namespace orders;

namespace {

Money ctMoney(const char *text)
{
    // value() expects the text to parse; every literal in this file is a valid number.
    return Money::parseXml(QString::fromLatin1(text)).value();
}

// 10 in currency 3 is 10 / 3; currency 2 multiplies by 30.
CurrencyConversion ctConversion()
{
    return conversionOver({{2, {ctMoney("30"), false}}, {3, {ctMoney("3"), true}}});
}

TEST(CheckoutTermsTest, ServicesAddTheirFourTermsPerListedIdAndSkipTheRest)
{
    // Service 1 has all four terms; service 2 has only its fixed sum in currency 3, which is
    // 3.3333.
    const QHash<qint64, ServiceRow> rows = {
        {1, {.name = u"Упаковка"_s, .suma = ctMoney("10"), .sumaCurrencyId = 3, .proc = ctMoney("1.5"),
             .multiplexHow = ctMoney("1.1"), .multiplexHowTax = ctMoney("0.33")}},
        {2, {.name = u"Страховка"_s, .suma = ctMoney("10"), .sumaCurrencyId = 3}},
    };
    // Goods sum 599.97 of five goods and a gift; total tax 5.75.
    const BasketTotals basket{.goodsSum = ctMoney("599.97"), .totalTax = ctMoney("5.75"), .itemCount = 5};
    struct Case
    {
        const char *condCode;
        const char *cost;
        QString names;
    };
    const Case cases[] = {
        // 3.3333 + 1.5 % of 599.97 (9.00) + 1.10 x 5 + 0.33 x 5.75 (1.8975) = 19.7308
        {"1", "19,73", u"Упаковка; \r\n"_s},
        // the division keeps four decimals: 3.3333 twice is 6.67, not 2 x 3.33
        {"2,2", "6,67", u"Страховка; \r\nСтраховка; \r\n"_s},
        // a missing id and tokens that are no whole number add nothing
        {"99 abc 1;DROP 2", "3,33", u"Страховка; \r\n"_s},
        {"", "0,00", QString()},
    };
    // Each id counts once per occurrence, so "2,2" adds service 2 twice and lists its name twice,
    // each followed by "; " and CR LF.
    for (const Case &c : cases) {
        const QStringList ids = serviceIdsOf(QString::fromLatin1(c.condCode));
        const ServiceCharge charge = serviceCharge(ids, rows, basket, ctConversion());
        EXPECT_EQ(charge.cost.toLocaleText(2), QLatin1String(c.cost)) << c.condCode;
        EXPECT_EQ(charge.names, c.names) << c.condCode;
    }
    EXPECT_EQ(serviceIdsOf(u"3,5"_s), (QStringList{u"3"_s, u"5"_s}));
    // Commas, spaces, tabs and line breaks all separate ids, and empty tokens are dropped;
    // condCodeOf ends every id with CR LF.
    EXPECT_EQ(serviceIdsOf(u" 3\r\n5\r\n,\t7"_s), (QStringList{u"3"_s, u"5"_s, u"7"_s}));
    EXPECT_EQ(condCodeOf({u"3"_s, u"5"_s}), u"3\r\n5\r\n"_s);
}

TEST(CheckoutTermsTest, DeliveryAddsItsTermsUnlessTheGoodsSumReachesFreeFrom)
{
    DeliveryRows rows;
    // Fixed 1 in currency 2 (30), 2 % of the goods sum, free from 500; the tax rate and the
    // sum-table cost of 1 in currency 2 (30) are added too.
    rows.variant = DeliveryRow{.name = u"Курьер"_s, .suma = ctMoney("1"), .sumaCurrencyId = 2,
                               .proc = ctMoney("2"), .freeFrom = ctMoney("500")};
    rows.taxRate = ctMoney("0.8");
    rows.sumCost = DeliveryRows::Cost{ctMoney("1"), 2};
    struct Case
    {
        const char *freeFrom;
        const char *goodsSum;
        const char *cost;
    };
    // A goods sum equal to freeFrom makes delivery free, one kopeck under it does not, and
    // freeFrom 0 never does: 30 + 2000 + 4.60 + 30 = 2064.60.
    const Case cases[] = {
        // 30 + 2 % of 499.99 (10.00) + 0.8 x 5.75 (4.60) + 30
        {"500", "499.99", "74,60"},
        {"500", "500", "0,00"},
        {"500.01", "500", "74,60"},
        {"0", "100000", "2064,60"},
    };
    for (const Case &c : cases) {
        rows.variant->freeFrom = ctMoney(c.freeFrom);
        EXPECT_EQ(deliveryCharge(rows, ctMoney(c.goodsSum), ctMoney("5.75"), ctConversion()).cost.toLocaleText(2),
                  QLatin1String(c.cost))
            << c.freeFrom << " " << c.goodsSum;
    }
    // Without the variant's row its tables still count; a cost that is a tie
    // at the kopeck goes to the even one: 100 + 0.0125 x 10 = 100.125.
    DeliveryRows tie;
    tie.variant = DeliveryRow{.suma = ctMoney("100")};
    tie.taxRate = ctMoney("0.0125");
    EXPECT_EQ(deliveryCharge(tie, Money(), ctMoney("10"), identityConversion()).cost.toLocaleText(2), u"100,12"_s);
    tie.variant.reset();
    // With only the tax table: 0.0125 x 10 = 0.125, which goes to 0.12, and no name.
    const DeliveryCharge orphan = deliveryCharge(tie, Money(), ctMoney("10"), identityConversion());
    EXPECT_EQ(orphan.cost.toLocaleText(2), u"0,12"_s);
    EXPECT_EQ(orphan.name, QString());
}

TEST(CheckoutTermsTest, PercentagesRoundToFourDecimalsBeforeTheKopeck)
{
    // 1.5 % of 29.67 is 0.44505: 0.45 at once, 0.4450 and then 0.44 in two steps.
    EXPECT_EQ(orderDiscount(ctMoney("1.5"), ctMoney("29.67")).toLocaleText(2), u"0,44"_s);
    EXPECT_EQ(orderDiscount(ctMoney("3"), ctMoney("5000")).toLocaleText(2), u"150,00"_s);
    EXPECT_EQ(orderDiscount(std::nullopt, ctMoney("5000")).toLocaleText(2), u"0,00"_s);
}

TEST(CheckoutTermsTest, PaymentAmountKeepsTheFixedSumAndShowsItFoldedIntoTheRate)
{
    // The amount keeps the fixed sum exactly, while the rate shown is amount / total at four
    // decimals, e.g. 1005 / 1000 = 1.0050 and 3001 / 3000 = 1.0003.
    struct Case
    {
        const char *what;
        std::optional<PaymentRow> row;
        const char *total;
        const char *amount;
        const char *rate;
    };
    const auto method = [](const char *multiplex, bool division, const char *suma) {
        return std::optional<PaymentRow>(PaymentRow{.name = u"Оплата"_s, .currencyName = u"USD"_s,
                                                    .multiplex = ctMoney(multiplex), .division = division,
                                                    .suma = ctMoney(suma)});
    };
    // For 48.5 x 0.3333 = 16.16505 the tie at four decimals gives 16.1650 and the kopeck tie then
    // 16.16. With total 0 the rate is the multiplier itself, or 1 / 30 = 0.0333 when it divides.
    const Case cases[] = {
        {"fixed sum at rate 1", method("1", false, "5"), "1000", "1005,00", "1,0050"},
        {"fixed sum that the rounded rate would lose", method("1", false, "1"), "3000", "3001,00", "1,0003"},
        {"division by 30", method("30", true, "2"), "1000", "35,30", "0,0353"},
        {"division with multiplier 0", method("0", true, "0"), "1000", "0,00", "0,0000"},
        {"product to four decimals first", method("0.3333", false, "0"), "48.5", "16,16", "0,3332"},
        {"total 0", method("1.25", false, "5"), "0", "0,00", "1,2500"},
        {"total 0, division", method("30", true, "5"), "0", "0,00", "0,0333"},
        {"no method", std::nullopt, "1000", "0,00", "0,0000"},
    };
    for (const Case &c : cases) {
        const PaymentCharge charge = paymentCharge(c.row, ctMoney(c.total));
        EXPECT_EQ(charge.amount.toLocaleText(2), QLatin1String(c.amount)) << c.what;
        EXPECT_EQ(charge.rate.toLocaleText(4), QLatin1String(c.rate)) << c.what;
    }
}

class CheckoutRowsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Empties the six checkout tables so only the rows each test inserts are read.
        db = openNewShop();
        for (const QString &table : {u"condition"_s, u"delivery"_s, u"delivery_multiplex"_s, u"delivery_cost"_s,
                                     u"discount_order"_s, u"payment"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
    }
    void TearDown() override
    {
        // Drops the fixture's handle before the base teardown runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(CheckoutRowsTest, ThresholdRowsApplyFromTheirValueAndOnlyTheGreatestCounts)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery (id, name, suma, proc, free_from, suma_curr_id) "
                         u"VALUES (4, 'Почта', 0, 0, 0, 0)"_s));
    // Delivery 4 has tax thresholds 0, 10 and 10.01 and cost thresholds 0, 500 and 500.01; the
    // rows of delivery 5 must never be picked.
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) VALUES "
                         u"(4, 0, 1), (4, 10, 0.5), (4, 10.01, 0.1), (5, 0, 9)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) VALUES "
                         u"(4, 0, 7, 0), (4, 500, 3, 0), (4, 500.01, 1, 0), (5, 0, 90, 0)"_s));
    struct Case
    {
        const char *totalTax;
        const char *goodsSum;
        const char *rate;
        const char *cost;
    };
    // A threshold applies from its own value on: tax 10 takes the 10 row, 9.99 the 0 row and 10.01
    // the 10.01 row; goods sums pick costs 3, 7 and 1 the same way.
    const Case cases[] = {
        {"10", "500", "0.5", "3"},
        {"9.99", "499.99", "1", "7"},
        {"10.01", "500.01", "0.1", "1"},
    };
    for (const Case &c : cases) {
        const DeliveryRows rows = readDeliveryRows(db, 4, ctMoney(c.goodsSum), ctMoney(c.totalTax));
        ASSERT_TRUE(rows.variant && rows.taxRate && rows.sumCost) << c.totalTax;
        EXPECT_EQ(rows.variant->name, u"Почта"_s);
        EXPECT_EQ(rows.taxRate->toXmlText(), QLatin1String(c.rate)) << c.totalTax;
        EXPECT_EQ(rows.sumCost->cost.toXmlText(), QLatin1String(c.cost)) << c.goodsSum;
    }
    // Below every threshold there is no rate and no cost.
    const DeliveryRows none = readDeliveryRows(db, 4, ctMoney("-1"), ctMoney("-1"));
    EXPECT_FALSE(none.taxRate || none.sumCost);

    ASSERT_TRUE(exec(db, u"INSERT INTO discount_order (name, from_sum, proc) VALUES ('a', 0, 1), "
                         u"('b', 5000, 3), ('c', 5000.01, 5)"_s));
    // The same rule for the order discount: 5000 takes 3, 4999.99 takes 1, and a sum below 0 takes
    // none.
    EXPECT_EQ(readOrderDiscountProc(db, ctMoney("5000"))->toXmlText(), u"3"_s);
    EXPECT_EQ(readOrderDiscountProc(db, ctMoney("4999.99"))->toXmlText(), u"1"_s);
    EXPECT_FALSE(readOrderDiscountProc(db, ctMoney("-0.01")));
}

TEST_F(CheckoutRowsTest, ServiceRowsAreReadForWholeNumberIdsOnly)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO condition (id, name, suma, suma_curr_id, proc, multiplex_how, "
                         u"multiplex_how_tax) VALUES (1, 'Упаковка', 10, 3, 1.5, 1.1, 0.33), (2, 'Б', 1, 0, 0, 0, 0)"_s));
    // The duplicate "1" yields one row; "1 OR 1=1" and "x" are no whole numbers and are skipped;
    // 77 has no row.
    const auto rows = readServiceRows(db, {u"1"_s, u"1"_s, u"1 OR 1=1"_s, u"x"_s, u"77"_s});
    ASSERT_EQ(rows.size(), 1);
    const ServiceRow &row = rows.value(1);
    EXPECT_EQ(row.name, u"Упаковка"_s);
    EXPECT_EQ(row.sumaCurrencyId, 3);
    EXPECT_EQ(row.multiplexHowTax.toXmlText(), u"0.33"_s);
    EXPECT_TRUE(readServiceRows(db, {u"abc"_s}).isEmpty());

    ASSERT_TRUE(exec(db, u"INSERT INTO payment (id, name, curr_name, multiplex, division, suma, isfolder) "
                         u"VALUES (6, 'Банк', 'USD', 30, 1, 0.5, 0)"_s));
    const auto payment = readPaymentRow(db, 6);
    ASSERT_TRUE(payment);
    // A dividing method of 30 shows rate 1 / 30 = 0.0333.
    EXPECT_EQ(paymentRateOf(payment).toXmlText(), u"0.0333"_s);
    EXPECT_EQ(payment->currencyName, u"USD"_s);
    // A missing id gives no row.
    EXPECT_FALSE(readPaymentRow(db, 7));
}

} // namespace

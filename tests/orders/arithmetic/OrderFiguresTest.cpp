// An order's figures as the editor shows and stores them, worked from seeded
// draft lines and checkout rows. Every expected figure is worked out by hand in
// the comments.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/arithmetic/OrderFigures.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orders::OrderFigures;
using orders::PaymentFollows;

namespace {

class OrderFiguresTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Every table the figures read is emptied, so only the rows seeded below take part in the
        // hand-worked sums.
        for (const QString &table : {u"currency"_s, u"condition"_s, u"delivery"_s, u"delivery_multiplex"_s,
                                     u"delivery_cost"_s, u"discount_order"_s, u"payment"_s, u"draft_order"_s,
                                     u"draft_basket"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        ASSERT_TRUE(exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES "
                             u"(2, 'USD', 30, 0), (3, 'X', 3, 1)"_s));
        // The one service charges a fixed 10 in currency 3 (divided by 3), 1.5 % of the goods sum,
        // 1.1 per goods item and 0.33 per unit of total tax.
        ASSERT_TRUE(exec(db, u"INSERT INTO condition (id, name, isfolder, suma, suma_curr_id, proc, multiplex_how, "
                             u"multiplex_how_tax) VALUES (1, 'Упаковка', 0, 10, 3, 1.5, 1.1, 0.33)"_s));
        // Delivery charges 1 in currency 2 (× 30) plus 2 % of the goods sum, and is free from a
        // goods sum of 1000.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery (id, name, isfolder, suma, suma_curr_id, proc, free_from) "
                             u"VALUES (1, 'Курьер', 0, 1, 2, 2, 1000)"_s));
        // The tax multiplier is picked by total tax, and a tax_from equal to the total counts, so
        // 5.75 takes 0.8 rather than 1.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) VALUES "
                             u"(1, 0, 1), (1, 5.75, 0.8), (1, 10, 0.5)"_s));
        // Extra costs by goods sum. The tier at 599.98 is one kopeck above the basket's 599.97, so
        // the 500 tier applies.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) VALUES "
                             u"(1, 0, 50, 0), (1, 500, 1, 2), (1, 599.98, 5, 0)"_s));
        // Discount percentages by goods sum, on the same 500 and 599.98 thresholds as the delivery
        // costs.
        ASSERT_TRUE(exec(db, u"INSERT INTO discount_order (name, from_sum, proc) VALUES "
                             u"('a', 0, 1), ('b', 500, 3), ('c', 599.98, 5)"_s));
        // Payment 1 divides by 30 and adds a fixed 0.5; payment 2 multiplies by 1.25 and adds 5.
        ASSERT_TRUE(exec(db, u"INSERT INTO payment (id, name, isfolder, curr_name, multiplex, division, suma) "
                             u"VALUES (1, 'Перевод', 0, 'USD', 30, 1, 0.5), (2, 'Карта', 0, 'EUR', 1.25, 0, 5)"_s));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    qint64 draft(const QString &columns = {}, const QVariantList &values = {})
    {
        // Every draft goes into folder 3. Optional columns get one placeholder each, e.g.
        // "payment_id" with {0} gives INSERT INTO draft_order (folder, payment_id) VALUES (3, ?).
        QString sql = u"INSERT INTO draft_order (folder"_s + (columns.isEmpty() ? QString() : u", "_s + columns) +
                      u") VALUES (3"_s + QString(u", ?"_s).repeated(values.size()) + u')';
        EXPECT_TRUE(exec(db, sql, values));
        return scalar(db, u"SELECT max(id) FROM draft_order"_s).toLongLong();
    }
    void line(qint64 order, int how, double newPrice, double partValue, double tax, double provPrice,
              double insideDisc, int status)
    {
        // Every line is goods 1, and its price column gets the same value as new_price, so no line
        // carries a discount.
        EXPECT_TRUE(exec(db,
                         u"INSERT INTO draft_basket (order_id, store_id, price, how, new_price, part_value, tax, "
                         u"prov_price, inside_disc, status) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                         {order, newPrice, how, newPrice, partValue, tax, provPrice, insideDisc, status}));
    }
    // Goods sum 599.97, partner sum 10.00, total tax 5.75, five goods and a
    // gift, profit sum 2 x 43.00 + 3 x 39.99 = 205.97.
    void giftBasket(qint64 order)
    {
        // Unit profit here is 150 − 100 − 2 − 5 = 43, net of inside discount and partner value.
        // The gift line (status 10) adds no goods sum or item, but its tax 2 still counts toward
        // the 5.75.
        line(order, 2, 150.00, 5.00, 1.50, 100.00, 2.00, 0);
        line(order, 3, 99.99, 0, 0.25, 60.00, 0, 2);
        line(order, 1, 0, 0, 2.00, 0, 0, 10);
    }
    // A basket of one line worth `sum`.
    qint64 orderOf(double sum, const QString &columns = {}, const QVariantList &values = {})
    {
        const qint64 id = draft(columns, values);
        line(id, 1, sum, 0, 0, 0, 0, 0);
        return id;
    }

    QSqlDatabase db;
};

TEST_F(OrderFiguresTest, AWholeOrderAddsUpToTheKopeck)
{
    const qint64 id = draft();
    giftBasket(id);
    OrderFigures order;
    // Opening loads the draft's lines and stored figures. The checkout-row costs are worked only
    // by the add, choose and refresh actions below.
    order.open(db, id, orders::readCurrencyConversion(db));
    // 2 + 3 items; the gift line's 1 is not counted.
    EXPECT_EQ(order.basket().itemCount, 5);
    // Texts show money with a comma and two decimals, and the payment rate with four.
    EXPECT_EQ(order.texts().itogoSum, u"599,97"_s);

    order.addService(1);
    // 10 / 3 (3.3333) + 1.5 % of 599.97 (9.00) + 1.10 x 5 goods (the gift not
    // counted) + 0.33 x 5.75 (1.8975) = 19.7308
    EXPECT_EQ(order.texts().condCost, u"19,73"_s);
    // Each service name is followed by "; " and CRLF.
    EXPECT_EQ(order.texts().condName, u"Упаковка; \r\n"_s);

    order.chooseDelivery(1);
    // 1 x 30 + 2 % of 599.97 (12.00) + 0.8 (from a total tax of 5.75) x 5.75
    // + 1 x 30 (from 500; 599.98 is a kopeck above the goods sum) = 76.60
    EXPECT_EQ(order.texts().delivCost, u"76,60"_s);
    EXPECT_EQ(order.texts().delivName, u"Курьер"_s);

    // The goods sum 599.97 stays below the 599.98 tier, so the discount is 3 % rather than 5 %.
    order.BDiscRefresh();
    // 3 % of 599.97 (from 500) = 17.9991
    EXPECT_EQ(order.texts().discSum, u"18,00"_s);
    // 599.97 + 19.73 + 76.60 - 18.00
    EXPECT_EQ(order.texts().totalSum, u"678,30"_s);
    // no partner: 205.97 + 10.00 - 18.00
    EXPECT_EQ(order.texts().totalProfit, u"197,97"_s);
    EXPECT_EQ(order.texts().partnerSum, u"0,00"_s);

    // With no mode set, the amount to pay is worked from the method's rate, and the rate shown is
    // then worked back from that amount.
    order.choosePayment(1);
    // rate 1 / 30 = 0.0333; 678.30 x 0.0333 = 22.5874 -> 22.59, + 0.50 = 23.09;
    // the rate shown is 23.09 / 678.30 = 0.0340 (23.06 if worked back from it)
    const orders::OrderFigureTexts shown = order.texts();
    EXPECT_EQ(shown.paymentCost, u"23,09"_s);
    EXPECT_EQ(shown.paymentMult, u"0,0340"_s);
    EXPECT_EQ(shown.paymentName, u"Перевод"_s);
    EXPECT_EQ(shown.paymentCostInfo, u"23,09 USD"_s);

    // A partner takes the bonus out of the profit; the amount to pay stays.
    order.editPartnerId(u"7"_s);
    EXPECT_EQ(order.texts().partnerSum, u"10,00"_s);
    EXPECT_EQ(order.texts().totalProfit, u"187,97"_s);
    EXPECT_EQ(order.texts().paymentCost, u"23,09"_s);
    // Partner text that is not a number gives partner id 0, the same as no partner.
    order.editPartnerId(u"abc"_s);
    EXPECT_EQ(order.texts().partnerSum, u"0,00"_s);
    EXPECT_EQ(order.partnerId(), 0);
    // Set back to 7 so the stored figures below carry the partner.
    order.editPartnerId(u"7"_s);

    orders::writeStoredOrderFigures(db, id, order.stored());
    const auto saved = orders::readStoredOrderFigures(db, id);
    ASSERT_TRUE(saved);
    // The total is also stored as a plain number in the draft_order row itself.
    EXPECT_EQ(scalar(db, u"SELECT total_sum FROM draft_order WHERE id = ?"_s, {id}).toDouble(), 678.30);
    EXPECT_EQ(saved->paymentCost.toXmlText(), u"23.09"_s);
    // The service list is stored as ids, each followed by CRLF.
    EXPECT_EQ(saved->condCode, u"1\r\n"_s);
    EXPECT_EQ(saved->partnerId, 7);
    EXPECT_EQ(saved->partnerSum.toXmlText(), u"10"_s);
    EXPECT_EQ(saved->delivId, 1);
    EXPECT_EQ(saved->paymentId, 1);
    EXPECT_EQ(saved->paymentCurr, u"USD"_s);

    // Opened again after the checkout rows changed: the stored figures stand
    // until their refresh buttons, and the rate comes from the stored amount.
    ASSERT_TRUE(exec(db, u"UPDATE condition SET suma = 1000"_s));
    // With these rows inflated, freshly worked costs would differ, so matching values show that
    // the reopened model uses the stored figures.
    ASSERT_TRUE(exec(db, u"UPDATE delivery SET suma = 1000"_s));
    ASSERT_TRUE(exec(db, u"UPDATE discount_order SET proc = 50"_s));
    OrderFigures reopened;
    reopened.open(db, id, orders::readCurrencyConversion(db));
    const orders::OrderFigureTexts again = reopened.texts();
    EXPECT_EQ(again.condCost, u"19,73"_s);
    EXPECT_EQ(again.delivCost, u"76,60"_s);
    EXPECT_EQ(again.discSum, u"18,00"_s);
    EXPECT_EQ(again.totalSum, u"678,30"_s);
    EXPECT_EQ(again.paymentCost, u"23,09"_s);
    EXPECT_EQ(again.paymentMult, u"0,0340"_s);
    EXPECT_EQ(again.partnerSum, u"10,00"_s);
    // The services list is rebuilt from the stored condCode.
    EXPECT_EQ(reopened.serviceIds(), QStringList{u"1"_s});
}

TEST_F(OrderFiguresTest, TheOrderDeskPassesTheIdentityConversion)
{
    const qint64 id = draft();
    giftBasket(id);
    OrderFigures order;
    // identityConversion leaves every amount as written, so the service's 10 in currency 3 is not
    // divided.
    order.open(db, id, orders::identityConversion());
    order.addService(1);
    // 10 unconverted + 9.00 + 5.50 + 1.8975 = 26.3975
    EXPECT_EQ(order.texts().condCost, u"26,40"_s);
}

TEST_F(OrderFiguresTest, ServicesChargeEachListedIdAndNothingForOtherTokens)
{
    // The stored list separates tokens by comma and space; "99", "1;DELETE" and "x" match no
    // service.
    const qint64 id = draft(u"cond_code"_s, {u"1, 1 99 1;DELETE x"_s});
    giftBasket(id);
    OrderFigures order;
    order.open(db, id, orders::readCurrencyConversion(db));
    // Every token that is a service id is charged, so id 1 counts for each of its two entries.
    order.BCondRefresh();
    // 2 x 19.7308
    EXPECT_EQ(order.texts().condCost, u"39,46"_s);
    EXPECT_EQ(order.texts().condName, u"Упаковка; \r\nУпаковка; \r\n"_s);
    // Each token is kept as written and followed by CRLF, including those that charged nothing.
    EXPECT_EQ(order.stored().condCode, u"1\r\n1\r\n99\r\n1;DELETE\r\nx\r\n"_s);
    // The odd tokens leave the basket's three lines as they were.
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 3);

    // Clearing zeros the cost, empties the names and empties the stored list.
    order.clearServices();
    EXPECT_EQ(order.texts().condCost, u"0,00"_s);
    EXPECT_EQ(order.texts().condName, QString());
    EXPECT_EQ(order.stored().condCode, QString());
    order.clearDelivery();
    EXPECT_EQ(order.deliveryId(), 0);
}

TEST_F(OrderFiguresTest, BasketChangesMoveTheTotalButNotTheRefreshedCosts)
{
    const qint64 id = draft();
    giftBasket(id);
    OrderFigures order;
    order.open(db, id, orders::readCurrencyConversion(db));
    order.chooseDelivery(1);
    // With the rate typed by hand, the amount to pay follows every later change of the total.
    order.editPaymentMult(u"2"_s);
    line(id, 1, 400.01, 0, 0, 0, 0, 0);
    // Rereading the lines gives 599.97 + 400.01 = 999.98 and a total of 999.98 + 76.60 = 1076.58
    // (no service, no discount), so 1076.58 × 2 = 2153.16 to pay.
    order.ARecalcBasket();
    // The goods sum reaches free_from 1000 (999.98 would not), but the delivery
    // cost stays until "Обновить".
    EXPECT_EQ(order.texts().itogoSum, u"999,98"_s);
    EXPECT_EQ(order.texts().delivCost, u"76,60"_s);
    EXPECT_EQ(order.texts().totalSum, u"1076,58"_s);
    EXPECT_EQ(order.texts().paymentCost, u"2153,16"_s);
    line(id, 1, 0.02, 0, 0, 0, 0, 0);
    order.ARecalcBasket();
    // After another 0.02 the goods sum is 1000.00, and only the delivery refresh applies
    // free_from, bringing the cost to 0.
    order.BDelivRefresh();
    EXPECT_EQ(order.texts().delivCost, u"0,00"_s);
    EXPECT_EQ(order.texts().totalSum, u"1000,00"_s);

    // A discount above the rest leaves a negative total, which is allowed.
    order.editDiscSum(u"1500"_s);
    // 1000 − 1500 = −500, and at rate 2 that is −1000 to pay.
    EXPECT_EQ(order.texts().totalSum, u"-500,00"_s);
    EXPECT_EQ(order.texts().paymentCost, u"-1000,00"_s);
    // The profit, 205.97 + 400.01 + 0.02 + 10 − 1500, is negative.
    EXPECT_TRUE(order.profitNotAboveZero());
}

TEST_F(OrderFiguresTest, TypingTheAmountMovesTheRateAndTypingTheRateMovesTheAmount)
{
    const qint64 id = orderOf(1000);
    OrderFigures order;
    order.open(db, id, orders::identityConversion());
    // The typed amount stays and the rate becomes amount / total: 1250 / 1000 = 1.25.
    order.setPaymentFollows(PaymentFollows::RateFollowsAmount);
    order.editPaymentCost(u"1250"_s);
    EXPECT_EQ(order.texts().paymentMult, u"1,2500"_s);
    EXPECT_EQ(order.texts().paymentCost, u"1250,00"_s);

    order.setPaymentFollows(PaymentFollows::AmountFollowsRate);
    // A rate typed with a comma or a point reads the same: 1000 × 12.5 = 12500. Each pass first
    // resets the rate to 1.
    for (const QString &typed : {u"12,5"_s, u"12.5"_s}) {
        order.editPaymentMult(u"1"_s);
        order.editPaymentMult(typed);
        EXPECT_EQ(order.texts().paymentCost, u"12500,00"_s) << typed.toStdString();
    }
    // 48.50 x 0.3333 = 16.16505: 16.1650 to four decimals, then 16.16.
    order.editDiscSum(u"951,50"_s);
    // The discount brings the total to 1000 − 951.50 = 48.50.
    order.editPaymentMult(u"0,3333"_s);
    EXPECT_EQ(order.texts().paymentCost, u"16,16"_s);
    // An unreadable rate is taken as 0, so the amount is 0 too.
    order.editPaymentMult(u"abc"_s);
    EXPECT_EQ(order.texts().paymentMult, u"0,0000"_s);
    EXPECT_EQ(order.texts().paymentCost, u"0,00"_s);
}

TEST_F(OrderFiguresTest, AStoredAmountStaysWhenAFigureOutsideItChanges)
{
    // 3001.00 of 3000.00 gives the rate 1.0003, which alone would give 3000.90.
    const qint64 id = orderOf(3000, u"payment_cost, partner_id"_s, {3001.00, 0});
    // Opening derives the rate from the stored amount and the total, 3001 / 3000 rounded to
    // 1.0003, and shows the stored amount rather than the rate's product.
    OrderFigures order;
    order.open(db, id, orders::identityConversion());
    EXPECT_EQ(order.texts().paymentMult, u"1,0003"_s);
    EXPECT_EQ(order.texts().paymentCost, u"3001,00"_s);
    // Partner and currency edits leave the total alone, so the stored amount is kept.
    order.editPartnerId(u"12"_s);
    order.editPaymentCurr(u"руб"_s);
    EXPECT_EQ(order.texts().paymentCost, u"3001,00"_s);
    EXPECT_EQ(order.texts().paymentCostInfo, u"3001,00 руб"_s);
    // The total changes: the amount follows the rate.
    order.editDiscSum(u"1000"_s);
    // The total becomes 2000, and the amount follows the four-decimal rate: 2000 × 1.0003 =
    // 2000.60.
    EXPECT_EQ(order.texts().paymentCost, u"2000,60"_s);
}

TEST_F(OrderFiguresTest, TheRefreshedPaymentKeepsItsFixedSum)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO payment (id, name, isfolder, curr_name, multiplex, division, suma) "
                         u"VALUES (3, 'Наличные', 0, 'руб', 1, 0, 1)"_s));
    const qint64 id = orderOf(3000);
    OrderFigures order;
    order.open(db, id, orders::identityConversion());
    // Method 3 has rate 1 and a fixed sum of 1: 3000 × 1 + 1 = 3001, shown as rate 3001 / 3000 =
    // 1.0003.
    order.choosePayment(3);
    EXPECT_EQ(order.texts().paymentCost, u"3001,00"_s);
    EXPECT_EQ(order.texts().paymentMult, u"1,0003"_s);
    // Choosing id 0 keeps the current method.
    order.choosePayment(0);
    EXPECT_EQ(order.paymentId(), 3);
    // A method that is gone: no name, no rate, the currency text kept.
    ASSERT_TRUE(exec(db, u"DELETE FROM payment WHERE id = 3"_s));
    // The refresh finds no row for id 3: the name and rate go, the amount becomes 0 and the
    // currency text stays.
    order.BPaymentRefresh();
    EXPECT_EQ(order.texts().paymentName, QString());
    EXPECT_EQ(order.texts().paymentCurr, u"руб"_s);
    EXPECT_EQ(order.texts().paymentCost, u"0,00"_s);
}

TEST_F(OrderFiguresTest, TheRateOfAnOrderNeverComesFromTheOrderOpenedBefore)
{
    // The editor is reused: one model opens order after order.
    OrderFigures order;
    // A stored 1005 over a total of 1000 gives the rate 1.0050.
    const qint64 first = orderOf(1000, u"payment_cost, payment_id"_s, {1005.00, 2});
    order.open(db, first, orders::identityConversion());
    EXPECT_EQ(order.texts().paymentMult, u"1,0050"_s);

    const qint64 withMethod = draft(u"payment_id, payment_cost"_s, {1, 0});
    // This draft has no lines, so its total is 0 and the rate cannot be worked back from the
    // amount; it comes from method 1 instead.
    order.open(db, withMethod, orders::identityConversion());
    // total 0: the method's own rate 1 / 30, and 0 to pay
    EXPECT_EQ(order.texts().totalSum, u"0,00"_s);
    EXPECT_EQ(order.texts().paymentMult, u"0,0333"_s);
    EXPECT_EQ(order.texts().paymentCost, u"0,00"_s);

    const qint64 withoutMethod = draft(u"payment_id"_s, {0});
    order.open(db, first, orders::identityConversion());
    // Opening a draft with no method right after one with a rate shows 0, not the earlier 1.0050.
    order.open(db, withoutMethod, orders::identityConversion());
    EXPECT_EQ(order.texts().paymentMult, u"0,0000"_s);

    // A refresh with a total of 0 shows the method's rate as well.
    order.choosePayment(2);
    // On a total of 0 the refresh shows method 2's rate 1.25 and its currency, with 0 to pay.
    EXPECT_EQ(order.texts().paymentMult, u"1,2500"_s);
    EXPECT_EQ(order.texts().paymentCost, u"0,00"_s);
    EXPECT_EQ(order.texts().paymentCurr, u"EUR"_s);

    // Opening an id that has no draft row throws platform::Failure.
    EXPECT_THROW(order.open(db, 9999, orders::identityConversion()), platform::Failure);
}

TEST_F(OrderFiguresTest, AnEmptyDraftTotalsItsServicesDeliveryAndDiscount)
{
    // Only stored costs, with no goods: 20.5 + 7.25 − 3 = 24.75. The profit is just the discount
    // taken away, −3.
    const qint64 id = draft(u"cond_cost, deliv_cost, disc_sum, partner_id"_s, {20.5, 7.25, 3, 0});
    OrderFigures order;
    order.open(db, id, orders::identityConversion());
    EXPECT_EQ(order.basket(), orders::BasketTotals{});
    EXPECT_EQ(order.texts().itogoSum, u"0,00"_s);
    EXPECT_EQ(order.texts().totalSum, u"24,75"_s);
    EXPECT_EQ(order.texts().totalProfit, u"-3,00"_s);
    EXPECT_TRUE(order.profitNotAboveZero());
    // "0,004" rounds to 0.00 and "x" reads as 0, so once the discount is 0 everything adds up to
    // 0.
    order.editCondCost(u"0,004"_s);
    order.editDelivCost(u"x"_s);
    order.editDiscSum(u"0"_s);
    EXPECT_EQ(order.texts().condCost, u"0,00"_s);
    EXPECT_EQ(order.texts().totalSum, u"0,00"_s);
    EXPECT_EQ(order.texts().totalProfit, u"0,00"_s);
}

} // namespace

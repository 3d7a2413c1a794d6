// The bulk goods modification's pure parts: reading the window's texts, the
// changes of one goods and one parameter value, and kit prices.
#include "catalog/bulk/BulkChanges.h"
#include "catalog/bulk/BulkOptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace catalog;
using core::Money;

namespace {

// Parses money text in the XML form, where a point is the separator; the result is dereferenced
// without a check, so each literal passed here must parse.
Money m(const char16_t *text)
{
    return *Money::parseXml(QStringView(text));
}

// Runs the window's validation. An error text fails the test, and a default BulkOptions is
// returned so the test can carry on.
BulkOptions optionsOf(const BulkTexts &texts)
{
    const auto read = readBulkOptions(texts);
    if (const QString *error = std::get_if<QString>(&read))
        ADD_FAILURE() << error->toStdString();
    return std::get_if<BulkOptions>(&read) ? std::get<BulkOptions>(read) : BulkOptions{};
}

// A goods row with id 7 and the given price in currency 1.
BulkGoodsRow goods(const char16_t *price)
{
    BulkGoodsRow row;
    row.id = 7;
    row.price = m(price);
    row.priceCurrId = 1;
    return row;
}

struct PriceCase
{
    const char *what;
    const char16_t *price;
    BulkTexts texts;
    const char16_t *newPrice;
    const char16_t *newSale;
};

// Value-parameterised: each PriceCase gives the starting price, the window texts and the expected
// price and sale price.
class PriceAndSale : public ::testing::TestWithParam<PriceCase>
{
};

BulkTexts sale(const char16_t *percent)
{
    BulkTexts t;
    t.discPrice = true;
    t.discPriceText = QString::fromUtf16(percent);
    return t;
}
// Multiplies the price and then cuts a sale from the result.
BulkTexts multiplyThenSale(const char16_t *mult, const char16_t *percent)
{
    BulkTexts t = sale(percent);
    t.price = true;
    t.priceRule = PriceRule::Multiply;
    t.priceMult = QString::fromUtf16(mult);
    return t;
}
BulkTexts multiply(const char16_t *mult)
{
    BulkTexts t;
    t.price = true;
    t.priceRule = PriceRule::Multiply;
    t.priceMult = QString::fromUtf16(mult);
    return t;
}

// The sale price starts at 1.11 in currency 5. A case that leaves the sale alone therefore shows
// 1.11, and ticking the sale must also switch its currency to the price's.
TEST_P(PriceAndSale, RoundsAsTheShopStoresMoney)
{
    const PriceCase &c = GetParam();
    BulkGoodsRow row = goods(c.price);
    row.discPrice = m(u"1.11");
    row.dpriceCurrId = 5;
    const BulkGoodsRow after = applyGoodsChanges(row, optionsOf(c.texts), std::nullopt);
    EXPECT_EQ(after.price, m(c.newPrice)) << c.what;
    EXPECT_EQ(after.discPrice, m(c.newSale)) << c.what;
    if (c.texts.discPrice) {
        EXPECT_EQ(after.dpriceCurrId, after.priceCurrId) << c.what;
    }
}

// In these cases a comma is the decimal separator. 10.10 less 15 % is 8.585, stored half to even
// as 8.58. 19.99 × 1.5 = 29.985 is stored as 29.98. Multiplying by 2 and then taking 10 % gives
// 20.00 and 18.00, so the sale is taken from the new price.
INSTANTIATE_TEST_SUITE_P(
    Table, PriceAndSale,
    ::testing::Values(
        PriceCase{"15 % of 10.10: 8.585 stored half to even", u"10.10", sale(u"15"), u"10.10", u"8.58"},
        // percentOf would round the cut to 5.01 first and leave 5.00 ... 5.01
        PriceCase{"50 % of 10.01: 5.005 stored as 5.00", u"10.01", sale(u"50"), u"10.01", u"5.00"},
        PriceCase{"19.99 x 1,5 = 29.985 stored as 29.98", u"19.99", multiply(u"1,5"), u"29.98", u"1.11"},
        PriceCase{"sale 0 ends the sale", u"10.00", sale(u"0"), u"10.00", u"0"},
        PriceCase{"sale of an empty text is 0", u"10.00", sale(u""), u"10.00", u"0"},
        PriceCase{"sale 100 % gives 0", u"10.00", sale(u"100"), u"10.00", u"0"},
        PriceCase{"the sale is taken from the new price", u"10.00", multiplyThenSale(u"2", u"10"), u"20.00",
                  u"18.00"}));

// Under ProviderMultiply the price is the provider price times provPriceMult: 3.33 × 1.5 = 4.995,
// stored half to even as 5.00, while priceMult 9 is ignored. The currency becomes the provider's
// only once provCurrCopy is set.
TEST(BulkChanges, ProviderRuleTakesTheProviderPriceAndItsCurrencyOnlyWhenAsked)
{
    BulkGoodsRow row = goods(u"5.00");
    row.provPrice = m(u"3.33");
    row.ppriceCurrId = 4;
    BulkTexts t;
    t.price = true;
    t.priceRule = PriceRule::ProviderMultiply;
    t.provPriceMult = u"1,5"_s;
    t.priceMult = u"9"_s; // another rule's edit plays no part
    BulkGoodsRow after = applyGoodsChanges(row, optionsOf(t), std::nullopt);
    EXPECT_EQ(after.price, m(u"5.00")); // 4.995 half to even
    EXPECT_EQ(after.priceCurrId, 1);
    t.provCurrCopy = true;
    after = applyGoodsChanges(row, optionsOf(t), std::nullopt);
    EXPECT_EQ(after.priceCurrId, 4);

    // The parameter values know no provider price: the rule leaves them.
    BulkParamValueRow value{7, 3, m(u"2.00"), {}, 0, 0, 1};
    // The same options applied to a parameter value return it unchanged.
    EXPECT_EQ(applyParamValueChanges(value, optionsOf(t)), value);
}

struct RuleCase
{
    const char *what;
    qint64 how;
    int status;
    bool active, inXml;
    BulkTexts texts;
    int newStatus;
    bool newActive, newInXml;
};

// Builds texts with each listed bool member set to true, through pointers to members.
BulkTexts rules(std::initializer_list<bool BulkTexts::*> ticks)
{
    BulkTexts t;
    for (bool BulkTexts::*tick : ticks)
        t.*tick = true;
    return t;
}

class QuantityRules : public ::testing::TestWithParam<RuleCase>
{
};

// Each case sets quantity, status, active and inXml, applies only the ticked rules and checks the
// three results.
TEST_P(QuantityRules, RunInTheirOrderOnTheNewValues)
{
    const RuleCase &c = GetParam();
    BulkGoodsRow row = goods(u"1");
    row.how = c.how;
    row.status = c.status;
    row.active = c.active;
    row.inXml = c.inXml;
    const BulkGoodsRow after = applyGoodsChanges(row, optionsOf(c.texts), std::nullopt);
    EXPECT_EQ(after.status, c.newStatus) << c.what;
    EXPECT_EQ(after.active, c.newActive) << c.what;
    EXPECT_EQ(after.inXml, c.newInXml) << c.what;
}

// Ticks the quantity with an empty text, so the run sets quantity 0 before the rules look at it.
BulkTexts quantityZeroThen(std::initializer_list<bool BulkTexts::*> ticks)
{
    BulkTexts t = rules(ticks);
    t.how = true;
    t.howText = u""_s; // empty reads as 0
    return t;
}

// From the cases: setNo on quantity 0 gives status 1, setYes on stock gives status 0, and setFalse
// and setTrue hide and show. xmlHowTrue keeps stocked rows with status 0 or 3 in XML, and
// xmlHowFalse drops a stocked status 2. xmlActive, applied last, makes XML follow visibility. The
// last case starts at quantity 9, but the rules act on the 0 set in the same run.
INSTANTIATE_TEST_SUITE_P(
    Table, QuantityRules,
    ::testing::Values(RuleCase{"nothing ticked", 0, 2, true, true, {}, 2, true, true},
                      RuleCase{"quantity 0: absent, hidden, out of XML", 0, 0, true, true,
                               rules({&BulkTexts::setNo, &BulkTexts::setFalse, &BulkTexts::xmlHowFalse}), 1,
                               false, false},
                      RuleCase{"in stock: status 0, shown, XML since status is now 0", 5, 2, false, false,
                               rules({&BulkTexts::setYes, &BulkTexts::setTrue, &BulkTexts::xmlHowTrue}), 0,
                               true, true},
                      RuleCase{"to order with stock stays in XML", 5, 3, false, false,
                               rules({&BulkTexts::xmlHowTrue}), 3, false, true},
                      RuleCase{"expected is out of XML even with stock", 5, 2, true, true,
                               rules({&BulkTexts::xmlHowFalse}), 2, true, false},
                      RuleCase{"XML follows visibility last", 5, 0, false, false,
                               rules({&BulkTexts::xmlHowTrue, &BulkTexts::xmlActive}), 0, false, false},
                      RuleCase{"the rules see the quantity set in the same run", 9, 0, true, true,
                               quantityZeroThen({&BulkTexts::setNo, &BulkTexts::setFalse}), 1, false, true}));

TEST(BulkChanges, EveryOtherColumnIsSetFromItsBoxAndOnlyWhenTicked)
{
    BulkGoodsRow row = goods(u"1");
    row.code = u"OLD"_s;
    row.providerId = 3;
    // With nothing ticked the row comes back equal, so each column changes only when its box is
    // ticked.
    EXPECT_EQ(applyGoodsChanges(row, optionsOf({}), std::nullopt), row);

    BulkTexts t;
    t.code = true;
    t.codePrefix = u"A"_s;
    t.stepOrder = t.minOrder = t.tax = t.partProc = t.meas = t.status = true;
    t.stepOrderText = u"2"_s;
    t.minOrderText = u"3"_s;
    t.taxText = u"1,5"_s;
    t.partProcText = u"7"_s;
    t.measText = u"шт"_s;
    t.statusValue = 3;
    t.active = t.inXml = t.activeValue = t.inXmlValue = true;
    t.currency = t.currencyProv = t.provider = true;
    t.currencyId = 8;
    t.currencyProvId = 9;
    // providerId 0 means no provider chosen, so the goods keeps provider 3 despite the tick.
    t.providerId = 0; // no provider chosen keeps the goods' provider
    t.apendixType = t.apendix = true;
    t.apendixTypeValue = 1;
    t.xposText = u"10"_s;
    t.yposText = u"20"_s;
    t.wText = u"300"_s;
    t.hText = u""_s;
    t.seoTitle = t.seoAlt = true;
    t.seoTitleText = u"{NAME} купить"_s;
    // The last argument is the code worked out by the caller; with the code ticked it replaces
    // "OLD".
    const BulkGoodsRow after = applyGoodsChanges(row, optionsOf(t), u"A5"_s);
    EXPECT_EQ(after.code, u"A5"_s);
    EXPECT_EQ(after.stepOrder, 2);
    EXPECT_EQ(after.minOrder, 3);
    EXPECT_EQ(after.tax, m(u"1.5"));
    EXPECT_EQ(after.partProc, m(u"7"));
    EXPECT_EQ(after.meas, u"шт"_s);
    EXPECT_EQ(after.status, 3);
    EXPECT_TRUE(after.active && after.inXml);
    EXPECT_EQ(after.priceCurrId, 8);
    // Ticking currency sets both the price's and the sale price's currency, while currencyProv
    // sets the provider price's.
    EXPECT_EQ(after.dpriceCurrId, 8);
    EXPECT_EQ(after.ppriceCurrId, 9);
    EXPECT_EQ(after.providerId, 3);
    EXPECT_EQ(after.apendixType, 1);
    // The empty height text reads as 0.
    EXPECT_EQ((std::array{after.xpos, after.ypos, after.w, after.h}), (std::array{10, 20, 300, 0}));
    EXPECT_EQ(after.seoTitle, u"{NAME} купить"_s);
    // seoAlt is ticked with an empty text, so it is cleared to a null QString.
    EXPECT_EQ(after.seoAlt, QString());
    // The price box is not ticked, so the price is left as it was.
    EXPECT_EQ(after.price, row.price);
}

TEST(BulkChanges, ParameterValuesTakePriceQuantityTaxCurrencyStatusAndTheStatusRules)
{
    BulkTexts t = multiply(u"1,1");
    t.how = t.tax = t.currency = t.setNo = true;
    t.howText = u"0"_s;
    t.taxText = u"2"_s;
    t.currencyId = 6;
    // 10.05 × 1.1 = 11.055 is stored half to even as 11.06, and setNo on the quantity 0 set in
    // this run gives status 1.
    const BulkParamValueRow after = applyParamValueChanges({7, 3, m(u"10.05"), {}, 4, 0, 1}, optionsOf(t));
    EXPECT_EQ(after.price, m(u"11.06")); // 11.055 half to even
    EXPECT_EQ(after.how, 0);
    EXPECT_EQ(after.tax, m(u"2"));
    EXPECT_EQ(after.priceCurrId, 6);
    EXPECT_EQ(after.status, 1);
}

// Validation: the first field that does not read is named, in the fixed order.
struct ValidationCase
{
    const char *what;
    BulkTexts texts;
    const char16_t *error; // nullptr: accepted
};

class Validation : public ::testing::TestWithParam<ValidationCase>
{
};

TEST_P(Validation, NamesTheFirstFieldThatDoesNotRead)
{
    const ValidationCase &c = GetParam();
    const auto read = readBulkOptions(c.texts);
    // A null error means readBulkOptions must accept the texts; otherwise the message must quote
    // the failing field's title.
    if (!c.error) {
        EXPECT_TRUE(std::holds_alternative<BulkOptions>(read)) << c.what;
        return;
    }
    ASSERT_TRUE(std::holds_alternative<QString>(read)) << c.what;
    EXPECT_EQ(std::get<QString>(read),
              u"Неправильное значение в поле \""_s + QString::fromUtf16(c.error) + u'"')
        << c.what;
}

// Runs a setter lambda on a default BulkTexts, so each case names only the fields it changes.
BulkTexts with(std::function<void(BulkTexts &)> set)
{
    BulkTexts t;
    set(t);
    return t;
}

// The cases show the order of checks. The sale text is read before the price, even unticked. A
// sale above 100 % is refused. A sign, letters or a point are refused. The provider multiplier is
// read only under its rule. Integer edits are read only when ticked. 2147483648, one past the
// largest 32-bit signed int, and a width of 40000 are both beyond their columns. Money fields are
// checked before integer ones.
INSTANTIATE_TEST_SUITE_P(
    Table, Validation,
    ::testing::Values(
        ValidationCase{"all empty", {}, nullptr},
        ValidationCase{"sale before price, ticked or not", with([](BulkTexts &t) {
                           t.discPriceText = u"1x"_s;
                           t.priceSet = u"2y"_s;
                       }),
                       u"Объявить распродажу"},
        ValidationCase{"sale of 100,01 %", with([](BulkTexts &t) { t.discPriceText = u"100,01"_s; }),
                       u"Объявить распродажу"},
        ValidationCase{"sale of 100 % is fine", with([](BulkTexts &t) { t.discPriceText = u"100"_s; }),
                       nullptr},
        ValidationCase{"a sign is refused", with([](BulkTexts &t) { t.priceSet = u"-5"_s; }), u"Цена"},
        ValidationCase{"letters in the multiplier", with([](BulkTexts &t) { t.priceMult = u"abc"_s; }),
                       u"Цена"},
        ValidationCase{"a point is no decimal separator", with([](BulkTexts &t) { t.taxText = u"1.5"_s; }),
                       u"Такса"},
        ValidationCase{"affiliate percentage", with([](BulkTexts &t) { t.partProcText = u"abc"_s; }),
                       u"Партнерский процент"},
        ValidationCase{"provider multiplier only under its rule",
                       with([](BulkTexts &t) { t.provPriceMult = u"abc"_s; }), nullptr},
        ValidationCase{"provider multiplier under its rule", with([](BulkTexts &t) {
                           t.priceRule = PriceRule::ProviderMultiply;
                           t.provPriceMult = u"abc"_s;
                       }),
                       u"Цена"},
        ValidationCase{"an unticked integer edit is not read",
                       with([](BulkTexts &t) { t.howText = u"abc"_s; }), nullptr},
        ValidationCase{"a ticked quantity with a sign", with([](BulkTexts &t) {
                           t.how = true;
                           t.howText = u"-1"_s;
                       }),
                       u"Количество"},
        ValidationCase{"a quantity beyond its column", with([](BulkTexts &t) {
                           t.how = true;
                           t.howText = u"2147483648"_s;
                       }),
                       u"Количество"},
        ValidationCase{"the code start", with([](BulkTexts &t) {
                           t.code = true;
                           t.codeStart = u"5a"_s;
                       }),
                       u"Автокодировка"},
        ValidationCase{"the window's width beyond its column", with([](BulkTexts &t) {
                           t.apendix = true;
                           t.wText = u"40000"_s;
                       }),
                       u"Параметры выпадающего окна"},
        ValidationCase{"money before integers", with([](BulkTexts &t) {
                           t.stepOrder = true;
                           t.stepOrderText = u"x"_s;
                           t.partProcText = u"y"_s;
                       }),
                       u"Партнерский процент"}));

// Kits: the components' sale prices, or prices, times their quantities.
class Kits : public ::testing::Test
{
protected:
    // Registers goods by id with a kind, a price and a sale price; these tests give kits kind 2.
    void goods(qint64 id, int kind, const char16_t *price, const char16_t *sale = u"0")
    {
        book.goods.insert(id, {kind, m(price), m(sale)});
    }
    // Appends a component and its quantity to the kit's list.
    void component(qint64 kit, qint64 goodsId, qint64 how) { book.components[kit].append({goodsId, how}); }
    KitBook book;
};

// Components count at their sale price when it is set and at their price otherwise: 2 × 80 + 1 ×
// 50 = 210. The old sale ratio 105 / 200 = 0.525 gives 210 × 0.525 = 110.25.
TEST_F(Kits, SumsSalePricesAndKeepsTheKitsSaleRatio)
{
    goods(1, 2, u"200", u"105");
    goods(2, 0, u"100", u"80");
    goods(3, 0, u"50");
    component(1, 2, 2);
    component(1, 3, 1);
    component(1, 1, 5);  // its own row is left out
    component(1, 99, 1); // a component that no longer exists is skipped
    const QList<KitPrice> done = recalcKit(1, book);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].price, m(u"210"));
    EXPECT_EQ(done[0].discPrice, m(u"110.25"));
}

// Kit 2 is 2 × 10 plus kit 1, which is on the path, at its current 0, so kit 2 costs 20. Kit 1
// then costs 1 × 20, kit 2 having no sale price. Results come inner kit first.
TEST_F(Kits, AnInnerKitIsRecomputedFirstAndACycleEnds)
{
    goods(1, 2, u"0");
    goods(2, 2, u"30");
    goods(3, 0, u"10");
    component(1, 2, 1);
    component(2, 3, 2);
    component(2, 1, 1); // 1 and 2 contain each other
    const QList<KitPrice> done = recalcKit(1, book);
    ASSERT_EQ(done.size(), 2);
    // Kit 2 counts kit 1, which is on the path, at its current price 0.
    EXPECT_EQ(done[0].kitId, 2);
    EXPECT_EQ(done[0].price, m(u"20"));
    EXPECT_EQ(done[1].kitId, 1);
    EXPECT_EQ(done[1].price, m(u"20"));
    // recalcKit also writes the new prices back into book.goods.
    EXPECT_EQ(book.goods[1].price, m(u"20"));
}

// An old price of 0 gives no sale ratio, so the sale price stays 15 while the price becomes 40.
TEST_F(Kits, AKitWhoseOldPriceWasZeroKeepsItsSalePrice)
{
    goods(1, 2, u"0", u"15");
    goods(2, 0, u"40");
    component(1, 2, 1);
    const QList<KitPrice> done = recalcKit(1, book);
    EXPECT_EQ(done.last().price, m(u"40"));
    EXPECT_EQ(done.last().discPrice, m(u"15"));
}

} // namespace

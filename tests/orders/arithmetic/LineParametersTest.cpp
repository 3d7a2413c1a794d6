// A line's parameter values: the stored ModifyCode, the prices rebuilt from the
// goods row and the chosen values, and "Очистить".
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/arithmetic/LineParameters.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::Money;
using namespace orders;

namespace {

TEST(ModifyCodeTest, ChoicesSplitJoinAndReplaceByParameter)
{
    // Only paramId is set on these terms; modifierLinesOf uses it to pair each value id with its
    // parameter.
    QHash<qint64, ParamValueTerms> values;
    values[12].paramId = 3;
    values[15].paramId = 4;
    values[13].paramId = 3;
    // The code is split on "I". "x" and 99, which has no entry in the hash, still take a slot as
    // an empty ModifierLine, so positions match the code's tokens.
    QList<ModifierLine> lines = modifierLinesOf(u"12IxI15I99"_s, values);
    EXPECT_EQ(lines, (QList<ModifierLine>{{3, 12}, {}, {4, 15}, {}}));
    // Joining drops the empty lines, so the code read back is shorter than the one given.
    EXPECT_EQ(modifyCodeOf(lines), u"12I15"_s);
    // Non-numeric tokens are skipped, and unlike modifierLinesOf this needs no terms.
    EXPECT_EQ(modifyCodeValueIds(u"12IxI15"_s), (QList<qint64>{12, 15}));
    EXPECT_TRUE(modifierLinesOf(QString(), values).isEmpty());

    // A second value of parameter 3 replaces the first; parameter 5 is appended.
    lines = withModifier(lines, 3, 13);
    // The earlier call replaced parameter 3's line in place (12 became 13, still first), and this
    // one appends parameter 5 at the end. Empty lines are kept, which is why lines.at(1) is still
    // empty.
    lines = withModifier(lines, 5, 20);
    EXPECT_EQ(modifyCodeOf(lines), u"13I15I20"_s);
    EXPECT_EQ(modifyCodeOf(withModifier({}, 4, 15)), u"15"_s);
    // A filled line reads as "paramId=valueId"; an empty one gives a null string.
    EXPECT_EQ(modifierLineText(lines.first()), u"3=13"_s);
    EXPECT_EQ(modifierLineText(lines.at(1)), QString());
}

class LineParametersTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Each seeded table is emptied first, so no row of the new shop can add terms to the sums
        // worked in the cases.
        for (const QString &table : {u"currency"_s, u"store"_s, u"provider"_s, u"param"_s, u"param_value"_s,
                                     u"store_add"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        // Currency 2 multiplies by 30; currency 3, with division set, divides by 3.
        ASSERT_TRUE(exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES "
                             u"(2, 'USD', 30, 0), (3, 'X', 3, 1)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO provider (id, name) VALUES (8, 'Склад')"_s));
        // Goods 1 is on sale, 100 down to 80 (20 %), with supplier price 2 in currency 2. Goods 2
        // has no sale price and a provider id that has no provider row.
        ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, price, disc_price, tax, status, how, provider_id, "
                             u"prov_price, pprice_curr_id) VALUES "
                             u"(1, 'A-1', 'Куртка', 100, 80, 1.5, 0, 6, 8, 2, 2), "
                             u"(2, 'B-2', 'Шапка', 99.99, 0, 0, 1, 0, 9, 0, 0)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, phis_type) VALUES (1, 'Размер', 0), (2, 'Цвет', 1), "
                             u"(3, 'Упаковка', 1), (4, 'Гравировка', 1)"_s));
        // Value 51 points at parameter 77, which has no param row.
        ASSERT_TRUE(exec(db, u"INSERT INTO param_value (id, param_id, name, proc, suma, suma_curr_id, tax) VALUES "
                             u"(11, 1, 'XL', 10, 5, 0, 0.5), (12, 1, 'XXL', 0, 0, 0, 0), "
                             u"(21, 2, 'Красный', 10, 0, 0, 0.1), (22, 2, 'Синий', 0, 1, 3, 0), "
                             u"(31, 3, 'Подарочная', 50, 50, 0, 9), (41, 4, 'Имя', 10, 0, 0, 0), "
                             u"(51, 77, 'Без параметра', 10, 10, 0, 0)"_s));
        // Goods 1 has personal rows for value 12 (own price in currency 2, code, status, tax and
        // stock) and for value 31 (price 7, tax 0.4). The row for goods 3 must not reach goods 1
        // or 2.
        ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, price, price_curr_id, code, status, "
                             u"tax, how) VALUES (1, 12, 10, 2, 'A-1-XXL', 3, 2.25, 4), (1, 31, 7, 0, '', 0, 0.4, 0), "
                             u"(3, 11, 1, 0, 'other goods', 2, 0, 0)"_s));
        // Read after the currency rows are in place, so convert holds the rates seeded above.
        convert = readCurrencyConversion(db);
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // Gathers the terms of every value in the code plus the base value, personal rows of this
    // goods included, then rebuilds from the goods row. A baseValueId of 0 is passed along as
    // well.
    RebuiltLinePrices rebuilt(qint64 storeId, qint64 baseValueId, const QString &modifyCode)
    {
        QList<qint64> ids = modifyCodeValueIds(modifyCode);
        ids.append(baseValueId);
        const auto values = readParamValueTerms(db, storeId, ids);
        return rebuildLinePrices(readGoodsPriceRow(db, storeId), baseValueId, modifierLinesOf(modifyCode, values),
                                 values, convert);
    }

    QSqlDatabase db;
    CurrencyConversion convert;
};

TEST_F(LineParametersTest, PricesAreRebuiltFromTheGoodsAndTheChosenValues)
{
    struct Case
    {
        const char *what;
        qint64 storeId;
        qint64 baseValueId;
        QString modifyCode;
        const char *price, *newPrice, *tax;
        QString paramText;
    };
    // Tax is the goods' tax plus each value's: 1.5 + 0.5 = 2, then + 0.1 = 2.1. When the base
    // value has a personal row, its 2.25 replaces the goods' 1.5, and value 31's personal 0.4
    // replaces its 9, giving 2.25 + 0 + 0.4 = 2.65.
    const Case cases[] = {
        // discount 100 - 80 x 100 / 100 = 20 %; F = 100 x 110 % + 5 = 115; 115 less 20 %
        {"base value without a personal row", 1, 11, {}, "115", "92", "2", u"Размер: XL; "_s},
        // + 10 % of 115 = 11.50 to the base price, 11.50 less 20 % = 9.20 to the selling price
        {"one modifier", 1, 11, u"21"_s, "126.5", "101.2", "2.1", u"Размер: XL; Цвет: Красный; "_s},
        // each modifier's percent is of F, not of the running total
        {"two modifiers", 1, 11, u"21I41"_s, "138", "110.4", "2.1", u"Размер: XL; Цвет: Красный; Гравировка: Имя; "_s},
        // personal row: F = 10 x 30 = 300, less 20 % = 240; modifiers 1 / 3 =
        // 0.3333 and the personal 7: M = 7.3333, less 20 % = 5.86664 -> 5.8666 -> 5.87
        {"personal rows", 1, 12, u"22I31"_s, "307.33", "245.87", "2.65",
         u"Размер: XXL; Цвет: Синий; Упаковка: Подарочная; "_s},
        // no sale: 10 % of 99.99 = 9.999 -> 10.00
        {"modifier without a base value", 2, 0, u"21"_s, "109.99", "109.99", "0.1", u"Цвет: Красный; "_s},
        // a value without its parameter, and one without a row, add nothing;
        // the personal row of another goods is not this goods'
        {"missing rows", 2, 11, u"51I999"_s, "114.99", "114.99", "0.5", u"Размер: XL; "_s},
        // no goods row: everything starts at 0
        {"missing goods", 999, 11, {}, "5", "5", "0.5", u"Размер: XL; "_s},
    };
    for (const Case &c : cases) {
        const RebuiltLinePrices r = rebuilt(c.storeId, c.baseValueId, c.modifyCode);
        EXPECT_EQ(r.price.toXmlText(), QLatin1String(c.price)) << c.what;
        EXPECT_EQ(r.newPrice.toXmlText(), QLatin1String(c.newPrice)) << c.what;
        EXPECT_EQ(r.tax.toXmlText(), QLatin1String(c.tax)) << c.what;
        EXPECT_EQ(r.paramText, c.paramText) << c.what;
    }
    // A base value with a personal row takes that row's code and status; without one, code stays
    // empty.
    const RebuiltLinePrices personal = rebuilt(1, 12, {});
    EXPECT_EQ(personal.code, u"A-1-XXL"_s);
    EXPECT_EQ(personal.status, 3);
    EXPECT_FALSE(rebuilt(1, 11, {}).code);
}

TEST_F(LineParametersTest, ClearingGoesBackToTheGoodsRow)
{
    // Clearing takes code, status, tax and price straight from goods 1, with its sale price 80 as
    // newPrice.
    const ClearedLinePrices sale = clearedLinePrices(readGoodsPriceRow(db, 1), convert);
    EXPECT_EQ(sale.code, u"A-1"_s);
    EXPECT_EQ(sale.status, 0);
    EXPECT_EQ(sale.tax.toXmlText(), u"1.5"_s);
    EXPECT_EQ(sale.price.toXmlText(), u"100"_s);
    EXPECT_EQ(sale.newPrice.toXmlText(), u"80"_s);
    // Goods 2 has no sale price, so the cleared newPrice is the full price.
    EXPECT_EQ(clearedLinePrices(readGoodsPriceRow(db, 2), convert).newPrice.toXmlText(), u"99.99"_s);
    // With no goods row the code is empty and the prices are zero.
    const ClearedLinePrices missing = clearedLinePrices(readGoodsPriceRow(db, 999), convert);
    EXPECT_FALSE(missing.code);
    EXPECT_EQ(missing.newPrice, Money());

    // The goods row as the line editor reads it, with its supplier.
    const auto goods = readGoodsPriceRow(db, 1);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->providerName, u"Склад"_s);
    EXPECT_EQ(goods->how, 6);
    // Supplier price 2 in currency 2 converts to 2 × 30 = 60.
    EXPECT_EQ(newLinePrices(*goods, convert).provPrice.toXmlText(), u"60"_s);
    // Provider 9 has no row, so the goods row is still read but the name is empty.
    EXPECT_EQ(readGoodsPriceRow(db, 2)->providerName, QString());
}

TEST_F(LineParametersTest, ALinesStockIsItsPersonalRowsOrTheGoods)
{
    // With the flag set and a personal row, the stock is that row's how (4). With the flag
    // cleared, it is the goods' how (6).
    EXPECT_EQ(readLineStock(db, 1, true, 12), 4);
    EXPECT_EQ(readLineStock(db, 1, false, 12), 6);
    // With the flag set but no personal row for value 11 on goods 1, the stock is 0, not the
    // goods' 6.
    EXPECT_EQ(readLineStock(db, 1, true, 11), 0);
    EXPECT_EQ(readLineStock(db, 999, false, 0), 0);
}

} // namespace

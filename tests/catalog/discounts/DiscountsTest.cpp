// The discount panel's stored values, the card's discount texts and tree, and
// the buyer categories.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/discounts/Discounts.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;

namespace {

// Three texts typed into the panel, the from_how, proc and suma values discountPanelValues must
// store for them, and the text discountAmountText must show for the stored proc.
struct PanelCase
{
    const char16_t *fromHow, *proc, *suma;
    int storedFromHow;
    double storedProc, storedSuma;
    const char16_t *shownProc;
};

class DiscountPanelTest : public testing::TestWithParam<PanelCase>
{
};

TEST_P(DiscountPanelTest, TextsThatAreNoNumbersStoreTheDefaults)
{
    const PanelCase &c = GetParam();
    catalog::DiscountPanel panel;
    panel.fromHow = QString::fromUtf16(c.fromHow);
    panel.proc = QString::fromUtf16(c.proc);
    panel.suma = QString::fromUtf16(c.suma);
    const QVariantMap values = catalog::discountPanelValues(panel, true);
    EXPECT_EQ(values.value(u"from_how"_s).toInt(), c.storedFromHow);
    EXPECT_DOUBLE_EQ(values.value(u"proc"_s).toDouble(), c.storedProc);
    EXPECT_DOUBLE_EQ(values.value(u"suma"_s).toDouble(), c.storedSuma);
    EXPECT_EQ(catalog::discountAmountText(values.value(u"proc"_s)), QString::fromUtf16(c.shownProc));
}

// The rows show how input is read. A comma decimal and space grouping are accepted, and suma is
// rounded to two places ("1 234,567" gives 1234.57). A point decimal ("12.5") or letters give 0. A
// non-number or empty quantity gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, DiscountPanelTest,
                         testing::Values(PanelCase{u"10", u"abc", u"x", 10, 0, 0, u"0,00"},
                                         PanelCase{u"x", u"5,5", u"1 234,567", 1, 5.5, 1234.57, u"5,50"},
                                         PanelCase{u"", u"12.5", u"-3", 1, 0, -3, u"0,00"}));

// With false, the currency key is left out of the map, so the stored currency is not overwritten;
// with true, it is written.
TEST(DiscountPanel, TheCurrencyIsKeptWhenTheShopHasNone)
{
    catalog::DiscountPanel panel;
    panel.sumaCurrId = 3;
    EXPECT_FALSE(catalog::discountPanelValues(panel, false).contains(u"suma_curr_id"_s));
    EXPECT_EQ(catalog::discountPanelValues(panel, true).value(u"suma_curr_id"_s).toLongLong(), 3);
}

// 7.5 becomes 8 and 6.5 becomes 6, since halves go to the even neighbour; 7.49 and 100.51 round to
// the nearest whole number as usual.
TEST(DiscountItemText, WholeNumbersRoundHalfToEven)
{
    EXPECT_EQ(catalog::discountItemText(u"Опт"_s, 10, 5, 0), u"Опт (от 10: 5%; 0)"_s);
    EXPECT_EQ(catalog::discountItemText(u"Опт"_s, 1, 7.5, 6.5), u"Опт (от 1: 8%; 6)"_s);
    EXPECT_EQ(catalog::discountItemText(u"Опт"_s, 1, 7.49, 100.51), u"Опт (от 1: 7%; 101)"_s);
}

class GoodsDiscountsTest : public ShopDbTest
{
protected:
    // Goods 7 holds discount 3 and goods 8 holds discount 2, so one goods' assignments can be told
    // apart from another's.
    void SetUp() override
    {
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"DELETE FROM discount"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO discount (id, name, tlevel, absindex, isfolder, from_how, proc, suma) "
                             u"VALUES (1, 'Опт', 0, 0, 1, 1, 0, 0), (2, 'От 10', 1, 1, 0, 10, 5, 0), "
                             u"(3, 'От 20', 1, 2, 0, 20, 7.5, 100)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO store_disc (store_id, disc_id) VALUES (7, 3), (8, 2)"_s));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(GoodsDiscountsTest, TheTreeShowsTheGoodsOwnAssignments)
{
    const QList<catalog::GoodsDiscountRow> rows = catalog::goodsDiscountRows(db, 7);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text, u"Опт"_s);
    EXPECT_EQ(rows[1].text, u"От 10 (от 10: 5%; 0)"_s);
    // The 7.5 % shows as 8 through the half-to-even rounding, and 100 is the sum.
    EXPECT_EQ(rows[2].text, u"От 20 (от 20: 8%; 100)"_s);
    EXPECT_FALSE(rows[1].assigned);
    EXPECT_TRUE(rows[2].assigned);
}

TEST_F(GoodsDiscountsTest, SwitchingIsPerGoodsAndNeverOnAFolder)
{
    // Discount 1 is the folder, so it is refused. Unassigning 3 from goods 7 must leave 8's own
    // row 8:2 in place.
    EXPECT_FALSE(catalog::setGoodsDiscount(db, 7, 1, true));
    EXPECT_TRUE(catalog::setGoodsDiscount(db, 7, 2, true));
    EXPECT_TRUE(catalog::setGoodsDiscount(db, 7, 2, true)); // twice: still one row
    EXPECT_TRUE(catalog::setGoodsDiscount(db, 7, 3, false));
    EXPECT_THAT(column(db, u"SELECT store_id || ':' || disc_id FROM store_disc ORDER BY 1"_s),
                ElementsAre(u"7:2"_s, u"8:2"_s));
}

TEST_F(GoodsDiscountsTest, CategoriesAreAddedInOrderAndDeletedTogether)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM category"_s));
    // An empty name still gets its own row and position, so renaming b puts "Дилеры" between the
    // other two.
    const qint64 a = catalog::addCategory(db, u"Оптовики"_s);
    const qint64 b = catalog::addCategory(db, QString());
    const qint64 c = catalog::addCategory(db, u"VIP"_s);
    catalog::renameCategory(db, b, u"Дилеры"_s);
    EXPECT_THAT(column(db, u"SELECT name FROM category ORDER BY pos"_s),
                ElementsAre(u"Оптовики"_s, u"Дилеры"_s, u"VIP"_s));
    // An empty id list deletes nothing and reports 0.
    EXPECT_EQ(catalog::deleteCategories(db, {}), 0);
    EXPECT_EQ(catalog::deleteCategories(db, {a, c}), 2);
    EXPECT_THAT(column(db, u"SELECT name FROM category"_s), ElementsAre(u"Дилеры"_s));
}

} // namespace

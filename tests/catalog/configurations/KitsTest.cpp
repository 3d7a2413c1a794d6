// The kit components: adding picks without letting a kit contain itself,
// quantities and the total.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/configurations/Kits.h"


#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

// Every test starts with no kit components and goods 1 to 8, whose names appear in the refusal
// lists below.
class KitsTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        goodstest::GoodsDbTest::SetUp();
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM store_comp"_s));
        for (int id = 1; id <= 8; ++id)
            goods(id, u"A%1"_s.arg(id));
    }
    // pos is one past the current row count, so rows keep the order they were added in as long as
    // none is deleted.
    void component(qint64 kit, qint64 part, int how = 1)
    {
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) "
                                     u"VALUES (?, ?, ?, (SELECT COUNT(*) FROM store_comp) + 1)"_s,
                                 {kit, part, how}));
    }
    // Lists a kit's parts in pos order, so the checks also prove where each part sits.
    QList<qint64> components(qint64 kit)
    {
        return integers(u"SELECT inc_store_id FROM store_comp WHERE base_store_id = ? ORDER BY pos"_s, {kit});
    }
};

TEST_F(KitsTest, SelfDirectAndDeepCyclesAreRefusedWhileTheRestIsAdded)
{
    // 1 holds 2, 2 holds 3 (so 3 is in 1 at depth two); 5 is a plain goods.
    component(1, 2);
    component(2, 3);
    // Kit 3 picks itself, 2 (holds 3 directly), 1 (holds 3 through 2) and 5.
    const catalog::KitAddResult result = catalog::addKitComponents(db, 3, {3, 5, 2, 1}, 2);
    EXPECT_EQ(result.added, 1);
    EXPECT_THAT(components(3), ElementsAre(5));
    // Refused names come in the order they were picked.
    EXPECT_THAT(result.refusedNames, ElementsAre(u"Товар A3"_s, u"Товар A2"_s, u"Товар A1"_s));
    // Several names give the plural sentence, one name the singular.
    EXPECT_EQ(catalog::kitRefusalWarning(result.refusedNames),
              u"Товары \"Товар A3\", \"Товар A2\", \"Товар A1\" не могут входить в собственный комплект"_s);
    EXPECT_EQ(catalog::kitRefusalWarning({u"X"_s}), u"Товар \"X\" не может входить в собственный комплект"_s);
    // The added row takes its quantity from the last argument.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT how FROM store_comp WHERE base_store_id = 3"_s).toInt(), 2);
}

TEST_F(KitsTest, AnExistingComponentKeepsItsQuantityAndPlace)
{
    component(1, 4, 3);
    // Goods 4 is already a component: it keeps quantity 3 and its place, while 6 is appended with
    // quantity 5.
    const catalog::KitAddResult result = catalog::addKitComponents(db, 1, {4, 6}, 5);
    EXPECT_EQ(result.added, 1);
    EXPECT_THAT(components(1), ElementsAre(4, 6));
    EXPECT_THAT(integers(u"SELECT how FROM store_comp WHERE base_store_id = 1 ORDER BY pos"_s), ElementsAre(3, 5));
}

TEST_F(KitsTest, AStoredCycleDoesNotHangTheCheck)
{
    // An import wrote 1 -> 2 -> 1; kit 7 holds 1. A walk that followed the
    // cycle would never return (the suite's time-out ends it).
    component(1, 2);
    component(2, 1);
    component(7, 1);
    // The result holds 1 itself and every kit that reaches it through the stored cycle, and the
    // walk must end.
    EXPECT_THAT(catalog::kitsContaining(db, 1), testing::UnorderedElementsAre(1, 2, 7));
    // 7 holds 1, so it is refused; 8 goes in after the existing 2.
    const catalog::KitAddResult result = catalog::addKitComponents(db, 1, {7, 8}, 1);
    EXPECT_THAT(result.refusedNames, ElementsAre(u"Товар A7"_s));
    EXPECT_THAT(components(1), ElementsAre(2, 8));
}

TEST_F(KitsTest, QuantityStepsNeverGoBelowOne)
{
    component(1, 2, 2);
    // Quantity 2 drops to 1 and stays 1 on a further step; a step on a missing pair returns 0.
    EXPECT_EQ(catalog::changeComponentQuantity(db, 1, 2, -1), 1);
    EXPECT_EQ(catalog::changeComponentQuantity(db, 1, 2, -1), 1);
    EXPECT_EQ(catalog::changeComponentQuantity(db, 1, 2, +1), 2);
    EXPECT_EQ(catalog::changeComponentQuantity(db, 1, 5, +1), 0); // not a component
}

TEST_F(KitsTest, AMixedCurrencyTotalIsThePlainSum)
{
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET price = 10.1, price_curr_id = 1 WHERE id = 2"_s));
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET price = 0.7, price_curr_id = 2 WHERE id = 3"_s));
    component(1, 2, 3);
    component(1, 3, 1);
    // Currencies are ignored: 10.1 × 3 + 0.7 × 1 = 30.3 + 0.7 = 31, shown with a decimal comma.
    EXPECT_EQ(catalog::kitTotal(db, 1).toLocaleText(2), u"31,00"_s);
    // Both components are removed, so the total falls to zero.
    EXPECT_EQ(catalog::removeKitComponents(db, 1, {2, 3}), 2);
    EXPECT_EQ(catalog::kitTotal(db, 1).toLocaleText(2), u"0,00"_s);
}

} // namespace

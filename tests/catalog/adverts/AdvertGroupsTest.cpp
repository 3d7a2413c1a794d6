// The advert groups' goods, the goods page placements and the placement
// dialog's key choice.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/adverts/AdvertGroups.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

// Fixture on the goods database: it clears the three advert tables, adds groups 1 "Хиты" and 2
// "Новинки" and folder 3, and adds goods 1 to 5 through the base fixture's goods helper.
class AdvertGroupsTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        goodstest::GoodsDbTest::SetUp();
        for (const char *table : {"advert", "adv_store", "store_adv"})
            ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO advert (id, name, isfolder) VALUES (1, 'Хиты', 0), "
                                     u"(2, 'Новинки', 0), (3, 'Папка', 1)"_s));
        for (int id = 1; id <= 5; ++id)
            goods(id, u"A%1"_s.arg(id));
    }
};

TEST_F(AdvertGroupsTest, AddingSkipsGoodsTheGroupHoldsAndKeepsThePickOrder)
{
    // Group 1 starts out holding goods 3, so the next add receives one id the group already has.
    ASSERT_EQ(catalog::addGoodsToAdvert(db, 1, {3}), 1);
    // The adv_store_pos counter grows by one per inserted row, and the new rows take pos before +
    // 1 and before + 2 in pick order: 5, then 1.
    const qint64 before = counter("adv_store_pos");
    // 3 is there already, 5 is picked twice.
    EXPECT_EQ(catalog::addGoodsToAdvert(db, 1, {5, 3, 1, 5}), 2);
    // advertGoodsSql lists the group's goods by pos: 3 first, then 5 and 1 in the order they were
    // picked.
    EXPECT_THAT(dbtest::column(db, catalog::advertGoodsSql(), {1}), ElementsAre(3, 5, 1));
    EXPECT_EQ(counter("adv_store_pos"), before + 2);
    EXPECT_THAT(integers(u"SELECT pos FROM adv_store WHERE adv_id = 1 AND store_id IN (5, 1) ORDER BY pos"_s),
                ElementsAre(before + 1, before + 2));
    // Goods 4 is not in the group, so only 3 and 1 are removed and the count is 2.
    EXPECT_EQ(catalog::removeGoodsFromAdvert(db, 1, {3, 1, 4}), 2);
    EXPECT_THAT(dbtest::column(db, catalog::advertGoodsSql(), {1}), ElementsAre(5));
}

TEST(AdvertGoodsDrop, OnlyAnotherGroupTakesDraggedGoods)
{
    const catalog::AdvertGoodsDrag drag{1, {10, 11}};
    EXPECT_TRUE(catalog::acceptsGoodsDrop(drag, 2, false));
    EXPECT_FALSE(catalog::acceptsGoodsDrop(drag, 1, false)); // the source
    EXPECT_FALSE(catalog::acceptsGoodsDrop(drag, 3, true));  // a folder
    // A drag that carries no goods is refused, even onto another group.
    EXPECT_FALSE(catalog::acceptsGoodsDrop({1, {}}, 2, false));
}

TEST_F(AdvertGroupsTest, GoodsPagePlacementsCountTheGroupsGoods)
{
    // Group 1 gets three goods, so its placement's how column reads 3 while group 2's reads 0.
    catalog::addGoodsToAdvert(db, 1, {1, 2, 3});
    core::AdvertAssignment p;
    p.advertId = 1;
    p.newName = u"Смотрите также"_s;
    p.placeCode = u"bottom"_s;
    p.columns = 3;
    EXPECT_TRUE(catalog::addGoodsAdvert(db, 4, p));
    p.advertId = 2;
    EXPECT_TRUE(catalog::addGoodsAdvert(db, 4, p));
    p.newName = u"Другое"_s;
    // Adding a placement for a group the goods already shows returns false and keeps the first
    // title, as the next check confirms.
    EXPECT_FALSE(catalog::addGoodsAdvert(db, 4, p)); // the goods has the group: unchanged
    // goodsAdvertsSql is wrapped as a subquery so that only its how column is read, in the order
    // it lists the placements.
    EXPECT_THAT(dbtest::column(db, u"SELECT how FROM ("_s + catalog::goodsAdvertsSql() + u')', {4}), ElementsAre(3, 0));
    EXPECT_EQ(catalog::readGoodsAdvert(db, 4, 2).newName, u"Смотрите также"_s);
    // editGoodsAdvert rewrites the existing placement of group 2; once the placements are removed
    // it finds no row and returns false.
    EXPECT_TRUE(catalog::editGoodsAdvert(db, 4, p));
    EXPECT_EQ(catalog::readGoodsAdvert(db, 4, 2).newName, u"Другое"_s);
    EXPECT_EQ(catalog::removeGoodsAdverts(db, 4, {1, 2}), 2);
    EXPECT_FALSE(catalog::editGoodsAdvert(db, 4, p));
}

TEST(PlacementKeys, TheDialogChoosesAndReturnsKeys)
{
    const QList<catalog::CodedEntry> places{{u"left"_s, u"Слева"_s}, {u"bottom"_s, u"Внизу"_s}};
    // An empty stored key opens on the first entry, while a key that is not in the list gives -1.
    EXPECT_EQ(catalog::openingIndex(places, {}), 0);
    EXPECT_EQ(catalog::openingIndex(places, u"bottom"_s), 1);
    EXPECT_EQ(catalog::openingIndex(places, u"gone"_s), -1); // stored key missing: nothing selected
    EXPECT_EQ(catalog::openingIndex({}, u"left"_s), -1);
    EXPECT_EQ(catalog::keyAtOk(places, 1, u"x"_s), u"bottom"_s);
    // With index -1, keyAtOk takes the first entry's key when the list has one, and otherwise
    // returns the caller's key.
    EXPECT_EQ(catalog::keyAtOk(places, -1, u"gone"_s), u"left"_s); // saved with the first key
    EXPECT_EQ(catalog::keyAtOk({}, -1, u"kept"_s), u"kept"_s);     // no list: the caller's key stays
    // titleAfterPick keeps a title the user typed and otherwise takes the picked group's name.
    EXPECT_EQ(catalog::titleAfterPick({}, u"Хиты"_s), u"Хиты"_s);
    EXPECT_EQ(catalog::titleAfterPick(u"Своё"_s, u"Хиты"_s), u"Своё"_s);
}

} // namespace

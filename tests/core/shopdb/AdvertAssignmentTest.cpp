// Placing an advert group on goods: rows already in the group are edited,
// the others appended after the group's last position.
#include "core/shopdb/AdvertAssignment.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to ShopDbTest; the shared shop setup and teardown come from the base fixture.
class AdvertAssignmentTest : public dbtest::ShopDbTest
{
};

TEST_F(AdvertAssignmentTest, EditsTheGoodsAlreadyInTheGroupAndAppendsTheOthers)
{
    QSqlDatabase db = openNewShop();
    // Goods 102 is already in group 5 at position 40. The store_adv_pos counter is set to 70.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store_adv (store_id, adv_id, new_name, col_num, iscompare, pos) "
                                 u"VALUES (102, 5, 'старое', 3, 0, 40)"_s));
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE \"values\" SET key_value = '70' WHERE key_name = 'store_adv_pos'"_s));
    core::AdvertAssignment assignment;
    assignment.advertId = 5;
    assignment.newName = u"Акция"_s;
    assignment.placeCode = u"left"_s;
    assignment.dirName = u"adv1"_s;
    assignment.columns = 2;
    assignment.compare = true;
    core::assignAdvertToGoods(db, {101, 102, 103}, assignment);

    // Goods 102 keeps its position 40 but takes every new field. Goods 101 and 103 take counter
    // values 71 and 72 in the order they were given.
    EXPECT_EQ(dbtest::column(db, u"SELECT store_id || ':' || pos || ':' || new_name || ':' || place_code || ':' || "
                                 u"dir_name || ':' || col_num || ':' || iscompare FROM store_adv ORDER BY store_id"_s),
              (QVariantList{u"101:71:Акция:left:adv1:2:1"_s, u"102:40:Акция:left:adv1:2:1"_s,
                            u"103:72:Акция:left:adv1:2:1"_s}));
    // An empty goods list inserts and edits nothing, so the table still holds 3 rows.
    core::assignAdvertToGoods(db, {}, assignment);
    EXPECT_EQ(dbtest::rowCount(db, u"store_adv"_s), 3);
    // The handle is dropped before the fixture's teardown so the connection is no longer held
    // open.
    db = QSqlDatabase();
}

} // namespace

// The rows behind the links, read from a real shop.
#include "core/htmltext/LinkAddresses.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::htmltext;

class LinkRowsTest : public dbtest::ShopDbTest
{
};

// A goods row whose window geometry was never set gives numbers, not empty
// arguments that would break the script call on the site.
TEST_F(LinkRowsTest, RowsAreReadWithTheirGeometryAsNumbers)
{
    QSqlDatabase db = openNewShop();
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, name, seo_psu) VALUES (15, 'Стол', '')"_s));
    ASSERT_TRUE(dbtest::exec(
        db, u"INSERT INTO store (id, name, xpos, ypos, w, h) VALUES (16, 'Стул', 10, 20, 500, 400)"_s));
    ASSERT_TRUE(dbtest::exec(
        db, u"INSERT INTO topic (id, name, istype, seo_psu) VALUES (12, 'Главная', 3, 'main')"_s));

    const auto bare = readGoodsLinkRow(db, 15);
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(goodsDescriptionLink(*bare, false, {}), u"javascript: ShowApendix(15, 0, 0, 0, 0)"_s);
    const auto placed = readGoodsLinkRow(db, 16);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(goodsDescriptionLink(*placed, false, {}), u"javascript: ShowApendix(16, 10, 20, 500, 400)"_s);
    EXPECT_FALSE(readGoodsLinkRow(db, 99).has_value());

    const auto front = readSectionLinkRow(db, 12);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(sectionLink(*front, u"."_s), u"./"_s);
    EXPECT_FALSE(readSectionLinkRow(db, 99).has_value());
}

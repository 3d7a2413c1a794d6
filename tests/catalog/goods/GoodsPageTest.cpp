// The goods page's addresses, its selection keys and the index its goods query needs.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/goods/GoodsPage.h"
#include "catalog/goods/GoodsQuery.h"
#include "core/shopdb/ShopDatabase.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::GoodsMark;

TEST(GoodsPageAddresses, ShopAddressGetsOneSlashAndSeoNamesWin)
{
    const struct
    {
        QString shop;
        QString seo;
        QString section;
        QString goods;
    } cases[] = {
        {u"http://shop.example"_s,
         {},
         u"http://shop.example/dir.php?id=7"_s,
         u"http://shop.example/goods.php?id=40"_s},
        {u"http://shop.example/"_s,
         {},
         u"http://shop.example/dir.php?id=7"_s,
         u"http://shop.example/goods.php?id=40"_s},
        {u"http://shop.example/"_s, u"tv-set"_s, u"http://shop.example/dir_tv-set.htm"_s,
         u"http://shop.example/goods_tv-set.htm"_s},
        // No address yet: the page's name after the one "/".
        {QString(), {}, u"/dir.php?id=7"_s, u"/goods.php?id=40"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shop.toStdString() + " " + c.seo.toStdString());
        EXPECT_EQ(catalog::sectionAddress(c.shop, 7, c.seo), c.section);
        EXPECT_EQ(catalog::goodsAddress(c.shop, 40, c.seo), c.goods);
    }
}

namespace {

class GoodsPageTest : public goodstest::GoodsDbTest
{
};

} // namespace

TEST_F(GoodsPageTest, SelectionKeysPickTheMatchingGoodsOfTheSectionInItsOrder)
{
    // Goods id = 10 * status + n; goods 31 has no stock. Goods 12 (status 1)
    // stands only in another section.
    for (qint64 id : {1, 2, 11, 12, 21, 31}) {
        goods(id, QString::number(id));
        ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET status = ?, how = ? WHERE id = ?"_s,
                                 {id / 10, id == 31 ? 0 : 3, id}));
    }
    place(1, 2, 1);
    place(1, 31, 2);
    place(1, 1, 3);
    place(1, 21, 4);
    place(1, 11, 5);
    place(2, 12, 6);

    EXPECT_EQ(catalog::markedGoods(db, 1, GoodsMark::InStock), (QList<qint64>{2, 1}));
    EXPECT_EQ(catalog::markedGoods(db, 1, GoodsMark::Absent), (QList<qint64>{11}));
    EXPECT_EQ(catalog::markedGoods(db, 1, GoodsMark::Expected), (QList<qint64>{21}));
    EXPECT_EQ(catalog::markedGoods(db, 1, GoodsMark::OnOrder), (QList<qint64>{31}));
    EXPECT_EQ(catalog::markedGoods(db, 1, GoodsMark::NoQuantity), (QList<qint64>{31}));
    EXPECT_TRUE(catalog::markedGoods(db, 2, GoodsMark::InStock).isEmpty());
    EXPECT_EQ(catalog::allGoodsCount(db), 6);
}

TEST_F(GoodsPageTest, TheSectionQueryReadsPlacementsInOrderThroughTheIndexAlsoInOlderShops)
{
    // What the grid lists (its keys, from the placements) and what it lists
    // the rows with (an export), in the section's order.
    const core::db::GridOrder order = catalog::goodsInSectionOrder();
    auto plans = [&] {
        core::db::SqlGridModel model;
        model.setQuery(db, catalog::goodsInSectionSql(), {1}, u"id"_s, order);
        const QString keys = u"SELECT id FROM (%1) ORDER BY %2, id"_s.arg(order.keysSql, order.fields.join(u", "_s));
        return std::vector{dbtest::queryPlan(db, keys, {1}), dbtest::queryPlan(db, model.listedSql(), model.listedValues())};
    };
    using ::testing::HasSubstr;
    using ::testing::Not;
    for (const std::string &steps : plans()) {
        EXPECT_THAT(steps, HasSubstr("topic_store_topic_pos"));
        EXPECT_THAT(steps, Not(HasSubstr("TEMP B-TREE FOR ORDER BY"))) << "only ties of a position are sorted";
    }

    // A shop made before the index existed gets it when its tables are checked at opening.
    ASSERT_TRUE(dbtest::exec(db, u"DROP INDEX topic_store_topic_pos"_s));
    for (const std::string &steps : plans())
        EXPECT_THAT(steps, HasSubstr("TEMP B-TREE FOR ORDER BY"));
    core::db::createMissingTables(db);
    for (const std::string &steps : plans())
        EXPECT_THAT(steps, HasSubstr("topic_store_topic_pos"));
}

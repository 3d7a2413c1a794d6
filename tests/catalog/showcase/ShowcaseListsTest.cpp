// The showcase lists and the best-sellers request, as logic over a fixture shop.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/showcase/HitGoods.h"
#include "catalog/showcase/ShowcaseLists.h"
#include "core/base/ProgramIni.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;

namespace {

class ShowcaseListsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        // The store is reduced to goods 3, 5, 7 and 9, which the lists below refer to.
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
        for (const int goods : {3, 5, 7, 9})
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name) VALUES (?, ?, 'g')"_s,
                             {goods, u"A%1"_s.arg(goods)}));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Runs the list's own SQL and takes the first column as the id, in the order the list shows.
    QList<qint64> listed(catalog::ShowcaseList list)
    {
        QList<qint64> ids;
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(catalog::showcaseListSql(list)));
        while (query.next())
            ids.append(query.value(0).toLongLong());
        return ids;
    }

    QString shop;
    QSqlDatabase db;
};

TEST_F(ShowcaseListsTest, AddingGoodsAlreadyListedKeepsTheirRowsAndPositions)
{
    using catalog::ShowcaseList;
    // Returns how many goods were newly added: 2 here, then 1 below, because 3 and 7 are present
    // and 9 twice counts once.
    EXPECT_EQ(catalog::addShowcaseGoods(db, ShowcaseList::NewGoods, {7, 3}), 2);
    const QVariantList before = column(db, u"SELECT pos FROM store_new ORDER BY store_id"_s);
    EXPECT_EQ(catalog::addShowcaseGoods(db, ShowcaseList::NewGoods, {3, 9, 9, 7}), 1);
    // Re-added goods keep their place, and 9 goes to the end.
    EXPECT_THAT(listed(ShowcaseList::NewGoods), ElementsAre(7, 3, 9));
    const QVariantList after =
        column(db, u"SELECT pos FROM store_new WHERE store_id IN (3, 7) ORDER BY store_id"_s);
    EXPECT_EQ(after, before);

    // Gifts start at 0..0 and are ordered by their sums, then by the goods.
    catalog::addShowcaseGoods(db, ShowcaseList::GiftGoods, {9, 5, 3});
    // A comma decimal reads as 1000.5 and an unreadable sum as 0. Goods 5 and 9 share start 0 and
    // order by id, so they come before 3.
    catalog::saveGiftRange(db, 3, catalog::giftSumOf(u"1000,5"_s), catalog::giftSumOf(u"abc"_s));
    EXPECT_THAT(listed(ShowcaseList::GiftGoods), ElementsAre(5, 9, 3));
    EXPECT_EQ(scalar(db, u"SELECT start_sum FROM store_gift WHERE store_id = 3"_s).toDouble(), 1000.5);
    EXPECT_EQ(scalar(db, u"SELECT end_sum FROM store_gift WHERE store_id = 3"_s).toDouble(), 0.0);

    // A listed goods that was deleted is not shown, but removing it still works.
    ASSERT_TRUE(exec(db, u"DELETE FROM store WHERE id = 9"_s));
    EXPECT_THAT(listed(ShowcaseList::NewGoods), ElementsAre(7, 3));
    // Removal goes by id even where the store row is gone, so 9 and 7 both leave.
    catalog::removeShowcaseGoods(db, ShowcaseList::NewGoods, {9, 7});
    EXPECT_EQ(column(db, u"SELECT store_id FROM store_new"_s), QVariantList{3});
}

TEST_F(ShowcaseListsTest, RepliesAreReadWholeBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *reply;
        QList<qint64> ids;
        bool ok;
    };
    const Case cases[] = {
        {"<R><GOODS><I id=\"7\"/><I id=\"3\"/><X id=\"7\"/></GOODS></R>", {7, 3}, true},
        {"<R><OTHER/></R>", {}, true}, // no "GOODS": the list is emptied
        {"<R><GOODS/></R>", {}, true},
        {"<R><GOODS><I id=\"7\"/><I id=\"x\"/><I id=\"3\"/></GOODS></R>", {}, false},
        {"<R><GOODS><I id=\"7\"/><I/></GOODS></R>", {}, false},
        {"not xml at all", {}, false},
        {"", {}, false},
    };
    for (const Case &c : cases) {
        const catalog::HitGoodsReply reply = catalog::readHitGoodsReply(QByteArray(c.reply));
        EXPECT_EQ(reply.ok(), c.ok) << c.reply;
        EXPECT_EQ(reply.ids, c.ids) << c.reply;
    }

    // A reply with far more goods than were asked for: only the number asked
    // for is taken, repeats not counted.
    QByteArray many = "<R><GOODS><I id=\"5\"/><I id=\"5\"/>";
    for (int id = 1; id <= 100000; ++id)
        many += "<I id=\"" + QByteArray::number(id) + "\"/>";
    many += "</GOODS></R>";
    // The cap counts distinct ids: 5 first, then 1 to 4 and 6 to 10.
    const catalog::HitGoodsReply capped = catalog::readHitGoodsReply(many, 10);
    ASSERT_TRUE(capped.ok());
    EXPECT_EQ(capped.ids, (QList<qint64>{5, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
    catalog::HitGoodsSettings asked;
    asked.how = 0;
    // how 0 asks for 10 goods; a reply read without a cap is limited to 100.
    EXPECT_EQ(catalog::hitGoodsLimit(asked), 10);
    EXPECT_EQ(catalog::readHitGoodsReply(many).ids.size(), 100); // never more than can be asked for

    catalog::addShowcaseGoods(db, catalog::ShowcaseList::HitsGoods, {9});
    // The repeated 7 is stored once, and the earlier 9 is replaced, not kept.
    catalog::replaceHitGoods(db, {7, 3, 7, 42});
    // 42 is no goods of the shop: it gets a row, the grid does not show it.
    EXPECT_EQ(column(db, u"SELECT store_id FROM store_hits ORDER BY pos"_s), (QVariantList{7, 3, 42}));
    EXPECT_THAT(listed(catalog::ShowcaseList::HitsGoods), ElementsAre(7, 3));
}

TEST_F(ShowcaseListsTest, RequestSettingsFallBackWhereShopIniCannotBeRead)
{
    const QDate today(2024, 5, 20);
    // With no stored settings: type 0, how index 2, and a date one month before the given day.
    catalog::HitGoodsSettings fresh = catalog::readHitGoodsSettings(shop, today);
    EXPECT_EQ(fresh.type, 0);
    EXPECT_EQ(fresh.how, 2);
    EXPECT_TRUE(fresh.fromDate);
    EXPECT_EQ(fresh.date, QDate(2024, 4, 20));

    // Type and How hold unusable values and fall back to 0 and 2. The stored day.month.year date
    // is sent as year.month.day, and how index 2 is sent as 50.
    core::WriteShopIni(shop, u"HitGoods"_s, u"15.04.2024"_s, u"Date"_s);
    core::WriteShopIni(shop, u"HitGoods"_s, u"x"_s, u"Type"_s);
    core::WriteShopIni(shop, u"HitGoods"_s, u"7"_s, u"How"_s);
    const catalog::HitGoodsSettings stored = catalog::readHitGoodsSettings(shop, today);
    EXPECT_EQ(stored.type, 0);
    EXPECT_EQ(stored.how, 2);
    EXPECT_EQ(catalog::hitGoodsRequestValues(stored), u"date=2024.04.15&type=0&from_date=True&how=50"_s);

    // A date that is no date no longer blocks the request: the default serves.
    core::WriteShopIni(shop, u"HitGoods"_s, u"31.02.20x"_s, u"Date"_s);
    // An unparsable date falls back to the default of one month before.
    EXPECT_EQ(catalog::readHitGoodsSettings(shop, today).date, QDate(2024, 4, 20));

    catalog::HitGoodsSettings chosen{1, QDate(2023, 12, 1), false, 3};
    catalog::writeHitGoodsSettings(shop, chosen);
    const catalog::HitGoodsSettings back = catalog::readHitGoodsSettings(shop, today);
    // how index 3 is sent as 100.
    EXPECT_EQ(catalog::hitGoodsRequestValues(back), u"date=2023.12.01&type=1&from_date=False&how=100"_s);
    // The date is written back in day.month.year form.
    EXPECT_EQ(core::ReadShopIni(shop, u"HitGoods"_s, u"Date"_s), u"01.12.2023"_s);
}

} // namespace

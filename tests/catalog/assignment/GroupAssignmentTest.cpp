// Linking a parameter or a discount to a group of goods, over a fixture shop.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/assignment/GroupAssignment.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;

namespace {

// Each test opens a new fixture shop, empties the goods, the sections and their link tables, then
// adds goods 100 to 103 and a five-section tree laid out by tlevel and absindex.
class GroupAssignmentTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        for (const QString &table :
             {u"store"_s, u"topic"_s, u"topic_store"_s, u"store_param"_s, u"store_disc"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        for (const int goods : {100, 101, 102, 103})
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, name) VALUES (?, 'g')"_s, {goods}));
        // 1 Каталог (0) > 2 Одежда (1) > 3 Обувь (2); 4 Текст (1); 5 Прочее (0).
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO topic (id, name, tindex, tlevel, absindex) VALUES "
                         u"(1,'Каталог',0,0,0), (2,'Одежда',0,1,1), (3,'Обувь',0,2,2), (4,'Текст',1,1,3), "
                         u"(5,'Прочее',1,0,4)"_s));
        // 101 sits in two sections of the branch of 1; 103 only outside it.
        ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES "
                             u"(1,100,1), (2,101,2), (3,102,3), (3,101,4), (5,103,5)"_s));
    }
    void TearDown() override
    {
        // Drops this copy of the connection before the base TearDown runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Wraps goodsOfScope with the scope kind, the picked goods and the section id; the section
    // defaults to 0, which the scope test shows matches nothing.
    QList<qint64> scope(catalog::GoodsScope kind, QList<qint64> selected = {}, qint64 section = 0)
    {
        return catalog::goodsOfScope(db, {kind, selected, section});
    }

    QSqlDatabase db;
};

TEST_F(GroupAssignmentTest, ScopesWalkTheGoodsAsTheDialogCountsThem)
{
    using catalog::GoodsScope;
    // Selected returns the given ids in the given order.
    EXPECT_THAT(scope(GoodsScope::Selected, {102, 100}), ElementsAre(102, 100));
    EXPECT_TRUE(scope(GoodsScope::Selected).isEmpty());
    // Section 1's branch covers sections 1, 2 and 3, and goods come once per link, so goods 101,
    // linked to both 2 and 3, appears twice.
    EXPECT_THAT(scope(GoodsScope::SectionAndSubsections, {}, 1), ElementsAre(100, 101, 102, 101));
    EXPECT_THAT(scope(GoodsScope::SectionAndSubsections, {}, 2), ElementsAre(101, 102, 101));
    // Section 5 has no subsections, so only its own goods 103 comes back.
    EXPECT_THAT(scope(GoodsScope::SectionAndSubsections, {}, 5), ElementsAre(103));
    EXPECT_TRUE(scope(GoodsScope::SectionAndSubsections, {}, 0).isEmpty());
    EXPECT_THAT(scope(GoodsScope::WholeShop), ElementsAre(100, 101, 102, 103));
}

TEST_F(GroupAssignmentTest, AGoodsInTwoSectionsIsLinkedOnceAndCountedTwice)
{
    QList<std::pair<qint64, qint64>> gauge;
    // Records every (done, total) report and always returns true.
    const auto progress = [&](qint64 done, qint64 total) {
        gauge.append({done, total});
        return true;
    };
    catalog::linkGoods(db, catalog::AssignmentTable::Param, 7,
                       scope(catalog::GoodsScope::SectionAndSubsections, {}, 1), true, progress);
    // The total is 4, the scope's length with 101 counted twice, even though only three distinct
    // goods get linked.
    EXPECT_EQ(gauge.first(), (std::pair<qint64, qint64>{0, 4}));
    EXPECT_EQ(gauge.last(), (std::pair<qint64, qint64>{4, 4}));
    // Again: nothing doubles.
    catalog::linkGoods(db, catalog::AssignmentTable::Param, 7, {100, 100}, true);
    EXPECT_EQ(column(db, u"SELECT store_id FROM store_param WHERE param_id = 7 ORDER BY store_id"_s),
              (QVariantList{100, 101, 102}));
    // Param links go only to store_param; store_disc stays empty.
    EXPECT_EQ(rowCount(db, u"store_disc"_s), 0);

    catalog::linkGoods(db, catalog::AssignmentTable::Discount, 3, {101, 103}, true);
    EXPECT_EQ(column(db, u"SELECT store_id FROM store_disc WHERE disc_id = 3 ORDER BY store_id"_s),
              (QVariantList{101, 103}));
    // Resetting takes only that id's links, a folder's id as well; unlinked goods pass.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_param (store_id, param_id) VALUES (100, 9)"_s));
    // false removes links. Resetting param 7 over the whole shop leaves param 9's row for the next
    // call to remove, and goods 103, which has no link, is passed over.
    catalog::linkGoods(db, catalog::AssignmentTable::Param, 7, scope(catalog::GoodsScope::WholeShop), false);
    catalog::linkGoods(db, catalog::AssignmentTable::Param, 9, {100, 103}, false);
    EXPECT_EQ(rowCount(db, u"store_param"_s), 0);
    // The two discount-3 rows survive the parameter resets.
    EXPECT_EQ(rowCount(db, u"store_disc"_s), 2);
}

TEST_F(GroupAssignmentTest, AListLongerThanOneStatementIsLinkedAndResetWhole)
{
    // 920 goods go in two full statements and a shorter last one.
    QList<qint64> goods;
    // 230 rounds of four goods make 920 ids; progress at 0, 400, 800 and 920 shows statements of
    // 400 ids each.
    for (int round = 0; round < 230; ++round)
        goods << 100 << 101 << 102 << 103;
    QList<qint64> done;
    const auto progress = [&](qint64 count, qint64 total) {
        EXPECT_EQ(total, 920);
        done.append(count);
        return true;
    };
    catalog::linkGoods(db, catalog::AssignmentTable::Discount, 3, goods, true, progress);
    EXPECT_EQ(done, (QList<qint64>{0, 400, 800, 920}));
    EXPECT_EQ(column(db, u"SELECT store_id FROM store_disc WHERE disc_id = 3 ORDER BY store_id"_s),
              (QVariantList{100, 101, 102, 103}));
    // With 921 ids the reset's last statement holds 121 ids, against 120 in the assignment's last
    // statement.
    goods.append(101); // the last statement of the reset differs in length from the assignment's
    catalog::linkGoods(db, catalog::AssignmentTable::Discount, 3, goods, false);
    EXPECT_EQ(rowCount(db, u"store_disc"_s), 0);
}

TEST_F(GroupAssignmentTest, AFailureMidRunLeavesEveryLinkAsItWas)
{
    // A temp trigger aborts the insert for goods 102, the third of the four.
    ASSERT_TRUE(exec(db, u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON store_param WHEN NEW.store_id = 102 "
                         u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    // linkGoods throws, and the row count of 0 shows that the rows already inserted for 100 and
    // 101 are gone as well.
    EXPECT_ANY_THROW(catalog::linkGoods(db, catalog::AssignmentTable::Param, 7, {100, 101, 102, 103}, true));
    EXPECT_EQ(rowCount(db, u"store_param"_s), 0);
}

} // namespace

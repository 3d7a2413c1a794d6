// One characteristic value given to, or taken from, many goods at once.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/characteristics/BulkAssignment.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace catalog;
using ::testing::ElementsAre;

namespace {

constexpr qint64 C = 1, V = 20, W = 10, X = 30; // W < V < X by id
constexpr qint64 D = 2, Y = 40;                 // another characteristic

class BulkAssignmentTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        for (const char16_t *table : {u"info_value", u"store_info", u"store", u"topic", u"topic_store"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QStringView(table).toString()));
        for (qint64 goods = 1; goods <= 8; ++goods)
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, name) VALUES (?, 'g')"_s, {goods}));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    void holds(qint64 goods, qint64 info, qint64 value)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?,?,?)"_s,
                         {goods, info, value}));
    }
    QString rowsOf(qint64 goods)
    {
        QStringList rows;
        for (const QVariant &v :
             column(db,
                    u"SELECT info_id || ':' || value_id FROM store_info WHERE store_id = ? "
                    u"ORDER BY info_id, value_id"_s,
                    {goods}))
            rows.append(v.toString());
        return rows.join(u' ');
    }
    void section(qint64 id, int absIndex, int level)
    {
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO topic (id, name, absindex, tlevel, tindex) VALUES (?, 's', ?, ?, 0)"_s,
                         {id, absIndex, level}));
    }
    void place(qint64 topic, qint64 goods)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s,
                         {topic, goods, topic * 100 + goods}));
    }

    QSqlDatabase db;
};

// Goods 1..5 start with the rows of `before`; V of C is given to all of them.
TEST_F(BulkAssignmentTest, AssignChangesTheFirstRowOrAddsOneAndNeverRepeatsARow)
{
    holds(1, C, W);                // W is replaced
    /* goods 2 has nothing of C */ // a row is added
    holds(3, C, W);                // holds V further on: W would repeat it and goes
    holds(3, C, V);
    holds(4, C, W); // first row changes, the further one stays
    holds(4, C, X);
    holds(5, C, V); // already first: unchanged
    holds(5, C, X);
    for (qint64 goods = 1; goods <= 5; ++goods)
        holds(goods, D, Y); // another characteristic is never touched

    QList<std::pair<qint64, qint64>> steps;
    const qint64 handled = assignCharacteristic(db, {GoodsScope::Selected, {1, 2, 3, 4, 5, 3}}, C, V,
                                                [&](qint64 done, qint64 total) {
                                                    steps.append({done, total});
                                                    return true;
                                                });
    EXPECT_EQ(handled, 5); // goods 3 selected twice is handled once
    EXPECT_EQ(steps.last(), std::make_pair(qint64(5), qint64(5)));
    EXPECT_EQ(rowsOf(1), u"1:20 2:40"_s);
    EXPECT_EQ(rowsOf(2), u"1:20 2:40"_s);
    EXPECT_EQ(rowsOf(3), u"1:20 2:40"_s);
    EXPECT_EQ(rowsOf(4), u"1:20 1:30 2:40"_s);
    EXPECT_EQ(rowsOf(5), u"1:20 1:30 2:40"_s);
    EXPECT_EQ(rowsOf(6), QString()); // not selected
}

TEST_F(BulkAssignmentTest, ResetOfTheWholeShopTakesOneRowFromEveryGoodsThatHasOne)
{
    holds(1, C, W);
    holds(2, C, W);
    holds(2, C, X);
    holds(3, D, Y);
    std::vector<qint64> done;
    const qint64 handled = resetCharacteristic(db, {GoodsScope::WholeShop, {}, 0}, C, [&](qint64 d, qint64) {
        done.push_back(d);
        return true;
    });
    EXPECT_EQ(handled, 8);
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), 8);
    EXPECT_EQ(rowsOf(1), QString());
    EXPECT_EQ(rowsOf(2), u"1:30"_s);
    EXPECT_EQ(rowsOf(3), u"2:40"_s);
}

TEST_F(BulkAssignmentTest, SectionScopeTakesTheBranchAndHandlesEachGoodsOnce)
{
    section(100, 0, 0); // another top-level section before
    section(200, 1, 0); // the chosen section
    section(210, 2, 1);
    section(211, 3, 2);
    section(220, 4, 1);
    section(300, 5, 0); // the next top-level section: outside
    place(100, 1);
    place(200, 2);
    place(211, 3);
    place(220, 3); // placed twice in the branch
    place(300, 4);
    for (qint64 goods = 1; goods <= 4; ++goods) {
        holds(goods, C, W);
        holds(goods, C, X);
    }
    EXPECT_EQ(resetCharacteristic(db, {GoodsScope::SectionAndSubsections, {}, 200}, C), 2);
    EXPECT_EQ(rowsOf(1), u"1:10 1:30"_s);
    EXPECT_EQ(rowsOf(2), u"1:30"_s);
    EXPECT_EQ(rowsOf(3), u"1:30"_s); // once, not once per placement
    EXPECT_EQ(rowsOf(4), u"1:10 1:30"_s);

    // The last section of the tree has no following row to stop at.
    EXPECT_EQ(assignCharacteristic(db, {GoodsScope::SectionAndSubsections, {}, 300}, C, V), 1);
    EXPECT_EQ(rowsOf(4), u"1:20 1:30"_s);
}

TEST_F(BulkAssignmentTest, AFailureMidwayLeavesEveryGoodsAsItWas)
{
    holds(1, C, W); // changed by the first statement of the run
    // The insert for goods 2 fails after goods 1 was already changed.
    ASSERT_TRUE(exec(db,
                     u"CREATE TEMP TRIGGER refuse_goods_2 BEFORE INSERT ON store_info WHEN NEW.store_id = 2 "
                     u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    EXPECT_ANY_THROW(assignCharacteristic(db, {GoodsScope::Selected, {1, 2}}, C, V));
    EXPECT_EQ(rowsOf(1), u"1:10"_s);
    EXPECT_EQ(rowsOf(2), QString());
}

} // namespace

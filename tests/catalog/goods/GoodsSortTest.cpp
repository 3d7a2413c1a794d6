// Sorting a section: its own positions dealt in the sorted order.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/goods/GoodsSort.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::GoodsSortKey;

namespace {

class GoodsSortTest : public goodstest::GoodsDbTest
{
};

} // namespace

TEST_F(GoodsSortTest, PositionsOfTheSectionAreDealtInArticleOrder)
{
    goods(1, u"B"_s);
    goods(2, u"A"_s);
    goods(3, u"C"_s);
    place(7, 1, 5);
    place(7, 2, 9);
    place(7, 3, 12);
    // Goods 2 also stands in another section, which keeps its order.
    place(8, 2, 1);
    place(8, 3, 2);
    const qint64 counterBefore = counter("topic_store_pos");

    catalog::sortSectionGoods(db, 7, GoodsSortKey::Code, false);

    EXPECT_EQ(integers(u"SELECT pos FROM topic_store WHERE topic_id = 7 ORDER BY store_id"_s),
              (QList<qint64>{9, 5, 12}));
    EXPECT_EQ(sectionGoods(8), (QList<qint64>{2, 3}));
    EXPECT_EQ(sectionPositions(8), (QList<qint64>{1, 2}));
    EXPECT_EQ(counter("topic_store_pos"), counterBefore);
    // No scratch table is left behind.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT count(*) FROM sqlite_master WHERE name LIKE 'sort_tmp%'"_s).toInt(),
              0);
}

TEST_F(GoodsSortTest, KeysInOrder)
{
    struct Case
    {
        const char *name;
        GoodsSortKey key;
        bool descending;
        QList<qint64> expected; // goods ids in the section's order afterwards
    };
    // Goods 1..5: articles "100", "20", "X1", "3.5", "x0"; names "груша", "Арбуз",
    // "банан", "арбуз", "Вишня" (2 and 4 equal but for case keep their order both
    // ways).
    // Prices: 1 = 100 in a currency worth 40, 2 = 200 base, 3 = 50 in a currency
    // with multiplier 0 (counts as 1), 4 = 150 in a currency that has no row,
    // 5 = 300 divided by 4 (75).
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES "
                                 "(1, 'USD', 40, 0), (2, 'ZERO', 0, 0), (3, 'DIV', 4, 1)"_s));
    goods(1, u"100"_s, 100, 1);
    goods(2, u"20"_s, 200);
    goods(3, u"X1"_s, 50, 2);
    goods(4, u"3.5"_s, 150, 99);
    goods(5, u"x0"_s, 300, 3);
    const QString names[] = {u"груша"_s, u"Арбуз"_s, u"банан"_s, u"арбуз"_s, u"Вишня"_s};
    for (qint64 id = 1; id <= 5; ++id)
        ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET name = ?, how = ? WHERE id = ?"_s,
                                 {names[id - 1], 6 - id, id}));
    const Case cases[] = {
        {"article ascending", GoodsSortKey::Code, false, {4, 2, 1, 5, 3}},
        {"article descending", GoodsSortKey::Code, true, {1, 2, 4, 3, 5}},
        {"name, Russian order ignoring case", GoodsSortKey::Name, false, {2, 4, 3, 5, 1}},
        {"name descending", GoodsSortKey::Name, true, {1, 5, 3, 2, 4}},
        {"stored price", GoodsSortKey::StoredPrice, false, {3, 1, 4, 2, 5}},
        {"price in the base currency", GoodsSortKey::BasePrice, false, {3, 5, 4, 2, 1}},
        {"price in the base currency, descending", GoodsSortKey::BasePrice, true, {1, 2, 4, 5, 3}},
        {"quantity", GoodsSortKey::Quantity, false, {5, 4, 3, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic_store"_s));
        for (qint64 id = 1; id <= 5; ++id)
            place(3, id, id * 10);
        catalog::sortSectionGoods(db, 3, c.key, c.descending);
        EXPECT_EQ(sectionGoods(3), c.expected);
        EXPECT_EQ(sectionPositions(3), (QList<qint64>{10, 20, 30, 40, 50}));
    }
}

TEST_F(GoodsSortTest, AFailureChangesNoPosition)
{
    for (qint64 id = 1; id <= 3; ++id) {
        goods(id, QString::number(4 - id));
        place(1, id, id);
    }
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TRIGGER fail BEFORE UPDATE ON topic_store WHEN NEW.store_id = 1 "
                                 "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    EXPECT_THROW(catalog::sortSectionGoods(db, 1, GoodsSortKey::Code, false), platform::Failure);
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{1, 2, 3}));
}

TEST_F(GoodsSortTest, OnlyMovedPlacementsAreWrittenWhateverTheOrderTheyWereAddedIn)
{
    // The placements are added neither in goods order nor in position order, so
    // the rows' own order, the goods order and the section's order all differ.
    // Goods 1, 3 and 5 are equal names but for case, in the section's order 5,
    // 1, 3; goods 7 has no row and keeps its position, outside the positions
    // dealt.
    const QString names[] = {u"арбуз"_s, u"Вишня"_s, u"Арбуз"_s, u"Банан"_s, u"арбуз"_s, u"Груша"_s};
    for (qint64 id = 1; id <= 6; ++id) {
        goods(id, QString::number(id));
        ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET name = ? WHERE id = ?"_s, {names[id - 1], id}));
    }
    struct Case
    {
        const char *name;
        bool descending;
        QList<qint64> expected; // goods ids in the section's order afterwards
        QList<qint64> movedGoods;
    };
    const Case cases[] = {
        {"ascending: goods 2 stays", false, {5, 1, 3, 4, 2, 6, 7}, {1, 3, 4, 5, 6}},
        {"descending: equal names keep their order, goods 3 stays",
         true,
         {6, 2, 4, 5, 1, 3, 7},
         {1, 2, 4, 5, 6}},
    };
    // Every write of a position is recorded, to see which rows were touched.
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TEMP TABLE written (store_id INTEGER)"_s));
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TEMP TRIGGER record AFTER UPDATE OF pos ON topic_store "
                                 "BEGIN INSERT INTO written VALUES (NEW.store_id); END"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic_store"_s));
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM written"_s));
        for (const auto &[store, pos] :
             {std::pair{4, 10}, {7, 70}, {1, 40}, {6, 30}, {3, 60}, {2, 50}, {5, 20}})
            place(5, store, pos);
        place(8, 3, 2);
        place(8, 1, 1);

        EXPECT_EQ(catalog::sortSectionGoods(db, 5, GoodsSortKey::Name, c.descending), c.movedGoods.size());
        EXPECT_EQ(sectionGoods(5), c.expected);
        EXPECT_EQ(sectionPositions(5), (QList<qint64>{10, 20, 30, 40, 50, 60, 70}));
        EXPECT_EQ(integers(u"SELECT store_id FROM written ORDER BY store_id"_s), c.movedGoods);
        EXPECT_EQ(sectionGoods(8), (QList<qint64>{1, 3}));
        EXPECT_EQ(sectionPositions(8), (QList<qint64>{1, 2}));
    }
}

/*
 * Tests recountSectionGoods, which rewrites topic.cache_how_goods with the number of goods in each
 * section and all sections below it, taking the tree from the topics' order and levels.
 */
#include "publishing/upload/SectionCounts.h"

#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dbtest::column;
using dbtest::exec;

using SectionCounts = dbtest::ShopDbTest;

// Expected, in absindex order: section 2 has 10, 11 and 12 (18 is inactive) plus section 4's 17,
// giving 4. Section 4 has 1. Section 3 has 13 to 16, since 19 is sold only in a kit, giving 4.
// Section 1 has 4 + 4 = 8. Section 5 counts 17 again, giving 1. The preset 99 shows that every
// value is overwritten.
TEST_F(SectionCounts, EachSectionCountsItsActiveGoodsAndAllBelowIt)
{
    QSqlDatabase db = openNewShop();
    exec(db, u"DELETE FROM topic"_s);
    exec(db, u"DELETE FROM store"_s);
    exec(db, u"DELETE FROM topic_store"_s);
    // 1 (no goods of its own) > 2 (3 goods) > 4 (1 goods), 1 > 3 (4 goods); 5 stands alone.
    exec(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, cache_how_goods) VALUES "
             u"(1, 'a', 0, 0, 1, 99), (2, 'b', 1, 1, 2, 99), (4, 'd', 2, 2, 3, 99), (3, 'c', 1, 1, 4, 99), "
             u"(5, 'e', 0, 0, 5, 99)"_s);
    // Goods 10..17 active; 18 inactive; 19 sold only in a kit.
    exec(db, u"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 19) "
             u"INSERT INTO store (id, active, kind) SELECT i, i <> 18, CASE WHEN i = 19 THEN 1 ELSE 0 END FROM n"_s);
    exec(db, u"INSERT INTO topic_store (topic_id, store_id) VALUES (2, 10), (2, 11), (2, 12), (2, 18), "
             u"(3, 13), (3, 14), (3, 15), (3, 16), (3, 19), (4, 17), (5, 17)"_s);

    publishing::upload::recountSectionGoods(db);
    EXPECT_EQ(column(db, u"SELECT cache_how_goods FROM topic ORDER BY absindex"_s),
              (QVariantList{8, 4, 1, 4, 1}));
}

// 32767 goods go to 'big' and 3 to 'small'. The root's sum of 32770 stops at 32767, the largest
// smallint. 'big', exactly at the limit, keeps 32767.
TEST_F(SectionCounts, ACountPastTheStorefrontsSmallintStopsAtItsLargestValue)
{
    QSqlDatabase db = openNewShop();
    exec(db, u"DELETE FROM topic"_s);
    exec(db, u"DELETE FROM store"_s);
    exec(db, u"DELETE FROM topic_store"_s);
    exec(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex) VALUES (1, 'root', 0, 0, 1), "
             u"(2, 'big', 1, 1, 2), (3, 'small', 1, 1, 3)"_s);
    exec(db, u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32770) "
             u"INSERT INTO store (id, active, kind) SELECT i, 1, 0 FROM n"_s);
    exec(db, u"INSERT INTO topic_store (topic_id, store_id) SELECT CASE WHEN id <= 32767 THEN 2 ELSE 3 END, id "
             u"FROM store"_s);
    publishing::upload::recountSectionGoods(db);
    EXPECT_EQ(column(db, u"SELECT cache_how_goods FROM topic ORDER BY absindex"_s),
              (QVariantList{32767, 32767, 3}));
}

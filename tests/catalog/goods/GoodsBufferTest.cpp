// Copy, cut, paste and removal of goods placements.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/goods/GoodsBuffer.h"
#include "catalog/goods/GoodsPage.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::GoodsBuffer;

namespace {

class GoodsBufferTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        GoodsDbTest::SetUp();
        // Each goods' name gives the text a paste reports when it is already present, such as
        // "Товар A11".
        for (qint64 id : {11, 12, 13, 21})
            goods(id, u"A%1"_s.arg(id));
        placeAll();
    }
    // Section 1 holds 11, 12, 13; section 2 holds 21; section 3 is empty.
    void placeAll()
    {
        // Clearing first lets every PasteCases case start from the same placements. Setting the
        // counter to 100 afterwards lets the test count exactly how many values the pastes take.
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic_store"_s));
        place(1, 11, 1);
        place(1, 12, 2);
        place(1, 13, 3);
        place(2, 21, 4);
        ASSERT_TRUE(
            dbtest::exec(db, u"UPDATE \"values\" SET key_value = 100 WHERE key_name = 'topic_store_pos'"_s));
    }
};

// One paste scenario: the goods buffered from section 1, the sections pasted into in turn, the
// expected contents of sections 1 to 3, the reports and the final buffer count.
struct PasteCase
{
    const char *name;
    bool copy;
    QList<qint64> buffered; // taken from section 1
    QList<qint64> targets;  // pasted into these sections, one after another
    QList<qint64> section1; // afterwards
    QList<qint64> section2;
    QList<qint64> section3;
    QStringList reported; // over all pastes
    int countAfter;       // buffer count after the last paste
};

} // namespace

TEST_F(GoodsBufferTest, PasteCases)
{
    // Copies are never spent, so their count stays. In the first case, section 2 gets 13, 11 and
    // 12 after 21 in buffer order. A cut that moves nothing keeps its count, as when 11 and 12 go
    // back to section 1 and both are reported. In the third case, 21 is already in section 2 and
    // is reported, 12 moves, and the count drops to 0.
    const PasteCase cases[] = {
        {"copy into two sections",
         true,
         {13, 11, 12},
         {2, 3},
         {11, 12, 13},
         {21, 13, 11, 12},
         {13, 11, 12},
         {},
         3},
        {"cut back into its own section",
         false,
         {11, 12},
         {1},
         {11, 12, 13},
         {21},
         {},
         {u"Товар A11"_s, u"Товар A12"_s},
         2},
        {"cut with the first goods already there",
         false,
         {21, 12},
         {2},
         {11, 13},
         {21, 12},
         {},
         {u"Товар A21"_s},
         0},
        {"cut into an empty section, in buffer order", false, {13, 11}, {3}, {12}, {21}, {13, 11}, {}, 0},
        {"copy twice into the same section",
         true,
         {11},
         {2, 2},
         {11, 12, 13},
         {21, 11},
         {},
         {u"Товар A11"_s},
         1},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring placements and the counter for each case keeps the cases independent of each
        // other.
        placeAll();
        GoodsBuffer buffer;
        if (c.copy)
            buffer.copy(c.buffered, 1);
        else
            buffer.cut(c.buffered, 1);
        QStringList reported;
        int placed = 0;
        for (qint64 target : c.targets) {
            const catalog::PasteResult result = catalog::pasteGoods(db, buffer, target);
            reported += result.alreadyPresent;
            placed += result.placed;
        }
        // Each placed goods took exactly one counter value, and positions stay unique.
        EXPECT_EQ(counter("topic_store_pos"), 100 + placed);
        // count(DISTINCT pos) minus count(*) is 0 only when no two placements share a position.
        EXPECT_EQ(integers(u"SELECT count(DISTINCT pos) - count(*) FROM topic_store"_s), (QList<qint64>{0}));
        EXPECT_EQ(sectionGoods(1), c.section1);
        EXPECT_EQ(sectionGoods(2), c.section2);
        EXPECT_EQ(sectionGoods(3), c.section3);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(buffer.count(), c.countAfter);
    }
}

TEST_F(GoodsBufferTest, CutGoodsWhosePlacementLeftTheSourceIsLeftAlone)
{
    GoodsBuffer buffer;
    // The cut remembers section 1 as its source. Once neither goods is placed there, the paste
    // must neither move nor report them.
    buffer.cut({11, 12}, 1);
    // 11 was moved to section 2 meanwhile, 12 removed from section 1.
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE topic_store SET topic_id = 2 WHERE store_id = 11"_s));
    ASSERT_EQ(catalog::removeGoodsFromSection(db, 1, {12}), 1);
    const qint64 counterBefore = counter("topic_store_pos");

    const catalog::PasteResult result = catalog::pasteGoods(db, buffer, 3);

    EXPECT_EQ(result.placed, 0);
    EXPECT_TRUE(result.alreadyPresent.isEmpty());
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{11, 21}));
    EXPECT_TRUE(sectionGoods(3).isEmpty());
    EXPECT_EQ(counter("topic_store_pos"), counterBefore);
    EXPECT_EQ(buffer.count(), 2); // nothing moved, so the buffer is not spent
}

TEST_F(GoodsBufferTest, AFailedPasteLeavesShopAndBufferAsTheyWere)
{
    // The second placement fails: the first must not stay moved.
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TRIGGER fail BEFORE UPDATE ON topic_store WHEN NEW.store_id = 12 "
                                 "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    GoodsBuffer buffer;
    buffer.cut({11, 12}, 1);
    const qint64 counterBefore = counter("topic_store_pos");

    EXPECT_THROW(catalog::pasteGoods(db, buffer, 3), platform::Failure);

    EXPECT_EQ(sectionGoods(1), (QList<qint64>{11, 12, 13}));
    EXPECT_TRUE(sectionGoods(3).isEmpty());
    EXPECT_EQ(counter("topic_store_pos"), counterBefore);
    EXPECT_EQ(buffer.count(), 2);
}

TEST_F(GoodsBufferTest, RemovalDeletesOnlyThePlacementsInTheSectionInOneTransaction)
{
    // Goods 11 now also sits in section 2. Removal from section 1 takes only the 11 and 13 placed
    // there and returns 2, while 21 and 11's placement in section 2 stay.
    place(2, 11, 5);
    EXPECT_EQ(catalog::removeGoodsFromSection(db, 1, {11, 13, 21}), 2);
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{12}));
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{21, 11}));
    // The goods rows stay for the cleanup.
    EXPECT_EQ(dbtest::rowCount(db, u"store"_s), 4);

    // Goods 11 comes first in the list, so its deletion has already happened when 21's is aborted.
    // The unchanged section 2 shows that the whole removal was undone.
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TRIGGER fail BEFORE DELETE ON topic_store WHEN OLD.store_id = 21 "
                                 "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    EXPECT_THROW(catalog::removeGoodsFromSection(db, 2, {11, 21}), platform::Failure);
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{21, 11}));
}

TEST(GoodsBufferState, EmptySelectionKeepsTheBufferAndSpendingKeepsTheIds)
{
    GoodsBuffer buffer;
    buffer.copy({5, 6}, 7);
    // A cut of nothing is ignored, so the earlier copy of 5 and 6 from section 7 stays.
    buffer.cut({}, 8);
    EXPECT_TRUE(buffer.isCopy());
    EXPECT_EQ(buffer.sourceTopicId(), 7);
    EXPECT_EQ(buffer.count(), 2);
    // Spending only zeroes the count; the ids stay readable.
    buffer.spend(); // a rebuilt section tree
    EXPECT_EQ(buffer.count(), 0);
    EXPECT_EQ(buffer.goodsIds(), (QList<qint64>{5, 6}));
    EXPECT_EQ(catalog::goodsBufferText(buffer.count()), u"Товаров в буфере: 0"_s);
}

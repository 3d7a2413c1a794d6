// The advert groups placed on a section: the page's list, adding, removing,
// moving and the drag-copy onto another section.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/sections/SectionAdverts.h"
#include "core/sql/Sql.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::AdvertPlacement;

namespace {

// Three advert groups exist, and group 1 has two goods (10 and 11) in adv_store, which is what the
// grid's count of 2 relies on.
class SectionAdvertsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        for (int id : {1, 2, 3})
            ASSERT_TRUE(
                exec(db, u"INSERT INTO advert (id, name) VALUES (?, ?)"_s, {id, u"Группа %1"_s.arg(id)}));
        ASSERT_TRUE(exec(db, u"INSERT INTO adv_store (adv_id, store_id) VALUES (1, 10), (1, 11)"_s));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Fills every setting except pos and compare, so a test can change a single field and compare
    // whole placements.
    static AdvertPlacement placement(qint64 advId, const QString &title)
    {
        AdvertPlacement p;
        p.advId = advId;
        p.newName = title;
        p.placeCode = u"left"_s;
        p.placeType = 1;
        p.dirName = u"d1"_s;
        p.colNum = 2;
        p.oneTime = true;
        return p;
    }
    QList<qint64> groups(qint64 topicId)
    {
        QList<qint64> ids;
        // advIds come in the order readPlacements gives, which the tests treat as position order.
        for (const AdvertPlacement &p : catalog::readPlacements(db, topicId))
            ids.append(p.advId);
        return ids;
    }

    QSqlDatabase db;
};

TEST_F(SectionAdvertsTest, AddRemoveAndTheList)
{
    EXPECT_TRUE(catalog::addPlacement(db, 2, placement(1, u"Первая"_s)));
    EXPECT_TRUE(catalog::addPlacement(db, 2, placement(2, u"Вторая"_s)));
    EXPECT_TRUE(catalog::addPlacement(db, 2, placement(3, u"Третья"_s)));
    // The same group twice: the first placement stays as it was, no position taken.
    const int counter =
        scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name='topic_adv_pos'"_s).toInt();
    // Adding a group already placed on the section returns false and leaves the topic_adv_pos
    // counter unchanged.
    EXPECT_FALSE(catalog::addPlacement(db, 2, placement(1, u"Снова"_s)));
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name='topic_adv_pos'"_s).toInt(),
              counter);
    const QList<AdvertPlacement> list = catalog::readPlacements(db, 2);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).newName, u"Первая"_s);
    EXPECT_LT(list.at(0).pos, list.at(1).pos);

    // The grid's statement: goods counted per group, 0 for a group without goods.
    QSqlQuery grid = core::db::runSql(db, catalog::sectionAdvertsSql(), {2});
    QList<std::pair<qint64, int>> rows;
    while (grid.next())
        rows.append({grid.value(u"id"_s).toLongLong(), grid.value(u"how"_s).toInt()});
    // Groups 2 and 3 have no adv_store rows, yet they still get a grid row with a count of 0.
    EXPECT_EQ(rows, (QList<std::pair<qint64, int>>{{1, 2}, {2, 0}, {3, 0}}));

    AdvertPlacement edited = placement(2, u"Другая"_s);
    edited.colNum = 4;
    EXPECT_TRUE(catalog::editPlacement(db, 2, edited));
    EXPECT_EQ(catalog::readPlacements(db, 2).at(1).colNum, 4);
    // Section 3 has no placement of group 2, so there is nothing to edit there.
    EXPECT_FALSE(catalog::editPlacement(db, 3, edited)); // not placed there

    // Only the placements are deleted; the advert groups and their goods links remain, as the
    // counts of 3 and 2 show.
    EXPECT_EQ(catalog::removePlacements(db, 2, {1, 2, 3}), 3);
    EXPECT_EQ(rowCount(db, u"topic_adv"_s), 0);
    EXPECT_EQ(rowCount(db, u"advert"_s), 3);
    EXPECT_EQ(rowCount(db, u"adv_store"_s), 2);
}

TEST_F(SectionAdvertsTest, MoveTradesTwoPositions)
{
    for (qint64 adv : {1, 2, 3})
        catalog::addPlacement(db, 2, placement(adv, {}));
    catalog::addPlacement(db, 3, placement(1, {}));
    const QVariantList before = column(db, u"SELECT pos FROM topic_adv WHERE topic_id=2 ORDER BY pos"_s);
    const QVariantList otherSection = column(db, u"SELECT pos FROM topic_adv WHERE topic_id=3"_s);

    // The first row cannot move up and the last cannot move down; both calls return false.
    EXPECT_FALSE(catalog::movePlacement(db, 2, 1, core::MoveDirection::Up));
    EXPECT_FALSE(catalog::movePlacement(db, 2, 3, core::MoveDirection::Down));
    // Moving 3 up trades its position with 2, giving 1, 3, 2. The list of positions stays equal to
    // `before`, and section 3's position is untouched.
    EXPECT_TRUE(catalog::movePlacement(db, 2, 3, core::MoveDirection::Up));
    EXPECT_EQ(groups(2), (QList<qint64>{1, 3, 2}));
    EXPECT_EQ(column(db, u"SELECT pos FROM topic_adv WHERE topic_id=2 ORDER BY pos"_s), before);
    EXPECT_EQ(column(db, u"SELECT pos FROM topic_adv WHERE topic_id=3"_s), otherSection);
    // Then 1 moves down past 3, giving 3, 1, 2.
    EXPECT_TRUE(catalog::movePlacement(db, 2, 1, core::MoveDirection::Down));
    EXPECT_EQ(groups(2), (QList<qint64>{3, 1, 2}));

    using B = catalog::AdvertButtons;
    // In these cases, the third flag is set only when the row at the given index is not the first,
    // and the fourth only when it is not the last. With one row, both are off.
    EXPECT_EQ(catalog::advertButtons(0, -1, 0), B{});
    EXPECT_EQ(catalog::advertButtons(3, 0, 1), (B{true, true, false, true}));
    EXPECT_EQ(catalog::advertButtons(3, 2, 1), (B{true, true, true, false}));
    EXPECT_EQ(catalog::advertButtons(1, 0, 1), (B{true, true, false, false}));
    EXPECT_FALSE(catalog::placementTypeEditable(6));
    EXPECT_TRUE(catalog::placementTypeEditable(2));
}

TEST_F(SectionAdvertsTest, DragCopy)
{
    AdvertPlacement first = placement(1, u"Источник 1"_s);
    first.compare = true;
    catalog::addPlacement(db, 2, first);
    catalog::addPlacement(db, 2, placement(2, u"Источник 2"_s));
    // A placement of group 1 already on section 3, with its own title and place and every other
    // setting left at its default.
    AdvertPlacement existing;
    existing.advId = 1;
    existing.newName = u"Свой заголовок"_s;
    existing.placeCode = u"top"_s;
    catalog::addPlacement(db, 3, existing);
    const qint64 existingPos = catalog::readPlacements(db, 3).at(0).pos;

    // A drag from section 2 carrying groups 1 and 2.
    const catalog::AdvertDrag drag{2, {1, 2}};
    // A drop onto the drag's own source section is refused, and so is an empty drag.
    EXPECT_FALSE(catalog::acceptsAdvertDrop(drag, 2));
    EXPECT_FALSE(catalog::copyPlacements(db, drag, 2)); // onto its source
    EXPECT_FALSE(catalog::acceptsAdvertDrop({}, 3));
    EXPECT_TRUE(catalog::copyPlacements(db, drag, 3));

    const QList<AdvertPlacement> target = catalog::readPlacements(db, 3);
    ASSERT_EQ(target.size(), 2);
    // The group it had: place, type, design set, columns and compare from the
    // source; title, one-time flag and position its own.
    EXPECT_EQ(target.at(0).advId, 1);
    EXPECT_EQ(target.at(0).placeCode, u"left"_s);
    EXPECT_EQ(target.at(0).placeType, 1);
    EXPECT_EQ(target.at(0).dirName, u"d1"_s);
    EXPECT_EQ(target.at(0).colNum, 2);
    EXPECT_TRUE(target.at(0).compare);
    EXPECT_EQ(target.at(0).newName, u"Свой заголовок"_s);
    EXPECT_FALSE(target.at(0).oneTime);
    EXPECT_EQ(target.at(0).pos, existingPos);
    // The other one: all seven settings at a new position.
    AdvertPlacement expected = catalog::readPlacements(db, 2).at(1);
    expected.pos = target.at(1).pos;
    EXPECT_EQ(target.at(1), expected);
    EXPECT_GT(target.at(1).pos, existingPos);
    EXPECT_EQ(catalog::readPlacements(db, 2).size(), 2); // the source stays
}

} // namespace

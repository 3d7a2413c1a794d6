// The selection-by-characteristics block: its settings, the characteristics it
// offers and the sections it selects from.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionSelection.h"

#include <gmock/gmock.h>

#include <QDir>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// A characteristic tree is built in the info table: folder 1 holding 2 and 3, and 4 at the top.
// The dir list has the codes "sel" and "Wide".
class SectionSelectionTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shopDir = newShop();
        db = open(shopDir);
        // A folder (1) with two characteristics (2, 3), a characteristic at the top (4).
        const std::array<std::array<int, 4>, 4> info = {
            {{1, 0, 0, 1}, {2, 1, 1, 0}, {3, 2, 1, 0}, {4, 3, 0, 0}}};
        // Each entry is unpacked as id, absindex, tlevel and isfolder.
        for (const auto &[id, abs, level, folder] : info)
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO info (id, name, absindex, tlevel, isfolder) VALUES (?,?,?,?,?)"_s,
                             {id, u"Х%1"_s.arg(id), abs, level, folder}));
        options.dirSelect = {u"sel=Выборка"_s, u"Wide=Широкая"_s};
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Returns a pointer into `nodes`, which stays valid only while that list is alive and
    // unchanged; the test calls it again after reloading the nodes.
    const catalog::CharacteristicNode *find(const QList<catalog::CharacteristicNode> &nodes, qint64 id)
    {
        for (const auto &node : nodes) {
            if (node.id == id)
                return &node;
        }
        return nullptr;
    }

    QString shopDir;
    QSqlDatabase db;
    catalog::SectionOptions options;
};

TEST_F(SectionSelectionTest, BlockSettings)
{
    // The stored "WIDE" matches the line "Wide=Широкая" regardless of case, so the block loads
    // index 1.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET select_dir_name='WIDE', select_place_type=1 WHERE id=2"_s));
    catalog::SelectionBlock block = catalog::loadSelectionBlock(db, 2, options);
    EXPECT_EQ(block.dirIndex, 1);
    EXPECT_EQ(block.placeType, 1);
    block.name = u"Подбор"_s;
    block.dirIndex = -1; // no choice: the first line's code
    // Saving with index -1 stores the first line's code "sel", which reloads as index 0.
    catalog::saveSelectionBlock(db, 2, block, options);
    block = catalog::loadSelectionBlock(db, 2, options);
    EXPECT_EQ(block.name, u"Подбор"_s);
    EXPECT_EQ(block.dirIndex, 0);
    EXPECT_EQ(scalar(db, u"SELECT select_dir_name FROM topic WHERE id=2"_s).toString(), u"sel"_s);
}

TEST_F(SectionSelectionTest, CharacteristicsOfferedAndTheirControls)
{
    QList<catalog::CharacteristicNode> nodes = catalog::readCharacteristics(db, 2);
    ASSERT_EQ(nodes.size(), 4);
    QList<int> pictures;
    for (const auto &node : nodes)
        pictures.append(node.picture());
    // Before anything is offered, the folder shows picture 0 and each characteristic shows picture
    // 2.
    EXPECT_EQ(pictures, (QList<int>{0, 2, 2, 2}));

    using C = catalog::CharacteristicControls;
    // A missing node and a folder both give all controls off.
    EXPECT_EQ(catalog::characteristicControls(nullptr), C{});
    EXPECT_EQ(catalog::characteristicControls(find(nodes, 1)), C{}); // a folder
    EXPECT_EQ(catalog::characteristicControls(find(nodes, 2)), (C{true, false, false, false}));

    EXPECT_TRUE(catalog::offerCharacteristic(db, 2, 2));
    EXPECT_TRUE(catalog::offerCharacteristic(db, 2, 3));
    // Offering the same characteristic a second time returns false.
    EXPECT_FALSE(catalog::offerCharacteristic(db, 2, 2));
    EXPECT_TRUE(catalog::offerCharacteristic(db, 3, 4)); // another section's row must not show for 2
    EXPECT_TRUE(catalog::storeCharacteristicView(db, 2, 3, 4, 1));
    // Characteristic 4 is offered only on section 3, so storing its view for section 2 fails.
    EXPECT_FALSE(catalog::storeCharacteristicView(db, 2, 4, 4, 1)); // not offered here

    nodes = catalog::readCharacteristics(db, 2);
    ASSERT_EQ(nodes.size(), 4);
    // Once offered, characteristic 2 shows picture 3. Characteristic 4 still shows 2, since its
    // offer belongs to section 3.
    EXPECT_EQ(find(nodes, 2)->picture(), 3);
    EXPECT_EQ(find(nodes, 2)->valuesCol, 1);
    EXPECT_EQ(find(nodes, 2)->listType, 0);
    EXPECT_EQ(find(nodes, 4)->picture(), 2);
    // The column box follows the stored view.
    EXPECT_EQ(catalog::characteristicControls(find(nodes, 2)), (C{false, true, true, true}));
    // Characteristics 2 and 3 differ only in the last flag, which depends on the view stored for
    // each; 3 reads back the 4 stored for it.
    EXPECT_EQ(catalog::characteristicControls(find(nodes, 3)), (C{false, true, true, false}));
    EXPECT_EQ(find(nodes, 3)->valuesCol, 4);

    EXPECT_TRUE(catalog::withdrawCharacteristic(db, 2, 2));
    // Withdrawing a characteristic that is no longer offered returns false.
    EXPECT_FALSE(catalog::withdrawCharacteristic(db, 2, 2));
    // No view file is written into the shop's tables folder.
    EXPECT_FALSE(QDir(shopDir).exists(u"Tables/topic_filter.sql"_s));
}

TEST_F(SectionSelectionTest, AreaThroughAParentsBranch)
{
    // Default tree: 4 text page with 5, 6 text and 7, 8 links below.
    QList<catalog::AreaNode> nodes = catalog::readArea(db, 2);
    // Captures `nodes` by reference, so after each readArea reload it searches the new list.
    const auto indexOf = [&](qint64 id) {
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes.at(i).id == id)
                return int(i);
        }
        return -1;
    };
    EXPECT_FALSE(catalog::areaSetAllowed(nodes.at(indexOf(5)))); // a text page by itself
    EXPECT_TRUE(catalog::areaSetAllowed(nodes.at(indexOf(1))));
    EXPECT_TRUE(catalog::hasSubSections(nodes, indexOf(4)));
    EXPECT_FALSE(catalog::hasSubSections(nodes, indexOf(5)));
    // With the branch flag, the whole subtree under 4 (ids 4 to 8) is collected; without it, only
    // 4.
    EXPECT_EQ(catalog::areaChangeIds(nodes, indexOf(4), true), (QList<qint64>{4, 5, 6, 7, 8}));
    EXPECT_EQ(catalog::areaChangeIds(nodes, indexOf(4), false), QList<qint64>{4});

    EXPECT_EQ(catalog::addToArea(db, 2, catalog::areaChangeIds(nodes, indexOf(4), true)), 5);
    // Section 4 is already in the area, so nothing is added. Section 3's area is kept separately,
    // so adding 1 there counts 1.
    EXPECT_EQ(catalog::addToArea(db, 2, {4}), 0);
    EXPECT_EQ(catalog::addToArea(db, 3, {1}), 1);
    nodes = catalog::readArea(db, 2);
    // Sections in the area show picture 1.
    EXPECT_EQ(nodes.at(indexOf(5)).picture(), 1);
    EXPECT_EQ(nodes.at(indexOf(1)).picture(), 0); // section 3's area is not section 2's
    EXPECT_TRUE(catalog::areaUnsetAllowed(nodes.at(indexOf(7))));

    EXPECT_EQ(catalog::removeFromArea(db, 2, {5, 6}), 2);
    nodes = catalog::readArea(db, 2);
    // Removed sections go back to the picture of their kind, while 4, still in the area, keeps
    // picture 1.
    EXPECT_EQ(nodes.at(indexOf(5)).picture(), 2); // back to its kind's picture
    EXPECT_EQ(nodes.at(indexOf(4)).picture(), 1);
}

} // namespace

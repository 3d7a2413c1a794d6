// Moving the selected rows of ordered lists: the resulting orders, the write in
// one transaction, and the move on a real grid over the shop database.
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridMoves.h"
#include "core/shopdb/OrderedList.h"
#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"
#include "platform/ui/GridSelection.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using core::MoveDirection;
using ::testing::ElementsAre;

namespace {

// One row of the planOrderedMove table. Rows are numbered from 0. The selection may be listed in
// any order, and current is used when the selection is empty.
struct MoveCase
{
    const char *title;
    int rows;
    QList<int> selected;
    int current;
    MoveDirection direction;
    QString order;    // the list afterwards, rows named A, B, C...
    QString reselect; // the rows selected afterwards, the first current
};

// The case's title in test listings, instead of its bytes.
void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << c.title;
}

// Names row indices by letter, 0 as A: {1, 0, 3} gives "BAD". An order and a reselection compare
// as plain strings this way.
QString letters(const QList<int> &rows)
{
    QString text;
    for (int row : rows)
        text += QChar(u'A' + row);
    return text;
}

class PlanOrderedMove : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(PlanOrderedMove, GivesTheOrderAndTheSelection)
{
    const MoveCase &c = GetParam();
    // Only the row count, the selection, the current row and the direction go in; no model or
    // database is involved.
    const core::OrderedMove move = core::planOrderedMove(c.rows, c.selected, c.current, c.direction);
    ASSERT_TRUE(move.applies);
    EXPECT_EQ(letters(move.order), c.order);
    EXPECT_EQ(letters(move.reselect), c.reselect);
}

// Reading the first case: with B (1) and D (3) selected, moving up puts B at 0 and D at 2, giving
// BADCE. The reselection lists the rows in the order the move handles them, so moving down gives
// DB. If any selected row is already at the edge, nothing moves at all (EdgeStopsTheRest). With no
// selection, the current row is moved alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanOrderedMove,
    ::testing::Values(
        MoveCase{"BAndDUp", 5, {3, 1}, 0, MoveDirection::Up, u"BADCE"_s, u"BD"_s},
        MoveCase{"BAndDDown", 5, {1, 3}, 0, MoveDirection::Down, u"ACBED"_s, u"DB"_s},
        MoveCase{"BlockMovesAsABlock", 3, {1, 2}, 0, MoveDirection::Up, u"BCA"_s, u"BC"_s},
        MoveCase{"BlockDown", 4, {0, 1}, 0, MoveDirection::Down, u"CABD"_s, u"BA"_s},
        MoveCase{"FirstTwoUpStayOnlyTheFirstReselected", 5, {0, 1}, 1, MoveDirection::Up, u"ABCDE"_s, u"A"_s},
        MoveCase{"EdgeStopsTheRest", 5, {0, 2}, 0, MoveDirection::Up, u"ABCDE"_s, u"A"_s},
        MoveCase{"LastDownDoesNotMove", 5, {4}, 4, MoveDirection::Down, u"ABCDE"_s, u"E"_s},
        MoveCase{"NoSelectionTakesTheCurrentRow", 5, {}, 2, MoveDirection::Up, u"ACBDE"_s, u"C"_s},
        MoveCase{"NoSelectionDown", 5, {}, 0, MoveDirection::Down, u"BACDE"_s, u"A"_s}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.title); });

TEST(OrderedMove, ShortListsAndListsWithoutACurrentRowDoNothing)
{
    // A single row has nowhere to go, so even a valid selection does not apply.
    EXPECT_FALSE(core::planOrderedMove(1, {0}, 0, MoveDirection::Up).applies);
    EXPECT_FALSE(core::planOrderedMove(0, {}, -1, MoveDirection::Down).applies);
    // A list with rows but no selection and no current row (-1) has nothing to move.
    EXPECT_FALSE(core::planOrderedMove(3, {}, -1, MoveDirection::Up).applies);
}

// The changes reuse the list's own position values. The first value of each pair is the position a
// row holds and the second is the one it takes. B's 30 and A's 10 swap, then D's 70 and C's 50; no
// new value appears.
TEST(OrderedMove, PositionsAreTradedNotInvented)
{
    const core::OrderedMove move = core::planOrderedMove(5, {1, 3}, 0, MoveDirection::Up);
    const QList<qint64> positions = {10, 30, 50, 70, 90};
    EXPECT_THAT(core::positionChanges(move, positions),
                ElementsAre(core::PositionChange{30, 10}, core::PositionChange{10, 30}, core::PositionChange{70, 50},
                            core::PositionChange{50, 70}));
}

// The rows of two lists are interleaved by position in one table, so a write that reached past
// list 1 would disturb list 2.
class OrderedListDb : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Two lists in one table: values of characteristic 1 (A..E) and of 2.
        int id = 1;
        // Rows get ids 1..7 in insert order. List 1 holds positions 10, 30, 50, 70 and 90, and
        // list 2's 35 and 60 fall between them.
        for (const auto &[info, name, pos] : {std::tuple{1, "A", 10}, {1, "B", 30}, {2, "x", 35}, {1, "C", 50},
                                              {2, "y", 60}, {1, "D", 70}, {1, "E", 90}}) {
            ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (?, ?, ?, ?)"_s,
                                     {info, id++, QString::fromLatin1(name), pos}));
        }
    }

    void TearDown() override
    {
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    // Concatenates one list's names in position order, for example "ABCDE".
    QString listOf(int info)
    {
        QString names;
        for (const QVariant &name :
             dbtest::column(db, u"SELECT name FROM info_value WHERE info_id = ? ORDER BY pos"_s, {info}))
            names += name.toString();
        return names;
    }

    QSqlDatabase db;
    // writePositions takes the table's definition rather than a raw table name.
    const core::db::TableDef *table = core::db::findShopTable(u"info_value");
};

TEST_F(OrderedListDb, WritesTheTradedPositionsAndLeavesOtherListsAlone)
{
    const core::OrderedMove move = core::planOrderedMove(5, {1, 3}, 0, MoveDirection::Up);
    core::writePositions(db, *table, u"pos", core::positionChanges(move, {10, 30, 50, 70, 90}));
    EXPECT_EQ(listOf(1), u"BADCE"_s);
    // The set of positions is unchanged; only which row holds each one has changed.
    EXPECT_EQ(dbtest::column(db, u"SELECT pos FROM info_value WHERE info_id = 1 ORDER BY pos"_s),
              (QVariantList{10, 30, 50, 70, 90}));
    EXPECT_EQ(listOf(2), u"xy"_s);
    EXPECT_EQ(dbtest::column(db, u"SELECT pos FROM info_value WHERE info_id = 2 ORDER BY pos"_s),
              (QVariantList{35, 60}));
}

// The third change refers to position 71, which no row holds. The whole write must fail, and the
// first swap, already possible, must be rolled back with it.
TEST_F(OrderedListDb, AStaleListWritesNothing)
{
    // The first trade could be done, the second names a position nobody holds.
    const QList<core::PositionChange> changes = {{30, 10}, {10, 30}, {71, 50}};
    EXPECT_THROW(core::writePositions(db, *table, u"pos", changes), platform::Failure);
    EXPECT_EQ(listOf(1), u"ABCDE"_s);
    // A still at 10 shows that the first swap was undone, not merely that the order looks right.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT pos FROM info_value WHERE name = 'A'"_s).toInt(), 10);
}

// The position column is checked against the table's definition: a text column and a name carrying
// extra SQL are both refused, and nothing is written.
TEST_F(OrderedListDb, OnlyAnIntegerColumnOfTheTableIsAPosition)
{
    EXPECT_THROW(core::writePositions(db, *table, u"name", {{10, 30}}), platform::Failure);
    EXPECT_THROW(core::writePositions(db, *table, u"pos; DROP TABLE info_value", {{10, 30}}), platform::Failure);
    EXPECT_EQ(listOf(1), u"ABCDE"_s);
}

// topic_store has no id column of its own, so writePositions locates each row by its current
// position value alone.
TEST_F(OrderedListDb, RowsKeyedByAnotherTablesIdAreFoundByPosition)
{
    // The goods of a section: the grid's key is the goods id, the table has none.
    for (const auto &[store, pos] : {std::pair{7, 100}, {8, 200}, {9, 300}})
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (5, ?, ?)"_s,
                                 {store, pos}));
    // Row 2 (store 9, position 300) moves up: store 9 takes 200 and store 8 takes 300, giving 7,
    // 9, 8.
    const core::OrderedMove move = core::planOrderedMove(3, {2}, 2, MoveDirection::Up);
    core::writePositions(db, *core::db::findShopTable(u"topic_store"), u"pos",
                         core::positionChanges(move, {100, 200, 300}));
    EXPECT_EQ(dbtest::column(db, u"SELECT store_id FROM topic_store WHERE topic_id = 5 ORDER BY pos"_s),
              (QVariantList{7, 9, 8}));
}

// Without an owner filter, a lookup of position 200 could hit section 6's row, which was stored
// first. The {topic_id, 5} argument limits every lookup to section 5's rows.
TEST_F(OrderedListDb, AMoveFindsItsRowsInItsOwnListOnly)
{
    // Another section's placement holds a position of section 5 too (pasted
    // or imported rows), and was stored first.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (6, 4, 200)"_s));
    for (const auto &[store, pos] : {std::pair{7, 100}, {8, 200}, {9, 300}})
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (5, ?, ?)"_s,
                                 {store, pos}));
    const core::db::TableDef &placements = *core::db::findShopTable(u"topic_store");
    const core::OrderedMove move = core::planOrderedMove(3, {2}, 2, MoveDirection::Up);
    core::writePositions(db, placements, u"pos", core::positionChanges(move, {100, 200, 300}),
                         {u"topic_id"_s, 5});
    EXPECT_EQ(dbtest::column(db, u"SELECT store_id FROM topic_store WHERE topic_id = 5 ORDER BY pos"_s),
              (QVariantList{7, 9, 8}));
    // Section 6's row keeps its 200 although the same value changed hands in section 5.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT pos FROM topic_store WHERE topic_id = 6"_s).toInt(), 200);
    // The owner column comes from the table's definition, like the position's.
    EXPECT_THROW(core::writePositions(db, placements, u"pos", {{100, 300}}, {u"topic_id = 5 OR 1"_s, 5}),
                 platform::Failure);
}

TEST_F(OrderedListDb, GridMoveReselectsTheMovedRowsByKey)
{
    // The shared grid over its SQL model, as every ordered list now has.
    auto *model = new core::db::SqlGridModel;
    model->setColumns({{.field = u"name"_s, .title = u"Имя"_s}});
    model->setQuery(db, u"SELECT id, name, pos FROM info_value WHERE info_id = ? ORDER BY pos"_s, {1}, u"id"_s);
    // After the write, the model is reloaded so that the grid shows the new order before the moved
    // rows are selected again.
    const auto reopen = [&] { model->reload(); };
    core::DataGrid view;
    view.setGridModel(model);
    platform::GridSelection *grid = view.selection();
    // With this set, Ctrl+Up and Ctrl+Down on the grid emit moveUpRequested and moveDownRequested,
    // which are connected below.
    grid->setMoveKeys(true);
    // The arguments are the grid, the connection, the table definition, the key column and the
    // position column, followed by the reload step.
    const core::OrderedGrid list{grid, db, table, u"id"_s, u"pos"_s, reopen};
    QObject::connect(grid, &platform::GridSelection::moveUpRequested, [&] { core::MoveSelectedUp(list); });
    QObject::connect(grid, &platform::GridSelection::moveDownRequested, [&] { core::MoveSelectedDown(list); });
    view.show();
    // The key clicks below are sent only after the view is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // B and D are selected and E is current; the selection takes precedence. After BADCE, the same
    // keys are found at rows 0 and 2, and the first moved row, B, becomes current.
    grid->setSelectedRows({1, 3});
    grid->setCurrentRow(4);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(listOf(1), u"BADCE"_s);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 2));
    EXPECT_EQ(grid->currentRow(), 0);

    // No selection: the current row moves and stays selected.
    grid->clearSelection();
    grid->setCurrentRow(4);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(listOf(1), u"BADEC"_s);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(3));
    EXPECT_EQ(grid->currentRow(), 3);

    // The last row moved down: nothing moves.
    grid->setSelectedRows({4});
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(listOf(1), u"BADEC"_s);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(4));
}

TEST_F(OrderedListDb, AOneRowListIsNotEvenSelected)
{
    QSqlQueryModel model;
    model.setQuery(u"SELECT id, name, pos FROM info_value WHERE info_id = 1 AND name = 'C'"_s, db);
    QTableView view;
    view.setModel(&model);
    platform::GridSelection grid(&view);
    grid.setCurrentRow(0);
    // The reload step is left empty because no move should happen. MoveSelectedUp returns false
    // and does not select the current row either.
    EXPECT_FALSE(core::MoveSelectedUp({&grid, db, table, u"id"_s, u"pos"_s, {}}));
    EXPECT_EQ(grid.selectedCount(), 0);
}

} // namespace

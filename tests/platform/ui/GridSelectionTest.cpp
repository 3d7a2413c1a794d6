// The keyboard of multi-select grids, pressed on a real table view.
#include "platform/ui/GridSelection.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using platform::GridSelection;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class GridSelectionTest : public ::testing::Test
{
protected:
    // A grid of `rows` rows of 20 pixels whose viewport shows exactly five rows.
    void build(int rows)
    {
        model = std::make_unique<QStandardItemModel>(rows, 2);
        for (int row = 0; row < rows; ++row) {
            model->setItem(row, 0, new QStandardItem(QString::number(100 + row)));
            model->setItem(row, 1, new QStandardItem(u"Строка %1"_s.arg(row)));
        }
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->verticalHeader()->setMinimumSectionSize(20);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFixedSize(300, 100);
        grid = new GridSelection(view.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        grid->setCurrentRow(0);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), Qt::Key(key), modifiers);
    }

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QTableView> view;
    GridSelection *grid = nullptr;
};

TEST_F(GridSelectionTest, TheNewCurrentRowIsShownAlsoWhenTheCurrentColumnIsHidden)
{
    for (const bool idHidden : {false, true}) {
        build(1000);
        view->setColumnHidden(0, idHidden); // the current cell stays in column 0
        ASSERT_EQ(view->currentIndex().column(), 0);
        for (const int row : {900, 3, 500}) {
            grid->setCurrentRow(row);
            EXPECT_EQ(grid->currentRow(), row);
            const QRect cell = view->visualRect(model->index(row, 1));
            EXPECT_TRUE(view->viewport()->rect().contains(cell))
                << "row " << row << (idHidden ? " with the id hidden" : "");
        }
    }
}

TEST_F(GridSelectionTest, SelectAllAndClearKeepTheCurrentRow)
{
    build(6);
    grid->setCurrentRow(3);
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_A, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Plus, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        grid->clearSelection();
        press(key, modifiers);
        EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 1, 2, 3, 4, 5));
        EXPECT_EQ(grid->currentRow(), 3);
    }
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Q, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Minus, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        grid->selectAll();
        press(key, modifiers);
        EXPECT_THAT(grid->selectedRows(), IsEmpty()) << key;
        EXPECT_EQ(grid->currentRow(), 3);
    }
}

TEST_F(GridSelectionTest, InvertTogglesEveryRowAndGoesToTheFirstSelected)
{
    build(5);
    grid->setCurrentRow(4);
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_THAT(grid->selectedRows(), IsEmpty());
    EXPECT_EQ(grid->currentRow(), 0);

    grid->setSelectedRows({0, 2});
    grid->setCurrentRow(4);
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(1, 3, 4));
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(GridSelectionTest, SpaceTogglesTheCurrentRowAndMovingNeverSelects)
{
    build(5);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_THAT(grid->selectedRows(), IsEmpty());
    press(Qt::Key_Space);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(2));
    press(Qt::Key_End);
    EXPECT_EQ(grid->currentRow(), 4);
    press(Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 3);
    press(Qt::Key_Home);
    EXPECT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(2));
    press(Qt::Key_Right);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(2)) << "a column move leaves the selection";
    grid->setCurrentRow(2);
    press(Qt::Key_Space);
    EXPECT_THAT(grid->selectedRows(), IsEmpty());
    EXPECT_THAT(grid->selectedOrCurrentRows(), ElementsAre(2));
}

TEST_F(GridSelectionTest, ShiftWithMovementTogglesEveryRowPassedOnce)
{
    build(5);
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0)) << "the first row is toggled and stays current";
    EXPECT_EQ(grid->currentRow(), 0);

    grid->clearSelection();
    grid->setCurrentRow(1);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(1));
    EXPECT_EQ(grid->currentRow(), 2);
    // Ctrl held as well still counts as Shift+Down.
    press(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(1, 2));

    grid->clearSelection();
    grid->setCurrentRow(2);
    press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(2, 3, 4));
    EXPECT_EQ(grid->currentRow(), 4);

    grid->setCurrentRow(2);
    press(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 1, 3, 4)) << "row 2 toggled back, 1 and 0 toggled on";
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(GridSelectionTest, PagingUsesTheVisibleRows)
{
    build(20);
    ASSERT_EQ(grid->pageRows(), 6) << "five visible rows and the title row";
    press(Qt::Key_PageDown);
    EXPECT_EQ(grid->currentRow(), 5);
    press(Qt::Key_PageUp);
    EXPECT_EQ(grid->currentRow(), 0);
    // Half of six rounded up: three rows toggled, the fourth becomes current.
    press(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 1, 2));
    EXPECT_EQ(grid->currentRow(), 3);
    press(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(0, 3)) << "rows 3, 2 and 1 toggled on the way back";
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(GridSelectionTest, PagingOnAShortListStopsAtTheEdge)
{
    build(3);
    EXPECT_EQ(grid->pageRows(), 4);
    press(Qt::Key_PageDown);
    EXPECT_EQ(grid->currentRow(), 2);
    grid->setCurrentRow(1);
    press(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_THAT(grid->selectedRows(), ElementsAre(1, 2))
        << "the last row is toggled once, not again and again";
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(GridSelectionTest, ListEditorKeysBecomeRequestsOnlyWhenSwitchedOn)
{
    build(4);
    QSignalSpy edit(grid, &GridSelection::editRequested);
    QSignalSpy insert(grid, &GridSelection::insertRequested);
    QSignalSpy remove(grid, &GridSelection::deleteRequested);
    QSignalSpy up(grid, &GridSelection::moveUpRequested);
    QSignalSpy down(grid, &GridSelection::moveDownRequested);
    grid->setCurrentRow(2);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), 1) << "without move keys Ctrl+Up is a plain Up";
    press(Qt::Key_Insert);
    press(Qt::Key_Delete);
    EXPECT_EQ(insert.count() + remove.count() + up.count(), 0);

    grid->setListEditorKeys(true);
    grid->setMoveKeys(true);
    press(Qt::Key_Return);
    press(Qt::Key_Insert);
    press(Qt::Key_Delete);
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(insert.count(), 1);
    EXPECT_EQ(remove.count(), 1);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(grid->currentRow(), 1) << "the move keys do not move the cursor themselves";
}

// Esc clears a selection and only then stays in the grid; with nothing
// selected it reaches the dialog, which closes. Ctrl+Q and keypad "-" clear and
// never close.
TEST_F(GridSelectionTest, EscapeClearsASelectionOrClosesTheDialog)
{
    struct Case
    {
        bool selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool dialogOpen;
    };
    const Case cases[] = {
        {true, Qt::Key_Escape, {}, true},
        {false, Qt::Key_Escape, {}, false},
        {true, Qt::Key_Q, Qt::ControlModifier, true},
        {false, Qt::Key_Q, Qt::ControlModifier, true},
        {true, Qt::Key_Minus, Qt::KeypadModifier, true},
        {false, Qt::Key_Minus, Qt::KeypadModifier, true},
    };
    for (const Case &c : cases) {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        QStandardItemModel items(3, 1);
        auto *table = new QTableView(&dialog);
        table->setModel(&items);
        layout->addWidget(table);
        auto *helper = new GridSelection(table);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        table->setFocus();
        helper->setCurrentRow(1);
        if (c.selected)
            helper->selectAll();
        QTest::keyClick(table, c.key, c.modifiers);
        EXPECT_EQ(dialog.isVisible(), c.dialogOpen) << c.selected << ' ' << c.key;
        EXPECT_EQ(helper->selectedCount(), 0) << c.selected << ' ' << c.key;
        EXPECT_EQ(helper->currentRow(), 1);
    }
}

// A hundred thousand rows of nothing.
class LargeModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 100000; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
};

TEST(GridSelectionLargeGrid, SelectionKeysStayFastOnAHundredThousandRows)
{
    LargeModel model;
    QTableView view;
    view.setModel(&model);
    GridSelection grid(&view);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // One toggle per row passed would take minutes here: the suite's time-out
    // ends it. bench_platform measures the keys' speed.
    grid.setCurrentRow(1);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedCount(), 99999);
    EXPECT_EQ(grid.currentRow(), 99999);
    grid.setCurrentRow(50000);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedCount(), 49999 + 1) << "rows 1..50000 toggled off, row 0 on";
    QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedCount(), 50000);
    EXPECT_EQ(grid.currentRow(), 1);
}

TEST(GridSelectionLazyModel, KeysThatNeedEveryRowFetchTheWholeQuery)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"grid-lazy"_s);
    db.setDatabaseName(u":memory:"_s);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE t (id INTEGER)"_s));
        ASSERT_TRUE(q.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                           u"INSERT INTO t SELECT i FROM n"_s));
        QSqlQueryModel model;
        model.setQuery(u"SELECT id FROM t ORDER BY id"_s, db);
        ASSERT_LT(model.rowCount(), 1000) << "the model must fetch on demand for this test";
        QTableView view;
        view.setModel(&model);
        GridSelection grid(&view);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        grid.setCurrentRow(0);
        QTest::keyClick(&view, Qt::Key_End);
        EXPECT_EQ(grid.currentRow(), 999);
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(grid.selectedCount(), 1000);
        EXPECT_THAT(grid.findRows(0, {QVariant(1000), QVariant(7), QVariant(5000)}), ElementsAre(999, 6));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"grid-lazy"_s);
}

} // namespace

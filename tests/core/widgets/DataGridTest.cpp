// The shared grid over the SQL model: selection by keys in grid order, the
// held-back current-row signal, the column dialog, and layouts kept by field.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/sql/Transaction.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/UnitFormDesign.h"
#include "platform/IniFile.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

// Readable failure output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::ColumnLayout;
using Column = core::db::GridColumn;
using testing::ElementsAre;

namespace {

QList<Column> declared(const QStringList &fields)
{
    QList<Column> columns;
    for (const QString &field : fields)
        columns.append({.field = field, .title = u"Группа|"_s + field, .width = 50});
    return columns;
}

class DataGridTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
        core::db::Transaction transaction(db);
        // Ids 10, 20, ... 60 listed by code in reverse: row 0 is id 60.
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, price, how) VALUES (?,?,?,?,?)"_s,
                             {i * 10, u"C%1"_s.arg(i), u"Товар %1"_s.arg(i), i * 1.5, i}));
        transaction.commit();
        model = new core::db::SqlGridModel;
        model->setColumns(
            {{.field = u"code"_s, .title = u"Артикул"_s, .width = 70},
             {.field = u"name"_s, .title = u"Наименование"_s, .width = 150, .fixed = true},
             {.field = u"price"_s, .title = u"Цена|Розница"_s, .width = 80, .kind = Column::Kind::Money},
             {.field = u"how"_s, .title = u"Цена|Кол-во"_s, .width = 60, .hidden = true}});
        grid = std::make_unique<core::DataGrid>();
        grid->setGridModel(model);
        model->setQuery(db, u"SELECT id, code, name, price, how FROM store ORDER BY code DESC"_s, {},
                        u"id"_s);
        grid->resize(500, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        grid.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = grid->visualRect(model->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    QString shop;
    QSqlDatabase db;
    core::db::SqlGridModel *model = nullptr;
    std::unique_ptr<core::DataGrid> grid;
};

} // namespace

TEST_F(DataGridTest, RowsClickedThreeThenOneReadInGridOrderApartFromTheCurrentRow)
{
    clickRow(3);
    clickRow(1, Qt::ControlModifier);
    EXPECT_THAT(grid->selectedKeys(), ElementsAre(50, 30)) << "row 1 first, then row 3";
    EXPECT_EQ(grid->currentKey(), 50) << "the current row is the one clicked last";
    // Moving the cursor with the keys leaves the selection alone.
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_End);
    EXPECT_EQ(grid->currentKey(), 10);
    EXPECT_THAT(grid->selectedKeys(), ElementsAre(50, 30));
    EXPECT_THAT(grid->selectedOrCurrentKeys(), ElementsAre(50, 30));
    // A reload clears the selection; with none, the current row stands in.
    model->reload();
    EXPECT_TRUE(grid->selectedKeys().isEmpty());
    grid->setCurrentKey(20);
    EXPECT_THAT(grid->selectedOrCurrentKeys(), ElementsAre(20));
    grid->selectKeys({10, 999, 60});
    EXPECT_THAT(grid->selectedKeys(), ElementsAre(60, 10));
}

TEST_F(DataGridTest, AWalkHoldsBackTheCurrentRowSignalAndSendsItOnceAtTheEnd)
{
    grid->setCurrentKey(60);
    QSignalSpy changed(grid.get(), &core::DataGrid::currentRowChanged);
    {
        core::DataGrid::HoldCurrent hold(grid.get());
        core::DataGrid::Freeze freeze(grid.get());
        EXPECT_FALSE(grid->updatesEnabled());
        for (const qint64 key : {50, 40, 30})
            grid->setCurrentKey(key);
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_TRUE(grid->updatesEnabled());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    {
        // A walk that comes back to where it began sends nothing.
        core::DataGrid::HoldCurrent hold(grid.get());
        grid->setCurrentKey(10);
        grid->setCurrentKey(30);
    }
    EXPECT_EQ(changed.count(), 1);
    grid->setCurrentKey(20);
    EXPECT_EQ(changed.count(), 2);
}

// The model's cell styles show in the grid as Qt paints them: colours as
// QColor, italics and strike-out as a font; an empty style leaves the grid's own.
TEST_F(DataGridTest, CellStylesShowAsColoursAndFonts)
{
    model->setCellStyler([](const core::db::SqlGridModel &m, int row, int column) {
        core::db::CellStyle style;
        if (m.key(row) == 60) {
            style.foreground = {152, 0, 0};
            style.background = {244, 244, 231};
            style.italic = true;
        }
        if (m.key(row) == 50 && column == 2)
            style.strikeOut = true;
        if (m.key(row) == 40)
            style.bold = true; // a heading row
        return style;
    });
    const QModelIndex styled = model->index(0, 1); // id 60
    EXPECT_EQ(styled.data(Qt::ForegroundRole).value<QColor>(), QColor(152, 0, 0));
    EXPECT_EQ(styled.data(Qt::BackgroundRole).value<QColor>(), QColor(244, 244, 231));
    const QFont italic = styled.data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(italic.italic());
    EXPECT_FALSE(italic.strikeOut());
    const QFont struck = model->index(1, 2).data(Qt::FontRole).value<QFont>(); // id 50
    EXPECT_TRUE(struck.strikeOut());
    EXPECT_FALSE(struck.italic());
    for (int role : {Qt::ForegroundRole, Qt::BackgroundRole, Qt::FontRole})
        EXPECT_FALSE(model->index(1, 1).data(role).isValid()) << role;
    const QFont bold = model->index(2, 0).data(Qt::FontRole).value<QFont>(); // id 40
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(italic.bold());
}

TEST_F(DataGridTest, GroupedTitlesMakeATwoRowHeaderAndRowsKeepOneHeight)
{
    const int grouped = grid->horizontalHeader()->height();
    grid->horizontalHeader()->setSectionHidden(2, true);
    grid->refreshLayout();
    EXPECT_EQ(grid->horizontalHeader()->height() * 2, grouped) << "no visible group: one title row";
    EXPECT_EQ(grid->rowHeight(0), grid->rowHeight(5));
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(DataGridTest, FitToWidthSharesTheWidthInProportion)
{
    grid->setFitToWidth(true);
    const int available = grid->viewport()->width();
    QHeaderView *header = grid->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), available);
    EXPECT_NEAR(double(header->sectionSize(1)) / header->sectionSize(0), 150.0 / 70.0, 0.1);
}

TEST_F(DataGridTest, TheColumnDialogCannotHideAFixedColumn)
{
    testsupport::responder().onModal([](QDialog *dialog) {
        ASSERT_NE(qobject_cast<core::TFFormDesign *>(dialog), nullptr);
        auto *fields = testsupport::child<QListWidget>(dialog, "CLBFields");
        for (int i = 0; i < fields->count(); ++i)
            fields->item(i)->setCheckState(Qt::Unchecked);
        // The grouped column is listed with its whole title.
        EXPECT_EQ(fields->item(3)->text(), u"Цена|Кол-во"_s);
        testsupport::child<QPushButton>(dialog, "BOk")->click();
    });
    EXPECT_TRUE(grid->editColumns());
    QHeaderView *header = grid->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(0));
    EXPECT_FALSE(header->isSectionHidden(1)) << "Наименование cannot be hidden";
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_TRUE(header->isSectionHidden(3));
}

TEST(GridLayoutMerge, AGoneColumnIsSkippedAndANewOneTakesItsDeclaredPlace)
{
    QList<Column> columns = declared({u"a"_s, u"b"_s, u"new"_s, u"c"_s, u"d"_s});
    columns[4].hidden = true;
    columns[0].fixed = true;
    const QList<ColumnLayout> stored = {
        {u"c"_s, 111, true}, {u"gone"_s, 90, true}, {u"a"_s, 80, false},
        {u"b"_s, 70, false}, {u"c"_s, 1, false},
    };
    EXPECT_THAT(
        core::mergeColumnLayout(columns, stored),
        ElementsAre(ColumnLayout{u"c"_s, 111, true},    // stored order and width; stored twice: first counts
                    ColumnLayout{u"d"_s, 50, false},    // never stored: declared, behind "c"
                    ColumnLayout{u"a"_s, 80, true},     // cannot be hidden
                    ColumnLayout{u"b"_s, 70, false},    // hidden by the user
                    ColumnLayout{u"new"_s, 50, true})); // behind "b", declared before it
    // Nothing stored, or an old unreadable value: the declared layout.
    for (const QString &text : {QString(), u"AAAA/wAAAAAAAAAB"_s, u"a:x:1;b:10:7"_s}) {
        const QList<ColumnLayout> fresh = core::mergeColumnLayout(columns, core::parseColumnLayout(text));
        ASSERT_EQ(fresh.size(), 5) << text.toStdString();
        EXPECT_EQ(fresh.at(4), (ColumnLayout{u"d"_s, 50, false})) << text.toStdString();
        EXPECT_EQ(fresh.at(2), (ColumnLayout{u"new"_s, 50, true})) << text.toStdString();
    }
    EXPECT_EQ(core::parseColumnLayout(core::columnLayoutText(stored)), stored);
}

TEST_F(DataGridTest, ALayoutIsKeptByFieldInTheShopsFormDesignFile)
{
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(2, 0); // price first
    header->resizeSection(1, 222);
    header->setSectionHidden(0, true);
    const core::WindowLayout layout(shop, u"TFTest"_s);
    layout.saveGrid(u"DBGrid"_s, *grid);
    EXPECT_EQ(
        platform::IniFile(QDir(shop).filePath(u"FormDesign.ini"_s)).read(u"TFTest"_s, u"DBGrid.Columns"_s),
        u"price:80:1;code:70:0;name:222:1;how:60:0"_s);

    // A later version drops "code" and adds "meas" after "name".
    model->setColumns({{.field = u"name"_s, .title = u"Наименование"_s, .width = 150},
                       {.field = u"meas"_s, .title = u"Ед.Изм."_s, .width = 40},
                       {.field = u"price"_s, .title = u"Цена|Розница"_s, .width = 80},
                       {.field = u"how"_s, .title = u"Цена|Кол-во"_s, .width = 60, .hidden = true}});
    layout.loadGrid(u"DBGrid"_s, *grid);
    EXPECT_THAT(core::columnLayoutOf(*grid),
                ElementsAre(ColumnLayout{u"price"_s, 80, true}, ColumnLayout{u"name"_s, 222, true},
                            ColumnLayout{u"meas"_s, 40, true}, ColumnLayout{u"how"_s, 60, false}));
}

TEST_F(DataGridTest, RoutedKeysRunTheirActionsOnlyWhileEnabled)
{
    QAction insert, remove, up, down, edit;
    QMap<QAction *, int> runs;
    for (QAction *action : {&insert, &remove, &up, &down, &edit})
        QObject::connect(action, &QAction::triggered, [&runs, action] { ++runs[action]; });
    remove.setEnabled(false);
    core::routeGridKeys(grid.get(), grid.get(), &insert, &remove, &up, &down, &edit);
    clickRow(2);

    QTest::keyClick(grid.get(), Qt::Key_Insert);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    QTest::keyClick(grid.get(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    // A double click is a press and release followed by the second press.
    const QPoint second = grid->visualRect(model->index(1, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);

    EXPECT_EQ(runs.value(&insert), 1);
    EXPECT_EQ(runs.value(&remove), 0) << "a disabled action's key does nothing";
    EXPECT_EQ(runs.value(&up), 1);
    EXPECT_EQ(runs.value(&down), 1);
    EXPECT_EQ(runs.value(&edit), 2) << "Enter and the double click";

    remove.setEnabled(true);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(runs.value(&remove), 1);
}

// Footers, the filter row and title sorting all work through the model's
// statement: the count and the sum follow the filter, the current row's value
// follows the cursor, and a sort by a column with equal values keeps the key order.
TEST_F(DataGridTest, FooterFilterRowAndTitleSortWorkInTheStatement)
{
    ASSERT_TRUE(
        exec(db, u"INSERT INTO store (id, code, name, price, how) VALUES (70, 'C7', 'Стул', 1.5, 1)"_s));
    model->setColumns({{.field = u"code"_s,
                        .title = u"Артикул"_s,
                        .width = 70,
                        .footer = Column::Footer::Count,
                        .footerText = u"Всего: ###"_s},
                       {.field = u"name"_s,
                        .title = u"Наименование"_s,
                        .width = 150,
                        .footer = Column::Footer::Current,
                        .footerText = u"ID: ###"_s,
                        .footerField = u"id"_s},
                       {.field = u"price"_s,
                        .title = u"Цена"_s,
                        .width = 80,
                        .kind = Column::Kind::Money,
                        .footer = Column::Footer::Sum}});
    model->reload();
    grid->setFilterRow(true);
    grid->setTitleSort(true);
    grid->setCurrentKey(60);
    EXPECT_EQ(grid->footerText(0), u"Всего: 7"_s);
    EXPECT_EQ(grid->footerText(1), u"ID: 60"_s);
    EXPECT_EQ(grid->footerText(2), u"33,00"_s);

    // "товар" matches "Товар" (letter case ignored, Cyrillic too); "%" is a plain character.
    QLineEdit *name = grid->findChild<QLineEdit *>(u"filter_name"_s);
    ASSERT_NE(name, nullptr);
    name->insert(u"товар 5"_s); // as typed
    EXPECT_THAT(model->keys(), ElementsAre(50));
    EXPECT_EQ(grid->footerText(0), u"Всего: 1"_s);
    EXPECT_EQ(grid->footerText(2), u"7,50"_s);
    EXPECT_EQ(grid->footerText(1), u"ID: 50"_s) << "the cursor goes to the first row left";
    name->setText(u"%"_s);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(grid->footerText(1), u"ID: "_s);
    name->clear();
    EXPECT_EQ(model->rowCount(), 7);

    // A title click sorts by the column; again, the other way; equal prices keep the id order.
    grid->setCurrentKey(30);
    const QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    EXPECT_THAT(model->keys(), ElementsAre(10, 70, 20, 30, 40, 50, 60));
    EXPECT_EQ(grid->currentKey(), 30) << "the current row stays";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    EXPECT_THAT(model->keys(), ElementsAre(60, 50, 40, 30, 20, 10, 70));
    // The filter and the sort hold together, and the sum reads the same rows.
    QTest::keyClicks(grid->findChild<QLineEdit *>(u"filter_code"_s), u"c"_s);
    EXPECT_EQ(model->rowCount(), 7);
    grid->findChild<QLineEdit *>(u"filter_code"_s)->setText(u"C1"_s);
    EXPECT_THAT(model->keys(), ElementsAre(10));
    EXPECT_EQ(grid->footerText(2), u"1,50"_s);
}

// A goods list is cleared when no order is current (an empty tab of the order
// desk): its footer then counts and sums no rows, not the last order's goods
// beside a count of 0; filled again, it sums its own rows.
TEST_F(DataGridTest, AClearedListsFooterKeepsNoSumsOfTheRowsBefore)
{
    model->setColumns(
        {{.field = u"name"_s,
          .title = u"Наименование"_s,
          .width = 150,
          .footer = Column::Footer::Count,
          .footerText = u"Всего товаров: ###"_s},
         {.field = u"price"_s,
          .title = u"Цена"_s,
          .width = 80,
          .kind = Column::Kind::Money,
          .footer = Column::Footer::Sum},
         {.field = u"how"_s, .title = u"Кол-во"_s, .width = 60, .footer = Column::Footer::Sum}});
    model->reload();
    EXPECT_EQ(grid->footerText(0), u"Всего товаров: 6"_s);
    EXPECT_EQ(grid->footerText(1), u"31,50"_s);
    EXPECT_EQ(grid->footerText(2), u"21"_s);

    model->clear();
    EXPECT_EQ(grid->footerText(0), u"Всего товаров: 0"_s);
    EXPECT_EQ(grid->footerText(1), u"0,00"_s);
    EXPECT_EQ(grid->footerText(2), u"0"_s);

    model->setQuery(db, u"SELECT id, code, name, price, how FROM store WHERE id <= 20"_s, {}, u"id"_s);
    EXPECT_EQ(grid->footerText(0), u"Всего товаров: 2"_s);
    EXPECT_EQ(grid->footerText(1), u"4,50"_s);
    EXPECT_EQ(grid->footerText(2), u"3"_s);
}

// A Shift or mouse selection over many rows reports the current row once, at
// its end, so a window reads its details once per selection.
TEST_F(DataGridTest, AShiftOrMouseSelectionReportsTheRowOnceWhenItEnds)
{
    grid->setFocus();
    grid->setCurrentKey(60);
    QSignalSpy changed(grid.get(), &core::DataGrid::currentRowChanged);
    QTest::keyPress(grid.get(), Qt::Key_Shift);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
        QApplication::sendEvent(grid.get(), &press);
    }
    EXPECT_TRUE(grid->isSelecting());
    EXPECT_EQ(changed.count(), 0);
    QTest::keyRelease(grid.get(), Qt::Key_Shift);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(grid->selectedCount(), 3);

    // A press alone reports nothing; the release does, once, also for a
    // Ctrl-click on the current row, which moves nothing but changes the selection.
    const QRect rect = grid->visualRect(model->index(5, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(changed.count(), 2);
    clickRow(5, Qt::ControlModifier);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(grid->isSelecting());
    // A right press opens a menu, which takes the release: it selects nothing
    // and holds nothing back.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualRect(model->index(2, 0)).center());
    EXPECT_FALSE(grid->isSelecting());
    EXPECT_EQ(changed.count(), 4);
}

// Frozen columns stay at the left while the grid scrolls, over the same rows
// and selection; picture columns show the picture of their value.
TEST_F(DataGridTest, FrozenColumnsStayAndPictureColumnsShowTheirPicture)
{
    model->setColumns({{.field = u"how"_s,
                        .title = u"Кол-во"_s,
                        .width = 40,
                        .kind = Column::Kind::Picture,
                        .lookup = {{1, u"Один"_s}}},
                       {.field = u"code"_s, .title = u"Артикул"_s, .width = 200},
                       {.field = u"name"_s, .title = u"Наименование"_s, .width = 400},
                       {.field = u"price"_s, .title = u"Цена"_s, .width = 400}});
    model->reload();
    grid->applyDeclaredColumns();
    QPixmap red(8, 8);
    red.fill(Qt::red);
    grid->setColumnPictures(u"how"_s, {{1, QIcon(red)}});
    EXPECT_FALSE(model->index(5, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << "id 10 has how 1";
    EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isValid()) << "no picture for 6";
    EXPECT_EQ(model->index(5, 0).data(Qt::ToolTipRole).toString(), u"Один"_s);
    EXPECT_EQ(model->index(5, 0).data(Qt::DisplayRole).toString(), QString());

    grid->setFrozenColumns(2);
    auto *pane = grid->findChild<QTableView *>(u"frozenColumns"_s);
    ASSERT_NE(pane, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pane->width(), 240);
    EXPECT_TRUE(pane->horizontalHeader()->isSectionHidden(2));
    EXPECT_FALSE(pane->horizontalHeader()->isSectionHidden(1));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(pane->x(), grid->viewport()->x()) << "the frozen columns do not scroll";
    // A click on the frozen columns selects the row of the grid.
    const QRect rect = pane->visualRect(model->index(2, 1));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    QApplication::processEvents();
    EXPECT_THAT(grid->selectedKeys(), ElementsAre(40));
    EXPECT_EQ(grid->currentKey(), 40);
}

// A shown grid with frozen columns is deleted (a window closed): the frozen
// pane, which follows the grid's scroll bar and rows whenever it is laid out or
// hidden, goes while the grid is still whole, never from the base classes'
// destructors, where the grid is no longer a scroll area (the sanitized build
// stops on such a call).
TEST_F(DataGridTest, AShownGridWithFrozenColumnsIsDeletedPaneFirst)
{
    grid->setFrozenColumns(1);
    auto *pane = grid->findChild<QTableView *>(u"frozenColumns"_s);
    ASSERT_NE(pane, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(pane->isVisible());
    bool paneGone = false;
    bool gridWholeWhenPaneWent = false;
    QObject::connect(pane, &QObject::destroyed, [&, gridObject = static_cast<QObject *>(grid.get())] {
        paneGone = true;
        gridWholeWhenPaneWent = qobject_cast<core::DataGrid *>(gridObject) != nullptr;
    });
    grid.reset();
    EXPECT_TRUE(paneGone);
    EXPECT_TRUE(gridWholeWhenPaneWent);
}

// A grid whose view allows drags starts one when a selected row is pressed and
// moved: the rows of the shared model say they may be dragged (the advert,
// value and delivery grids rely on it).
TEST_F(DataGridTest, APressedSelectedRowMovedStartsADragWhereTheViewAllowsIt)
{
    struct DragGrid : core::DataGrid
    {
        int drags = 0;
        void startDrag(Qt::DropActions) override { ++drags; }
    };
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "drags allowed" : "drags not allowed");
        auto *rows = new core::db::SqlGridModel;
        rows->setColumns({{.field = u"code"_s, .title = u"Артикул"_s, .width = 70}});
        DragGrid dragGrid;
        dragGrid.setGridModel(rows);
        rows->setQuery(db, u"SELECT id, code FROM store ORDER BY code"_s, {}, u"id"_s);
        dragGrid.setDragEnabled(allowed);
        dragGrid.resize(300, 200);
        dragGrid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dragGrid));
        const QPoint at = dragGrid.visualRect(rows->index(1, 0)).center();
        QTest::mouseClick(dragGrid.viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(dragGrid.viewport(), Qt::LeftButton, {}, at);
        const QPoint away = at + QPoint(0, QApplication::startDragDistance() + 10);
        // The first move makes the view ready to drag, the next one starts it.
        for (int step = 1; step <= 2; ++step) {
            const QPoint to = at + QPoint(0, step * (QApplication::startDragDistance() + 10));
            QMouseEvent move(QEvent::MouseMove, to, dragGrid.viewport()->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dragGrid.viewport(), &move);
        }
        QTest::mouseRelease(dragGrid.viewport(), Qt::LeftButton, {}, away);
        EXPECT_EQ(dragGrid.drags, allowed ? 1 : 0);
    }
}

// The goods picker driven offscreen over a small shop.
#include "tests/catalog/CatalogRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/KeptWindowsOfNoProgram.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

// Drives the goods picker dialog offscreen against a new shop database, checking which section it
// opens, how search moves the cursor and selection, and how OK, Esc, Enter and double click close
// it. SetUp empties the section, placement and goods tables, fill() writes a small three-section
// catalogue, and show() hands the shop to the dialog and waits until it is exposed; tests call
// fill() before show() so the dialog reads the rows. Widgets are found by object name, so every
// helper depends on the dialog's names. PrintTo lets gmock print QString values in failure
// messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// A click on a row's name cell of the picker's goods grid.
void clickGoodsRow(const QObject *picker, int row, Qt::KeyboardModifiers modifiers = {})
{
    // Column 1 is the name cell, and the click goes to the viewport because that is where an item
    // view takes its mouse events.
    core::DataGrid *grid = child<core::DataGrid>(picker, "DBGoods");
    const QRect rect = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
}

class GoodsSelectTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        // With all three tables emptied, a test that skips fill() sees a shop with no sections at
        // all; an ASSERT failing inside the loop ends SetUp early.
        for (const QString &table : {u"topic"_s, u"topic_store"_s, u"store"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
    }
    void TearDown() override
    {
        // The dialog goes first, then the database handle, so nothing still holds the connection
        // when the base teardown runs.
        dialog.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Sections 1 "Чайники", 2 "Посуда" with its sub-section 3 "Кружки";
    // goods 11, 12, 15 in section 1; 13, 14 in 2; 12 also in 3.
    void fill()
    {
        // Each tuple is (id, name, level). absindex counts up from 0 in this order, and section 3
        // at level 1 comes right after section 2, so it sits under it in the tree as
        // topLevelItem(1)->child(0).
        const std::tuple<int, QString, int> sections[] = {
            {1, u"Чайники"_s, 0}, {2, u"Посуда"_s, 0}, {3, u"Кружки"_s, 1}};
        int index = 0;
        for (const auto &[id, name, level] : sections)
            ASSERT_TRUE(exec(
                db, u"INSERT INTO topic (id, name, absindex, tlevel, tindex, active) VALUES (?,?,?,?,0,1)"_s,
                {id, name, index++, level}));
        const std::tuple<int, QString, QString> goods[] = {{11, u"KT-1"_s, u"Электрический Чайник"_s},
                                                           {12, u"KT-2"_s, u"Чайник заварочный"_s},
                                                           {13, u"P-1"_s, u"Тарелка 50%"_s},
                                                           {14, u"P-2"_s, u"Кружка"_s},
                                                           {15, u"T-1"_s, u"Термос"_s}};
        // Price, status, active and how are fixed, so goods differ only in id, code and name.
        for (const auto &[id, code, name] : goods)
            ASSERT_TRUE(exec(
                db,
                u"INSERT INTO store (id, code, name, price, status, active, how) VALUES (?,?,?,1,0,1,1)"_s,
                {id, code, name}));
        // Each tuple is (section, goods, pos); pos sets the row order, so section 1 shows 11, 12,
        // 15 as rows 0, 1, 2.
        const std::tuple<int, int, int> places[] = {{1, 11, 1}, {1, 12, 2}, {1, 15, 3},
                                                    {2, 13, 4}, {2, 14, 5}, {3, 12, 6}};
        for (const auto &[topic, store, pos] : places)
            ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?,?,?)"_s,
                             {topic, store, pos}));
    }

    void show()
    {
        // The dialog is made once and kept, so a second show() reopens the same object with
        // whatever section it last had.
        if (!dialog)
            dialog = std::make_unique<catalog::TFGoodsSelect>();
        dialog->setShop({.folder = shop, .database = db}); // as every opening through CatalogWindows does
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    core::DataGrid *grid() const { return child<core::DataGrid>(dialog.get(), "DBGoods"); }
    QLineEdit *searchBox() const { return child<QLineEdit>(dialog.get(), "ESearch"); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        clickGoodsRow(dialog.get(), row, modifiers);
    }

    void search(const QString &text)
    {
        // Same text is not retyped, so a repeated search only presses Enter again and steps to the
        // next match; a changed text replaces the whole box through the selection.
        if (searchBox()->text() != text) {
            // Typed: insert() counts as an edit by the user.
            searchBox()->selectAll();
            searchBox()->insert(text);
        }
        QTest::keyClick(searchBox(), Qt::Key_Return);
    }

    qint64 section() const { return dialog->topicId(); }

    QString shop;
    QSqlDatabase db;
    std::unique_ptr<catalog::TFGoodsSelect> dialog;
};

} // namespace

TEST_F(GoodsSelectTest, AShopWithoutSectionsShowsNothingAndOkActsAsCancel)
{
    show();
    EXPECT_EQ(child<QTreeWidget>(dialog.get(), "TVTopic")->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->topicId(), 0);
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_EQ(dialog->focusedGoodsId(), 0);
    child<QPushButton>(dialog.get(), "BOk")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->selectedIds().isEmpty());
}

TEST_F(GoodsSelectTest, AHitFarIntoALongSectionOpensTheSectionOnItsRowAndOkTakesIt)
{
    fill();
    // The expectations below take these as 3000 goods placed after 13 and 14 with ids from 1000:
    // goods 3500 is 2500 past the first, giving row 2 + 2500 of 3002.
    ASSERT_TRUE(catalogrows::addPlacedGoods(db, 2, 1000, 3000));
    show();
    search(u"n-3500"_s);
    EXPECT_EQ(section(), 2);
    // Goods 13 and 14 come first in the section.
    EXPECT_EQ(grid()->currentRow(), 2 + 2500);
    EXPECT_EQ(dialog->focusedGoodsId(), 3500);
    EXPECT_EQ(grid()->model()->rowCount(), 3002);
    // allKeysRead() false shows the grid holds keys only around the hit rather than the whole
    // section.
    EXPECT_FALSE(grid()->gridModel()->allKeysRead()) << "the section opened on the hit, not read whole";
    child<QPushButton>(dialog.get(), "BOk")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedIds(), QList<qint64>{3500});
}

TEST_F(GoodsSelectTest, OpensOnTheLastSectionOrTheFirstWhenItIsGone)
{
    fill();
    // Made here, before show(), so setStartTopic can be set; show() then reuses this dialog and
    // sets the shop again.
    dialog = std::make_unique<catalog::TFGoodsSelect>();
    dialog->setShop({.folder = shop, .database = db});
    // No section 99 exists, so the dialog falls back to section 1 and its first goods, 11.
    dialog->setStartTopic(99);
    show();
    EXPECT_EQ(section(), 1);
    EXPECT_EQ(dialog->focusedGoodsId(), 11);
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{11})) << "the row under the cursor is selected";
    auto *sections = child<QTreeWidget>(dialog.get(), "TVTopic");
    // Picking section 3 in the tree switches the grid at once; after reject() and a new show() the
    // dialog still opens on it, on its only goods 12.
    sections->setCurrentItem(sections->topLevelItem(1)->child(0));
    EXPECT_EQ(section(), 3);
    dialog->reject();
    show();
    EXPECT_EQ(section(), 3);
    EXPECT_EQ(dialog->focusedGoodsId(), 12);
}

TEST_F(GoodsSelectTest, OkReturnsTheSelectedRowsInGridOrderAndTheLastOfThemFocused)
{
    fill();
    // selectGoods runs the picker modally, so the clicks are made from the responder while the
    // dialog is shown.
    testsupport::responder().onModal([](QDialog *shown) {
        auto *picker = qobject_cast<catalog::TFGoodsSelect *>(shown);
        ASSERT_NE(picker, nullptr);
        clickGoodsRow(picker, 2);                      // row 3
        // Row 2 is goods 15 and row 0 is goods 11; the ctrl-click adds 11 and moves the cursor
        // onto it.
        clickGoodsRow(picker, 0, Qt::ControlModifier); // then row 1
        EXPECT_EQ(picker->focusedGoodsId(), 11);
        QTest::keyClick(child<core::DataGrid>(picker, "DBGoods"), Qt::Key_Return);
    });
    const catalog::GoodsPick pick =
        catalog::selectGoods(testsupport::keptWindowsOfNoProgram(),
                             core::OpenShop{.folder = shop, .database = db}, {.showQuantity = true});
    EXPECT_TRUE(pick.accepted);
    // Ids come in grid order, 11 then 15, not in click order, and the focused goods is 15, the
    // last selected row, not 11 under the cursor.
    EXPECT_EQ(pick.selectedIds, (QList<qint64>{11, 15}));
    EXPECT_EQ(pick.selectedCount, 2);
    EXPECT_EQ(pick.focusedGoodsId, 15);
    EXPECT_EQ(pick.focusedGoodsName, u"Термос"_s);
    EXPECT_EQ(pick.quantity, 1);
}

TEST_F(GoodsSelectTest, EscClearsTheSelectionFirstThenCancels)
{
    fill();
    show();
    clickRow(1);
    grid()->setFocus();
    // With a row selected, the first Esc only clears the selection and the dialog stays open.
    QTest::keyClick(grid(), Qt::Key_Escape);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(grid()->selectedCount(), 0);
    child<QPushButton>(dialog.get(), "BOk")->click();
    // OK with nothing selected still accepts, returning no ids but the goods under the cursor.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->selectedIds().isEmpty());
    EXPECT_EQ(dialog->selectedCount(), 0);
    EXPECT_EQ(dialog->focusedGoodsId(), 12) << "the row under the cursor";

    show();
    grid()->setFocus();
    grid()->selection()->clearSelection();
    // With the selection already empty, Esc closes the dialog as a cancel.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(GoodsSelectTest, EnterInTheSearchStepsThroughTheMatchesInTreeOrder)
{
    fill();
    show();
    // Row 2 of section 1 is goods 15.
    grid()->selection()->setSelectedRows({2}); // Термос picked before the search
    // (section, goods under the cursor, selected goods) after each Enter.
    const struct
    {
        qint64 section;
        qint64 goods;
        QList<qint64> selected;
    } steps[] = {
        {1, 11, {15}}, // the section shown: the cursor moves, the selection stays
        {1, 12, {15}},
        {3, 12, {12}}, // another section: opened, the match alone selected
        {1, 11, {11}}, // and round again
    };
    for (const auto &step : steps) {
        // The text matches goods 11 and 12 in section 1 and goods 12 again in section 3, visited
        // in tree order.
        search(u"чайник"_s);
        ASSERT_TRUE(dialog->isVisible()) << "Enter in the search edit does not press OK";
        EXPECT_EQ(section(), step.section);
        EXPECT_EQ(dialog->focusedGoodsId(), step.goods);
        EXPECT_EQ(grid()->selectedKeys(), step.selected);
    }
    // Typing starts again at the first match.
    QTest::keyClick(searchBox(), Qt::Key_Backspace);
    search(searchBox()->text());
    search(searchBox()->text());
    EXPECT_EQ(dialog->focusedGoodsId(), 12);
    EXPECT_EQ(section(), 1);

    // Goods 13's name holds "50%", yet the box ends up showing "50*" and one message is reported
    // with no goods found.
    search(u"50%"_s);
    EXPECT_EQ(searchBox()->text(), u"50*"_s);
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages().at(0).text, u"Ничего не найдено..."_s);
    EXPECT_EQ(testsupport::responder().messages().at(0).caption, u"Выбор товаров"_s);
}

TEST_F(GoodsSelectTest, AMatchInTheShownSectionKeepsTheSelectionForOk)
{
    fill();
    show();
    // Rows 1 and 2 are goods 12 and 15.
    grid()->selection()->setSelectedRows({1, 2});
    search(u"KT-1"_s);
    EXPECT_EQ(grid()->currentKey(), 11);
    child<QPushButton>(dialog.get(), "BOk")->click();
    // The cursor moved to 11, but OK still returns the kept selection, and the focused goods is
    // 15, the last of it.
    EXPECT_EQ(dialog->selectedIds(), (QList<qint64>{12, 15}));
    EXPECT_EQ(dialog->focusedGoodsId(), 15);
}

TEST_F(GoodsSelectTest, ADoubleClickOnARowPressesOk)
{
    fill();
    show();
    const QRect cell = grid()->visualRect(grid()->model()->index(1, 1));
    // A click, then the double click as the window system sends it.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell.center(),
                            grid()->viewport()->mapToGlobal(cell.center()), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // sendEvent delivers at once, so the dialog has already accepted and closed when the checks
    // run.
    QApplication::sendEvent(grid()->viewport(), &doubleClick);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->focusedGoodsId(), 12);
}

// The list frame the shop's list windows share, driven offscreen over the
// supplier list: which actions a list allows, what the actions hand the
// window, the moves written to the table, and Esc.
#include "core/widgets/OrderedListWindow.h"

#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/core/widgets/ListRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

// A list window that notes what the frame asks of it.
class SupplierList : public core::OrderedListWindow
{
public:
    // An empty orderedTable gives a list with no move actions; passing true names the provider
    // table as the one whose order is written.
    explicit SupplierList(bool ordered, core::ListWindowHost host = {})
        : core::OrderedListWindow({.window = u"TFSupplierList"_s,
                                   .caption = u"Поставщики"_s,
                                   .tables = {u"provider"_s},
                                   .orderedTable = ordered ? u"provider"_s : QString(),
                                   .listSql = listrows::supplierListSql(),
                                   .gridName = u"DBList"_s,
                                   .columns = {{.field = u"name"_s, .title = u"Наименование"_s}},
                                   .actionCaptions = {u"Добавить"_s, u"Изменить"_s, u"Удалить"_s},
                                   .host = std::move(host)})
    {
    }

    // The keys passed to editRow, in call order.
    QList<qint64> edited;
    int added = 0;
    // One entry per confirmed removal, holding the keys that removeRows passed on.
    QList<QList<qint64>> removed;

protected:
    void addRow() override { ++added; }
    void editRow(qint64 id) override { edited << id; }
    void deleteRows() override
    {
        // The callback runs only when the question "Удалить?" is answered yes; the delete test
        // scripts that answer.
        removeRows(u"Удалить?"_s, [this](const QList<qint64> &keys) { removed << keys; });
    }
};

class OrderedListWindowTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        // Scripted answers and recorded modals are shared, so they are cleared for each test.
        testsupport::responder().reset();
        folder = newShop();
        db = open(folder);
    }
    void TearDown() override
    {
        // The window is destroyed before the connection it reads from is released.
        window.reset();
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }
    // Fills the supplier table with the names in the given order, then opens the window on this
    // shop. setShop is called before show.
    SupplierList &show(bool ordered, const QStringList &names)
    {
        listrows::setSuppliers(db, names);
        window = std::make_unique<SupplierList>(ordered);
        window->setShop(core::OpenShop{.folder = folder, .database = db});
        window->show();
        return *window;
    }
    // Finds the grid by its object name "DBList", as set by gridName in the constructor.
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBList"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }

    QString folder;
    QSqlDatabase db;
    std::unique_ptr<SupplierList> window;
};

struct EnablingCase
{
    const char *title;
    int rows;
    // With -1 the test does not touch the current row, so the case checks the state the list opens
    // in.
    int current; // -1: the list as it opened
    bool edit, up, down;
};

void PrintTo(const EnablingCase &c, std::ostream *os)
{
    *os << c.title;
}

class ListFrameEnabling : public OrderedListWindowTest, public ::testing::WithParamInterface<EnablingCase>
{
};

// The rows are named A, B, C and so on, one per row of the case.
TEST_P(ListFrameEnabling, FollowsTheRowsAndTheCurrentRow)
{
    const EnablingCase &c = GetParam();
    QStringList names;
    for (int i = 0; i < c.rows; ++i)
        names << QString(QChar(u'A' + i));
    show(true, names);
    if (c.current >= 0)
        grid()->selection()->setCurrentRow(c.current);
    EXPECT_TRUE(action("AAdd")->isEnabled());
    EXPECT_EQ(action("AEdit")->isEnabled(), c.edit);
    EXPECT_EQ(action("ADelete")->isEnabled(), c.edit);
    EXPECT_EQ(action("AUp")->isEnabled(), c.up);
    EXPECT_EQ(action("ADown")->isEnabled(), c.down);
}

// A list opens with its first row current, so Up starts disabled and Down is enabled whenever a
// second row exists. Edit and Delete follow whether any row exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFrameEnabling,
    ::testing::Values(EnablingCase{"an empty list only adds", 0, -1, false, false, false},
                      EnablingCase{"a list opens on its first row", 3, -1, true, false, true},
                      EnablingCase{"a middle row moves both ways", 3, 1, true, true, true},
                      EnablingCase{"the last row moves only up", 3, 2, true, true, false},
                      EnablingCase{"a single row moves nowhere", 1, 0, true, false, false}));

TEST_F(OrderedListWindowTest, TheHostItsMakerHandsInTakesTheListsTables)
{
    QStringList taken;
    window = std::make_unique<SupplierList>(
        true, core::ListWindowHost{nullptr, [&](const QStringList &tables) { taken << tables; }, {}});
    window->setShop(core::OpenShop{.folder = folder, .database = db});
    window->show();
    EXPECT_EQ(taken, QStringList{u"provider"_s});
}

TEST_F(OrderedListWindowTest, MovesAreWrittenToTheTableAndTheMovedRowStaysCurrent)
{
    show(true, {u"Альфа"_s, u"Бета"_s, u"Гамма"_s});
    grid()->selection()->setCurrentRow(0);
    // Альфа at row 0 moves down, and its new place is written to the table.
    action("ADown")->trigger();
    EXPECT_EQ(listrows::supplierOrder(db), (QStringList{u"Бета"_s, u"Альфа"_s, u"Гамма"_s}));
    // Key 1 is Альфа, so the moved row, not the row now at 0, stays current. Edit below then
    // receives key 1.
    EXPECT_EQ(grid()->currentKey(), 1);
    action("AEdit")->trigger();
    EXPECT_EQ(window->edited, QList<qint64>{1});
}

TEST_F(OrderedListWindowTest, AListWithoutOrderHasNoMovesAndCtrlDownLeavesItAlone)
{
    show(false, {u"Альфа"_s, u"Бета"_s});
    EXPECT_EQ(window->findChild<QAction *>(u"AUp"_s), nullptr);
    EXPECT_EQ(window->findChild<QAction *>(u"ADown"_s), nullptr);
    grid()->selection()->setCurrentRow(0);
    // Without an ordered table there are no move actions, and Ctrl+Down on the grid does not
    // reorder the rows either.
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(listrows::supplierOrder(db), (QStringList{u"Альфа"_s, u"Бета"_s}));
    EXPECT_TRUE(action("AEdit")->isEnabled());
}

TEST_F(OrderedListWindowTest, DeleteAsksAboutTheCurrentRowWhenNoneIsSelected)
{
    show(true, {u"Альфа"_s, u"Бета"_s});
    // With nothing selected, Delete falls back to the current row, Бета with key 2.
    grid()->selection()->clearSelection();
    grid()->selection()->setCurrentRow(1);
    // The question is answered Yes, so the callback receives {2}.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    action("ADelete")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{u"Удалить?"_s});
    EXPECT_EQ(window->removed, (QList<QList<qint64>>{{2}}));
}

TEST_F(OrderedListWindowTest, EscClearsTheSelectionFirstThenCloses)
{
    show(true, {u"Альфа"_s, u"Бета"_s});
    // With rows selected, the first Esc only clears the selection and the window stays open; the
    // second Esc closes it.
    grid()->selectKeys({1, 2});
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(grid()->selectedKeys().isEmpty());
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

// The tree-and-values frame, driven offscreen over the shop's configurations
// and their slots: the value list following the node, which value actions a
// row allows, moves kept inside the node's own list, the delete's question,
// value rows dropped on a node, and the design's names.
#include "core/widgets/TreeValuesWindow.h"

#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/core/widgets/TreeValueRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

// One recorded valuesDropped call; onItem is whether the target node counted as an item at the
// moment the drop arrived.
struct Drop
{
    qint64 nodeId = 0;
    QList<qint64> keys;
    bool onItem = false;
};

// A window of slots that notes what the frame hands it.
class SlotWindow : public core::TreeValuesWindow
{
public:
    // The tree is conf and the values are conf_unit rows owned through conf_id. takesDrops becomes
    // .takesValueDrops, which the drop tests check on the tree and the grid.
    SlotWindow(const core::OpenShop &shop, bool takesDrops, core::ListWindowHost host = {})
        : core::TreeValuesWindow({.window = u"TFSlots"_s,
                                  .caption = u"Конфигурации"_s,
                                  .table = u"conf"_s,
                                  .tables = {u"conf"_s, u"conf_unit"_s},
                                  .newNodeCaption = u"Новая "_s,
                                  .deleteQuestion = u"Удалить конфигурацию?"_s,
                                  .treeLabel = u"Список конфигураций"_s,
                                  .designNames = true,
                                  .takesValueDrops = takesDrops,
                                  .values = {.columns = {{.field = u"name"_s, .title = u"Наименование"_s}},
                                             .listSql = treerows::slotListSql(),
                                             .orderedTable = u"conf_unit"_s,
                                             .ownerColumn = u"conf_id"_s,
                                             .actionCaptions = {u"Добавить"_s, u"Изменить"_s, u"Удалить"_s}},
                                  .host = std::move(host)},
                                 shop)
    {
        // Puts the value grid into the values area; the cast relies on that area's layout being a
        // QVBoxLayout.
        placeValueList(static_cast<QVBoxLayout *>(valuesArea()->layout()));
        // removeValues asks the question and passes the keys to the callback, which appends them
        // to removed; the delete test shows the callback runs only after a Yes.
        connect(deleteValueAction(), &QAction::triggered, this, [this] {
            removeValues(u"Удалить комплектующие?"_s, [this](const QList<qint64> &keys) { removed << keys; });
        });
    }

    QList<QList<qint64>> removed;
    QList<Drop> drops;

protected:
    // Empty panel hooks: these tests have no panel fields.
    void loadPanel(qint64, bool) override {}
    QVariantMap panelValues() override { return {}; }
    // The values area is shown only for items, so selecting a folder hides it.
    void showItemParts(bool isItem) override { valuesArea()->setVisible(isItem); }
    void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers) override
    {
        // isItemNode is asked when the drop arrives, so for the current node it reflects the type
        // button rather than the stored row.
        drops.append({nodeId, keys, isItemNode(nodeId)});
    }
};

// Fixture over a new shop. Configuration 3's slots (ids 10, 11) are inserted before configuration
// 2's (ids 20–22), and both sets use positions 1, 2…
class TreeValuesWindowTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        folder = newShop();
        db = open(folder);
        treerows::setConfigurations(db);
        // The two configurations' slots hold the same positions; the other
        // configuration's rows come first in the table.
        treerows::addSlots(db, 3, 10, {u"Видеокарта"_s, u"Процессор"_s});
        treerows::addSlots(db, 2, 20, {u"Корпус"_s, u"Память"_s, u"Диск"_s});
    }
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }
    SlotWindow &show(qint64 nodeId, bool takesDrops = true)
    {
        window = std::make_unique<SlotWindow>(core::OpenShop{.folder = folder, .database = db}, takesDrops);
        // The node is made current before showing, so the first value list shown is that node's.
        window->setCurrentId(nodeId);
        window->show();
        return *window;
    }
    core::TreeEditorView *tree() { return child<core::TreeEditorView>(window.get(), "TVTable"); }
    // Walks the whole tree and makes the item with that id current; an unknown id leaves the
    // selection as it was.
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBValues"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }
    QStringList shown()
    {
        QStringList names;
        for (int row = 0; row < grid()->gridModel()->rowCount(); ++row)
            names << grid()->gridModel()->value(row, u"name"_s).toString();
        return names;
    }

    QString folder;
    QSqlDatabase db;
    std::unique_ptr<SlotWindow> window;
};

} // namespace

// Configuration 2 lists its three slots with the first row current and selected, and configuration
// 3 lists its two. Folder 1 shows none, hides the values area and disables every value action.
TEST_F(TreeValuesWindowTest, TheValueListFollowsTheNodeAndAFolderTakesNone)
{
    show(2);
    EXPECT_EQ(shown(), (QStringList{u"Корпус"_s, u"Память"_s, u"Диск"_s}));
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_TRUE(grid()->selection()->isRowSelected(0));
    EXPECT_TRUE(window->valuesArea()->isVisible());

    select(3);
    EXPECT_EQ(shown(), (QStringList{u"Видеокарта"_s, u"Процессор"_s}));

    select(1);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(window->valuesArea()->isVisible());
    for (const char *name : {"AddValue", "EditValue", "DelValue", "UpValue", "DownValue"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
}

TEST_F(TreeValuesWindowTest, TheValueActionsFollowTheCurrentRow)
{
    struct Case
    {
        int row;
        bool up;
        bool down;
    };
    show(2);
    // Rows 0, 1 and 2 of configuration 2: add, edit and delete stay on, up is off on the first row
    // and down is off on the last.
    for (const Case &c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.row);
        grid()->selection()->setCurrentRow(c.row);
        EXPECT_TRUE(action("AddValue")->isEnabled());
        EXPECT_TRUE(action("EditValue")->isEnabled());
        EXPECT_TRUE(action("DelValue")->isEnabled());
        EXPECT_EQ(action("UpValue")->isEnabled(), c.up);
        EXPECT_EQ(action("DownValue")->isEnabled(), c.down);
    }
}

TEST_F(TreeValuesWindowTest, MovesStayInsideTheNodesOwnList)
{
    show(2);
    grid()->selection()->setCurrentRow(0);
    // With no selection, the move acts on the current row alone.
    grid()->selection()->clearSelection();
    action("DownValue")->trigger();
    // Row 0 moving down swaps Корпус and Память within configuration 2. Configuration 3's rows
    // hold the same positions 1 and 2 yet stay unchanged.
    EXPECT_EQ(treerows::slotOrder(db, 2), (QStringList{u"Память"_s, u"Корпус"_s, u"Диск"_s}));
    EXPECT_EQ(shown(), treerows::slotOrder(db, 2));
    EXPECT_EQ(treerows::slotOrder(db, 3), (QStringList{u"Видеокарта"_s, u"Процессор"_s}));

    // Row 2 is now Диск; moving it up swaps it with Корпус.
    grid()->selection()->setCurrentRow(2);
    grid()->selection()->clearSelection();
    action("UpValue")->trigger();
    EXPECT_EQ(treerows::slotOrder(db, 2), (QStringList{u"Память"_s, u"Диск"_s, u"Корпус"_s}));
    EXPECT_EQ(treerows::slotOrder(db, 3), (QStringList{u"Видеокарта"_s, u"Процессор"_s}));
}

TEST_F(TreeValuesWindowTest, DeleteHandsTheCurrentRowOverOnlyAfterAYes)
{
    show(2);
    grid()->selection()->clearSelection();
    // Row 1 of configuration 2 is Память, id 21.
    grid()->selection()->setCurrentRow(1);
    testsupport::responder().expectAnswer(platform::Answer::No);
    action("DelValue")->trigger();
    EXPECT_TRUE(window->removed.isEmpty());

    testsupport::responder().expectAnswer(platform::Answer::Yes);
    action("DelValue")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              (QStringList{u"Удалить комплектующие?"_s, u"Удалить комплектующие?"_s}));
    EXPECT_EQ(window->removed, (QList<QList<qint64>>{{21}}));
}

TEST_F(TreeValuesWindowTest, DroppedRowsReachTheWindowWithTheTargetsKind)
{
    show(2);
    // acceptsRows follows takesValueDrops.
    ASSERT_TRUE(tree()->acceptsRows);
    // Emitting rowsDropped stands in for a drop: node 1 is a folder, node 3 an item.
    emit tree()->rowsDropped(1, {10}, Qt::ControlModifier);
    emit tree()->rowsDropped(3, {10, 11}, Qt::ControlModifier);
    // The current node's kind is its type button's, before it is stored.
    action("TBType")->setChecked(false);
    // With its type button unchecked, node 2 counts as a folder even though its stored row is an
    // item.
    emit tree()->rowsDropped(2, {12}, Qt::ControlModifier);
    ASSERT_EQ(window->drops.size(), 3);
    EXPECT_EQ(window->drops.at(0).nodeId, 1);
    EXPECT_FALSE(window->drops.at(0).onItem);
    EXPECT_EQ(window->drops.at(1).keys, (QList<qint64>{10, 11}));
    EXPECT_TRUE(window->drops.at(1).onItem);
    EXPECT_FALSE(window->drops.at(2).onItem);
}

TEST_F(TreeValuesWindowTest, AWindowThatTakesNoDropsRefusesRowsOnItsTree)
{
    show(2, false);
    EXPECT_FALSE(tree()->acceptsRows);
    // The grid does not start drags either.
    EXPECT_FALSE(grid()->dragEnabled());
}

TEST_F(TreeValuesWindowTest, TheHostItsMakerHandsInTakesTheWindowsTables)
{
    QStringList taken;
    // The callback has received .tables by the time the window is shown.
    window = std::make_unique<SlotWindow>(
        core::OpenShop{.folder = folder, .database = db}, true,
        core::ListWindowHost{nullptr, [&](const QStringList &tables) { taken << tables; }, {}});
    window->show();
    EXPECT_EQ(taken, (QStringList{u"conf"_s, u"conf_unit"_s}));
}

TEST_F(TreeValuesWindowTest, TheDesignNamesTheTreeAndItsActionsUnderTheLabel)
{
    show(2);
    EXPECT_EQ(window->objectName(), u"TFSlots"_s);
    EXPECT_EQ(window->windowTitle(), u"Конфигурации"_s);
    // The tree carries the design's name TVTable, which tree() looks up, so no widget is named
    // TVTree.
    EXPECT_EQ(window->findChild<QTreeWidget *>(u"TVTree"_s), nullptr)
        << "the design's name replaces the editor's";
    // Each name is the action's own: found by it, the caption is its step's.
    const QList<std::pair<const char *, QString>> names = {
        {"AAddSec", u"Добавить раздел"_s},       {"AAddSubSec", u"Добавить подраздел"_s},
        {"AEditSec", u"Редактировать раздел"_s}, {"ADelSec", u"Удалить раздел"_s},
        {"AUpSec", u"Переместить вверх"_s},      {"ADownSec", u"Переместить вниз"_s}};
    for (const auto &[name, caption] : names)
        EXPECT_EQ(action(name)->text(), caption) << name;
    // The label stands between the tree's tool bar and the tree.
    auto *left = static_cast<QVBoxLayout *>(tree()->parentWidget()->layout());
    // Index 0 of the left layout is the tool bar and index 1 the label.
    auto *label = qobject_cast<QLabel *>(left->itemAt(1)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"Список конфигураций"_s);
}

// The characteristics manager driven offscreen over a small shop.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/characteristics/InfoRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/characteristics/UnitInfoManager.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

// Lets gmock print QString values in failure output as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using catalog::TFInfoManager;
using catalog::TFInfoValue;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Fixture over the inforows colour tree, with the info_value_pos counter raised to 20 before each
// test.
class InfoManagerTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        ASSERT_TRUE(inforows::addColourTree(db));
        ASSERT_TRUE(catalogrows::raiseCounters(db, {u"info_value_pos"_s}, 20));
    }
    void TearDown() override
    {
        manager.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void show(qint64 infoId, qint64 valueId = 0)
    {
        manager = std::make_unique<TFInfoManager>(kept, core::ListWindowHost{},
                                                  core::OpenShop{.folder = shop, .database = db});
        manager->setCurrentId(infoId);
        // Set before show, so the window opens with that value current.
        manager->CurrentValueId = valueId;
        manager->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }

    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(manager.get(), "TVTree"); }
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }

    QStringList shown() const
    {
        QStringList names;
        const auto *model = child<core::DataGrid>(manager.get(), "DBValues")->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->value(row, u"name"_s).toString());
        return names;
    }

    // Answers the value editor with a name (OK) or cancels it.
    void typeValue(const QString &name, bool ok)
    {
        // Registered before the action that opens the editor modally.
        testsupport::responder().onModal([name, ok](QDialog *dialog) {
            auto *editor = qobject_cast<TFInfoValue *>(dialog);
            ASSERT_NE(editor, nullptr);
            child<QPlainTextEdit>(editor, "MName")->setPlainText(name);
            (ok ? child<QPushButton>(editor, "BOk") : child<QPushButton>(editor, "BCancel"))->click();
        });
    }

    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<TFInfoManager> manager;
    QString shop;
};

} // namespace

TEST_F(InfoManagerTest, ShowsThePresetCharacteristicWithItsValuesAndHidesThemForAFolder)
{
    // Characteristic 2 is opened with value 11 preselected; its four values fill the grid and
    // ECount.
    show(2, 11);
    EXPECT_EQ(manager->windowTitle(), u"Менеджер характеристик"_s);
    EXPECT_THAT(shown(), ElementsAre(u"Red"_s, u"Синий"_s, u"red"_s, u"RED"_s));
    EXPECT_EQ(manager->CurrentValueId, 11);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "ECount")->text(), u"4"_s);
    EXPECT_TRUE(manager->valuesArea()->isVisible());
    // Paste stays disabled while the buffer is empty.
    EXPECT_FALSE(child<QAction>(manager.get(), "APasteValues")->isEnabled());

    // Selecting the folder hides the values and clears CurrentValueId.
    select(1);
    EXPECT_FALSE(manager->valuesArea()->isVisible());
    EXPECT_EQ(manager->CurrentValueId, 0);
    EXPECT_FALSE(child<QAction>(manager.get(), "AddValue")->isEnabled());
}

TEST_F(InfoManagerTest, ANewNodeSwitchedToACharacteristicTakesValuesAtOnce)
{
    show(4);
    child<QAction>(manager.get(), "AAdd")->trigger();
    const qint64 id = manager->currentId();
    ASSERT_GT(id, 4);
    EXPECT_FALSE(child<QAction>(manager.get(), "AddValue")->isEnabled()) << "a new node is a folder";
    // TBType switches the new folder to a characteristic and shows its value area.
    child<QAction>(manager.get(), "TBType")->trigger();
    ASSERT_TRUE(manager->valuesArea()->isVisible());
    EXPECT_TRUE(child<QAction>(manager.get(), "AddValue")->isEnabled());
    typeValue(u"Шёлк"_s, true);
    child<QAction>(manager.get(), "AddValue")->trigger();
    EXPECT_THAT(shown(), ElementsAre(u"Шёлк"_s));
    EXPECT_EQ(inforows::characteristicOfValue(db, u"Шёлк"_s), id);
    EXPECT_TRUE(child<QAction>(manager.get(), "EditValue")->isEnabled());

    // Back to a folder: no value action is left.
    child<QAction>(manager.get(), "TBType")->trigger();
    EXPECT_FALSE(child<QAction>(manager.get(), "AddValue")->isEnabled());
    EXPECT_FALSE(child<QAction>(manager.get(), "EditValue")->isEnabled());
}

TEST_F(InfoManagerTest, AddingANamesakeAndAnsweringNoOrCancellingLeavesNoRow)
{
    show(2);
    const int before = inforows::valueCount(db);

    // СИНИЙ differs from Синий only in case, which triggers the question; answering No adds
    // nothing.
    typeValue(u"СИНИЙ"_s, true);
    testsupport::responder().expectAnswer(platform::Answer::No);
    manager->AddValueExecute();
    EXPECT_THAT(
        testsupport::responder().messageTexts(),
        ElementsAre(u"У этой характеристике уже есть такое значение, действительно добавить его еще?"_s));
    EXPECT_EQ(inforows::valueCount(db), before);

    // Cancelling the editor asks nothing and adds nothing.
    typeValue(u"Зелёный"_s, false);
    manager->AddValueExecute();
    EXPECT_EQ(inforows::valueCount(db), before);
    EXPECT_THAT(shown(), ElementsAre(u"Red"_s, u"Синий"_s, u"red"_s, u"RED"_s));
    // Shows that both scripted modals were consumed.
    EXPECT_TRUE(testsupport::responder().scriptUsed());
}

TEST_F(InfoManagerTest, AddedValueGoesLastAndIsSelected)
{
    show(2);
    typeValue(u"Зелёный"_s, true);
    manager->AddValueExecute();
    EXPECT_THAT(shown(), ElementsAre(u"Red"_s, u"Синий"_s, u"red"_s, u"RED"_s, u"Зелёный"_s));
    // Row 4 is the fifth row, the new value.
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->currentRow(), 4);
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->selectedCount(), 1);
    EXPECT_TRUE(testsupport::responder().messageTexts().isEmpty());
}

TEST_F(InfoManagerTest, MergingReportsTheDuplicatesAndKeepsOneRowPerGoods)
{
    show(2);
    // The two case variants of Red are merged into one value; each goods keeps a single row, and
    // goods 100 and 102 end up on value 10.
    manager->ACollapseDuplicateExecute();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Операция выполнена. Устранено дубликатов: 2"_s));
    EXPECT_THAT(shown(), ElementsAre(u"Red"_s, u"Синий"_s));
    EXPECT_EQ(inforows::goodsValues(db), u"100:10 101:11 102:10"_s);
}

TEST_F(InfoManagerTest, CutValuesPasteIntoAnotherCharacteristicOnlyAndEmptyTheBuffer)
{
    show(3);
    // Value 20 (L) of characteristic 3 is cut.
    child<core::DataGrid>(manager.get(), "DBValues")->selectKeys({20});
    manager->ACutValuesExecute();
    EXPECT_FALSE(child<QAction>(manager.get(), "APasteValues")->isEnabled()); // not into the source
    select(2);
    EXPECT_TRUE(child<QAction>(manager.get(), "APasteValues")->isEnabled());
    manager->APasteValuesExecute();
    // After the paste, L is listed last among characteristic 2's values.
    EXPECT_THAT(shown(), ElementsAre(u"Red"_s, u"Синий"_s, u"red"_s, u"RED"_s, u"L"_s));
    EXPECT_TRUE(manager->Buffer.isEmpty());
    EXPECT_FALSE(child<QAction>(manager.get(), "APasteValues")->isEnabled());
}

TEST_F(InfoManagerTest, EscClearsTheSelectedValuesFirstThenClosesTheWindow)
{
    show(2);
    // Focus goes to the grid so the Esc key presses reach it.
    child<core::DataGrid>(manager.get(), "DBValues")->setFocus();
    child<core::DataGrid>(manager.get(), "DBValues")->selectKeys({10, 12});
    QTest::keyClick(child<core::DataGrid>(manager.get(), "DBValues"), Qt::Key_Escape);
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->selectedCount(), 0);
    EXPECT_TRUE(manager->isVisible());
    QTest::keyClick(child<core::DataGrid>(manager.get(), "DBValues"), Qt::Key_Escape);
    EXPECT_FALSE(manager->isVisible());
}

TEST_F(InfoManagerTest, SortAndUnusedWorkOnTheShownCharacteristic)
{
    ASSERT_TRUE(inforows::addMaterialValues(db));
    show(4);
    manager->ASortAZExecute();
    // Numbers sort by value before text, and text ignores case; the new order is written back as
    // positions.
    EXPECT_THAT(shown(), ElementsAre(u"2.5"_s, u"9"_s, u"10"_s, u"A"_s, u"b"_s));
    EXPECT_EQ(inforows::valuePositions(db, 4), u"6,7,8,9,10"_s);

    select(2);
    manager->AShowUnusedExecute();
    // Value 10 is the only unused value of characteristic 2.
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->selectedKeys(), QList<qint64>({10}));
}

TEST_F(InfoManagerTest, ValuesDraggedWithCtrlAltMoveToTheCharacteristicDroppedOn)
{
    show(2);
    const auto dropOn = [this](qint64 target, Qt::KeyboardModifiers modifiers) {
        // The grid's own row data for value 11 carries the modifiers; the events themselves send
        // NoModifier, so only the carried modifiers count.
        std::unique_ptr<QMimeData> mime(core::DataGrid::rowsMimeData({11}, modifiers));
        QTreeWidgetItem *on = nullptr;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == target)
                on = *it;
        ASSERT_NE(on, nullptr);
        // Enter, move and drop are sent at the centre of the target item on the viewport, as a
        // real drag would.
        const QPoint at = tree()->visualItemRect(on).center();
        QWidget *viewport = tree()->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    };
    dropOn(3, Qt::ControlModifier);                   // Ctrl alone does not move
    dropOn(1, Qt::ControlModifier | Qt::AltModifier); // a folder takes no values
    EXPECT_EQ(inforows::characteristicOfValueId(db, 11), 2);

    // The move makes characteristic 3 current, lists its values, and carries goods 101's link
    // along with value 11.
    dropOn(3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(inforows::characteristicOfValueId(db, 11), 3);
    EXPECT_EQ(manager->currentId(), 3);
    EXPECT_THAT(shown(), ElementsAre(u"Синий"_s, u"L"_s));
    EXPECT_EQ(inforows::characteristicOfGoods(db, 101), 3);
}

// The picker of a goods card reads the characteristic and value chosen after the window closed.
TEST_F(InfoManagerTest, TheChosenValueIsReadAfterClosing)
{
    show(2);
    // The grid's current row is set to value 12 before closing, and both ids stay readable
    // afterwards.
    ASSERT_TRUE(child<core::DataGrid>(manager.get(), "DBValues")->setCurrentKey(12));
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(manager->currentId(), 2);
    EXPECT_EQ(manager->CurrentValueId, 12);
}

// The advert group manager, its picker, the placement dialog and the main
// window's two advert actions, driven offscreen.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/adverts/AdvertRows.h"
#include "tests/catalog/goods/GoodsFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/KeptWindowsOfNoProgram.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/adverts/UnitAddAdvert.h"
#include "catalog/ui/adverts/UnitAdvert.h"
#include "catalog/ui/adverts/UnitAdvertSelect.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFAddAdvert;
using catalog::TFAdvert;
using catalog::TFAdvertSelect;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Fixture over a goods database with goods 1 to 4 coded A1 to A4, the advert group tree from
// advertrows, and the two key=caption list files the placement dialog reads from the shop folder.
class AdvertWindowsTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        // The responder is reset before the base SetUp, so no modal script or message is carried
        // over from another test.
        testsupport::responder().reset();
        goodstest::GoodsDbTest::SetUp();
        for (int id = 1; id <= 4; ++id)
            goods(id, u"A%1"_s.arg(id));
        ASSERT_TRUE(advertrows::addGroupTree(db));
        // The dialog shows the captions but returns the keys: the placement test sees "Список" on
        // screen and gets d2 back.
        writeList(u"PlacesAdvert.txt"_s, "left=Слева\nbottom=Внизу\n");
        writeList(u"DirAdvert.txt"_s, "d1=Плитка\nd2=Список\n");
        ASSERT_TRUE(catalogrows::raiseCounters(db, {u"adv_store_pos"_s, u"store_adv_pos"_s}, 100));
    }
    void TearDown() override
    {
        // The manager is destroyed before the base TearDown, so it does not outlive the fixture's
        // database.
        manager.reset();
        goodstest::GoodsDbTest::TearDown();
    }
    void writeList(const QString &name, const QByteArray &text)
    {
        // Writes into shopDir, the folder shop() hands to every window, and Truncate replaces any
        // earlier content.
        QFile file(shopDir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    core::OpenShop shop() const { return {.folder = shopDir, .database = db}; }
    void show(qint64 preselect)
    {
        manager = std::make_unique<TFAdvert>(kept, core::ListWindowHost{}, shop());
        // The id is set before show, so the manager opens with that group current and its parent
        // expanded.
        manager->setCurrentId(preselect);
        manager->show();
        // Waiting for exposure makes the later isVisible checks on the panel and value area
        // meaningful.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    static void select(QTreeWidget *tree, qint64 id)
    {
        // Every item is visited: with no match the current item stays as it was, and with several
        // matches the last one wins.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == id)
                tree->setCurrentItem(*it);
    }
    // Presses the placement dialog's "Выбрать" and takes the group `id` in the picker.
    static void pickGroup(QDialog *add, qint64 id)
    {
        // The script is registered before the click because the click opens the picker modally,
        // and the picker must be answered while it is open.
        testsupport::responder().onModal([id](QDialog *inner) {
            auto *picker = qobject_cast<TFAdvertSelect *>(inner);
            ASSERT_NE(picker, nullptr);
            select(child<QTreeWidget>(picker, "TVTopic"), id);
            child<QPushButton>(picker, "BOk")->click();
        });
        child<QPushButton>(add, "BAdvertSelect")->click();
    }
    QList<qint64> groupGoods(qint64 advId) const { return advertrows::groupGoods(db, advId); }

    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(manager.get(), "TVTree"); }

    platform::KeptWindows kept{nullptr};
    std::unique_ptr<TFAdvert> manager;
};

TEST_F(AdvertWindowsTest, APreselectedGroupShowsItsGoodsAndAFolderShowsNothing)
{
    show(2);
    EXPECT_EQ(tree()->currentItem()->text(0), u"Хиты"_s);
    EXPECT_TRUE(tree()->currentItem()->parent()->isExpanded());
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->gridModel()->rowCount(), 2);
    EXPECT_TRUE(manager->panel()->isVisible());
    // Group 1 is a folder: selecting it hides the panel and the value area.
    select(tree(), 1);
    EXPECT_FALSE(manager->panel()->isVisible());
    EXPECT_FALSE(manager->valuesArea()->isVisible());

    // "Удалить товар" with no selected row asks nothing.
    select(tree(), 2);
    // With no selected row, DelValueExecute returns before asking anything, which the empty
    // message list shows.
    child<core::DataGrid>(manager.get(), "DBValues")->selection()->clearSelection();
    manager->DelValueExecute();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
}

TEST_F(AdvertWindowsTest, PickedGoodsSkipWhatTheGroupHoldsAndTheLastRowIsSelected)
{
    ASSERT_TRUE(catalogrows::addSection(db, 1, u"Все"_s));
    for (qint64 id = 1; id <= 4; ++id)
        place(1, id, id);
    show(2);
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *picker = qobject_cast<catalog::TFGoodsSelect *>(dialog);
        ASSERT_NE(picker, nullptr);
        // 2 is in the group already.
        child<core::DataGrid>(picker, "DBGoods")->selectKeys({2, 3, 4});
        child<QPushButton>(picker, "BOk")->click();
    });
    manager->AddValueExecute();
    // Group 2 already held 1 and 2; of the picked 2, 3 and 4, only 3 and 4 are added, so 2 does
    // not appear twice.
    EXPECT_THAT(groupGoods(2), ElementsAre(1, 2, 3, 4));
    // Row 3 is the fourth row, goods 4, the last one added; it is also the only selected key.
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->currentRow(), 3);
    EXPECT_THAT(child<core::DataGrid>(manager.get(), "DBValues")->selectedKeys(), ElementsAre(4));
}

TEST_F(AdvertWindowsTest, CtrlDraggedGoodsAreCopiedOnlyToAnotherGroup)
{
    show(2);
    // The signal is emitted directly, so each call reaches the manager's drop handling with goods
    // 1 and 2 and no real drag.
    const auto drop = [&](qint64 target, Qt::KeyboardModifiers modifiers) {
        emit tree()->rowsDropped(target, {1, 2}, modifiers);
    };
    drop(2, Qt::ControlModifier); // the source
    drop(1, Qt::ControlModifier); // a folder
    drop(3, Qt::NoModifier);      // not a copy drag
    EXPECT_TRUE(groupGoods(3).isEmpty());
    drop(3, Qt::ControlModifier);
    EXPECT_THAT(groupGoods(3), ElementsAre(1, 2));
    EXPECT_THAT(groupGoods(2), ElementsAre(1, 2));
    // The copy makes the target group current and reloads DBValues with its two goods.
    EXPECT_EQ(manager->currentId(), 3);
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->gridModel()->rowCount(), 2);
}

TEST_F(AdvertWindowsTest, ThePickerNeverReturnsAFolderAndComesBackFromTheManager)
{
    // The script is registered before selectAdvertGroup runs; it answers the picker that call
    // opens.
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *picker = qobject_cast<TFAdvertSelect *>(dialog);
        ASSERT_NE(picker, nullptr);
        // With no preselected group, the picker opens on the folder, and OK stays disabled while a
        // folder is current.
        EXPECT_EQ(child<QTreeWidget>(picker, "TVTopic")->currentItem()->text(0), u"Папка"_s);
        EXPECT_FALSE(child<QPushButton>(picker, "BOk")->isEnabled());
        // The manager closes on Новинки: the picker selects it.
        testsupport::responder().onModal([](QDialog *inner) {
            auto *groups = qobject_cast<TFAdvert *>(inner);
            ASSERT_NE(groups, nullptr);
            select(child<core::TreeEditorView>(groups, "TVTree"), 3);
            child<QPushButton>(groups, "BClose")->click();
        });
        child<QPushButton>(picker, "BManager")->click();
        EXPECT_EQ(child<QTreeWidget>(picker, "TVTopic")->currentItem()->text(0), u"Новинки"_s);
        child<QPushButton>(picker, "BOk")->click();
    });
    // The choice carries whether the picker was accepted, plus the id and name of the group taken.
    const catalog::AdvertGroupChoice choice =
        catalog::selectAdvertGroup(testsupport::keptWindowsOfNoProgram(), {}, shop());
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 3);
    EXPECT_EQ(choice.selectedName, u"Новинки"_s);
}

TEST_F(AdvertWindowsTest, ThePlacementDialogWarnsWithoutAGroupAndFillsAnEmptyTitle)
{
    catalog::AdvertPlacementRequest request;
    request.placeCode = u"gone"_s; // a key the list no longer holds
    request.dirName = u"d2"_s;
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *add = qobject_cast<TFAddAdvert *>(dialog);
        ASSERT_NE(add, nullptr);
        // Both keys from PlacesAdvert.txt are listed, but none is selected, because "gone" matches
        // neither.
        EXPECT_EQ(child<QListWidget>(add, "LBPlaceCode")->count(), 2);
        EXPECT_TRUE(child<QListWidget>(add, "LBPlaceCode")->selectedItems().isEmpty());
        EXPECT_EQ(child<QComboBox>(add, "CBDirName")->currentText(), u"Список"_s);
        child<QCheckBox>(add, "CBIsCompare")->setChecked(true);
        // Ticking compare disables the column count.
        EXPECT_FALSE(child<QSpinBox>(add, "SEColNum")->isEnabled());
        // OK without a group raises the warning that the messages check after the call.
        child<QPushButton>(add, "BOk")->click();
        EXPECT_TRUE(add->isVisible()); // the warning kept it open
        pickGroup(add, 2);
        // Picking a group fills an empty title with the group's name.
        EXPECT_EQ(child<QLineEdit>(add, "ENewName")->text(), u"Хиты"_s);
        child<QLineEdit>(add, "ENewName")->setText(u"Своё"_s);
        pickGroup(add, 3);
        EXPECT_EQ(child<QLineEdit>(add, "ENewName")->text(), u"Своё"_s); // a typed title stays
        child<QPushButton>(add, "BOk")->click();
    });
    const catalog::AdvertPlacementResult result =
        catalog::editAdvertPlacement(testsupport::keptWindowsOfNoProgram(), {}, shop(), request);
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Необходимо выбрать рекламную группу!"_s));
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.advertId, 3);
    EXPECT_EQ(result.advertName, u"Новинки"_s);
    EXPECT_EQ(result.placeCode, u"left"_s); // saved with the first key
    EXPECT_EQ(result.dirName, u"d2"_s);
    EXPECT_TRUE(result.compare);
}

TEST_F(AdvertWindowsTest, WithoutListsThePlacementKeepsTheCallersKeys)
{
    // With PlacesAdvert.txt gone and DirAdvert.txt empty, neither list has entries, and the dialog
    // hands back the request's keys unchanged.
    QFile::remove(shopDir + u"/PlacesAdvert.txt"_s);
    writeList(u"DirAdvert.txt"_s, "");
    catalog::AdvertPlacementRequest request;
    request.advertId = 2;
    request.placeCode = u"left"_s;
    request.dirName = u"d1"_s;
    testsupport::responder().onModal([](QDialog *dialog) { child<QPushButton>(dialog, "BOk")->click(); });
    const catalog::AdvertPlacementResult result =
        catalog::editAdvertPlacement(testsupport::keptWindowsOfNoProgram(), {}, shop(), request);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.placeCode, u"left"_s);
    EXPECT_EQ(result.dirName, u"d1"_s);
}

TEST_F(AdvertWindowsTest, SetAdvertToGoodsUpdatesOnePlacementAndAddsTheOther)
{
    // The seeded placement is updated by the run, while the other goods gets a new one.
    ASSERT_TRUE(advertrows::addOldPlacement(db));
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *add = qobject_cast<TFAddAdvert *>(dialog);
        ASSERT_NE(add, nullptr);
        // When placing goods, the place type box is disabled and no type is checked.
        EXPECT_FALSE(child<QGroupBox>(add, "RGPlaceType")->isEnabled());
        EXPECT_EQ(child<QButtonGroup>(add, "PlaceTypes")->checkedId(), -1);
        pickGroup(add, 2);
        child<QLineEdit>(add, "ENewName")->setText(u"Смотрите также"_s);
        child<QSpinBox>(add, "SEColNum")->setValue(3);
        child<QPushButton>(add, "BOk")->click();
    });
    catalog::setAdvertToGoods(testsupport::keptWindowsOfNoProgram(), {}, shop(), {1, 3});
    // Both rows carry the title, place and column count set in the dialog.
    EXPECT_THAT(advertrows::placements(db, 2),
                ElementsAre(u"1:Смотрите также:left:3"_s, u"3:Смотрите также:left:3"_s));
}

TEST_F(AdvertWindowsTest, TheManagerActionPreselectsFromThePageItRunsOverAndRelocatesIt)
{
    // A page on screen has its group current in the manager and after it; a
    // page off screen is neither asked nor refreshed.
    const struct
    {
        bool showing;
        bool preselected;
        qint64 located;
    } cases[] = {{true, true, 3}, {false, false, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.showing);
        qint64 located = -1;
        // The three callbacks report whether the page is showing, give its current group (3), and
        // take the group to relocate to; located records that id.
        const catalog::AdvertListPage page{[&c] { return c.showing; }, [] { return qint64(3); },
                                           [&](qint64 id) { located = id; }};
        bool preselected = false;
        testsupport::responder().onModal([&preselected](QDialog *dialog) {
            auto *groups = qobject_cast<TFAdvert *>(dialog);
            ASSERT_NE(groups, nullptr);
            preselected =
                child<core::TreeEditorView>(groups, "TVTree")->currentItem()->text(0) == u"Новинки"_s;
            child<QPushButton>(groups, "BClose")->click();
        });
        catalog::runAdvertManagerAction(testsupport::keptWindowsOfNoProgram(), {}, shop(), page);
        EXPECT_EQ(preselected, c.preselected);
        EXPECT_EQ(located, c.located);
    }
}

} // namespace

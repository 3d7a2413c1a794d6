// The goods configurator and the configuration picker driven offscreen.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/configurations/ConfRows.h"
#include "tests/catalog/goods/GoodsFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/KeptWindowsOfNoProgram.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/configurations/Configurations.h"
#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/configurations/UnitConf.h"
#include "catalog/ui/configurations/UnitConfSelect.h"
#include "catalog/ui/configurations/UnitConfUnit.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Adds the configuration tree to the goods shop and raises the three counters to 100, so ids
// created during a test lie above the seeded ones; the slot editor's id is checked to exceed 11.
class ConfWindowsTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        goodstest::GoodsDbTest::SetUp();
        ASSERT_TRUE(confrows::addConfigurationTree(db));
        ASSERT_TRUE(catalogrows::raiseCounters(
            db, {u"conf_unit_pos"_s, u"conf_topic_pos"_s, u"conf_store_pos"_s}, 100));
    }
    void TearDown() override
    {
        // The window goes before the base fixture tears down the shop it uses.
        conf.reset();
        goodstest::GoodsDbTest::TearDown();
    }
    // Builds a new window on each call, so calling it again after BClose reopens on what was
    // stored; the current id is set before show() so the window opens on that node.
    void show(qint64 preselect)
    {
        conf = std::make_unique<catalog::TFConf>(kept, core::ListWindowHost{},
                                                 core::OpenShop{.folder = shopDir, .database = db});
        conf->setCurrentId(preselect);
        conf->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(conf.get()));
    }
    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(conf.get(), "TVTree"); }
    // Visits every item at every depth and makes each one with this id current; an id not in the
    // tree leaves the selection unchanged.
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }
    QStringList slotNames(qint64 confId) const { return confrows::slotNames(db, confId); }

    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TFConf> conf;
};

// Configuration 2 shows its two slots with slot 10 current and the section path "A|B"; selecting
// node 1, a folder, hides the values area.
TEST_F(ConfWindowsTest, AConfigurationShowsItsSlotsAndTheSectionPaths)
{
    show(2);
    EXPECT_TRUE(conf->valuesArea()->isVisible());
    EXPECT_EQ(child<QButtonGroup>(conf.get(), "RGSortType")->checkedId(), 1);
    EXPECT_EQ(child<core::DataGrid>(conf.get(), "DBValues")->gridModel()->rowCount(), 2);
    EXPECT_EQ(conf->CurrentUnitId, 10);
    EXPECT_EQ(child<core::DataGrid>(conf.get(), "DBConfTopic")
                  ->gridModel()
                  ->data(child<core::DataGrid>(conf.get(), "DBConfTopic")->gridModel()->index(0, 0))
                  .toString(),
              u"A|B"_s);
    EXPECT_EQ(child<QLineEdit>(conf.get(), "EFullTopicName")->text(), u"A|B"_s);
    select(1);
    EXPECT_FALSE(conf->valuesArea()->isVisible());
}

// A new node is captioned with its id and starts as a folder, so the values area stays hidden
// until TBType turns it into a configuration; closing stores that type.
TEST_F(ConfWindowsTest, ANewNodeIsAFolderAndItsTypeIsStoredOnClosing)
{
    show(3);
    child<QAction>(conf.get(), "AAdd")->trigger();
    const qint64 id = conf->currentId();
    EXPECT_EQ(tree()->currentItem()->text(0), u"Новая конфигурация "_s + QString::number(id));
    EXPECT_FALSE(conf->valuesArea()->isVisible());
    child<QAction>(conf.get(), "TBType")->trigger();
    EXPECT_TRUE(conf->valuesArea()->isVisible());
    EXPECT_TRUE(child<QAction>(conf.get(), "AddValue")->isEnabled());
    child<QPushButton>(conf.get(), "BClose")->click();
    EXPECT_FALSE(confrows::isFolder(db, id));
}

// The expected sizes are read back from the splitters, not taken from the requested values,
// because QSplitter may adjust requested sizes to the space it has.
TEST_F(ConfWindowsTest, ThePanelSizesAreKeptWithTheShopsWindowLayouts)
{
    show(2);
    ASSERT_TRUE(conf->valuesArea()->isVisible());
    auto *slotPanel = testsupport::child<QSplitter>(conf.get(), "SPSlots");
    auto *sectionPanel = testsupport::child<QSplitter>(conf.get(), "SPSources");
    slotPanel->setSizes({150, 450});
    sectionPanel->setSizes({60, 240});
    const QList<int> slotSizes = slotPanel->sizes(), sectionSizes = sectionPanel->sizes();
    child<QPushButton>(conf.get(), "BClose")->click();
    show(2);
    EXPECT_EQ(testsupport::child<QSplitter>(conf.get(), "SPSlots")->sizes(), slotSizes);
    EXPECT_EQ(testsupport::child<QSplitter>(conf.get(), "SPSources")->sizes(), sectionSizes);
}

// Closing the slot editor leaves no slot even after a name was typed; OK stores the slot and
// leaves exactly one grid row selected.
TEST_F(ConfWindowsTest, ACancelledSlotLeavesNoRow)
{
    show(3);
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<catalog::TFConfUnit *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_GT(editor->unitId(), 11);
        child<QLineEdit>(editor, "EName")->setText(u"Диск"_s);
        child<QPushButton>(editor, "BClose")->click();
    });
    conf->AddValueExecute();
    EXPECT_TRUE(slotNames(3).isEmpty());
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<catalog::TFConfUnit *>(dialog);
        child<QLineEdit>(editor, "EName")->setText(u"Экран"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    conf->AddValueExecute();
    EXPECT_THAT(slotNames(3), ElementsAre(u"Экран"_s));
    EXPECT_EQ(child<core::DataGrid>(conf.get(), "DBValues")->selectedKeys().size(), 1);
}

// With slot changes refused by the database, OK fails; the picture record and file made in the
// editor must be removed with the slot, and the grid must stay empty.
TEST_F(ConfWindowsTest, ASlotWhoseCompletionFailsLeavesNoRowRecordOrPicture)
{
    show(3);
    ASSERT_TRUE(confrows::refuseSlotChanges(db, u"диск занят"_s));
    QString picture;
    qint64 id = 0;
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *editor = qobject_cast<catalog::TFConfUnit *>(dialog);
        ASSERT_NE(editor, nullptr);
        // Captured by reference so the checks after AddValueExecute can look up this slot's
        // picture code.
        id = editor->unitId();
        // The picture the user made in the editor: its record and its file.
        picture = catalog::slotIconFile(shopDir, id);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()));
        QFile file(picture);
        // Opening for writing creates an empty file; it is closed when the QFile leaves the
        // script.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(confrows::addSlotPictureRecord(db, catalog::slotIconCode(id), id));
        child<QLineEdit>(editor, "EName")->setText(u"Диск"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    conf->AddValueExecute();
    ASSERT_GT(id, 0);
    EXPECT_EQ(testsupport::responder().messages().size(), 1) << "the failure is shown";
    EXPECT_EQ(confrows::slotCount(db, 3), 0);
    EXPECT_EQ(confrows::pictureRecordCount(db, catalog::slotIconCode(id)), 0);
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(child<core::DataGrid>(conf.get(), "DBValues")->gridModel()->rowCount(), 0);
}

// The copy holds two slots. Dropping onto their own configuration 2 or onto folder 1 changes
// nothing, Ctrl+V on 2 appends copies, and a drop on 3 copies slot 10 there and moves the tree to
// 3.
TEST_F(ConfWindowsTest, DroppingSlotsOnTheirSourceIsRefusedButCtrlVDuplicates)
{
    show(2);
    child<core::DataGrid>(conf.get(), "DBValues")->selection()->selectRow(1);
    conf->CopyValuesExecute();
    EXPECT_EQ(conf->CopyCount, 2);
    // The drop signal is emitted directly with the target node id, the dropped slot ids and the
    // modifiers.
    emit tree()->rowsDropped(2, {10, 11}, Qt::ControlModifier); // the source
    emit tree()->rowsDropped(1, {10, 11}, Qt::ControlModifier); // a folder
    EXPECT_THAT(slotNames(2), ElementsAre(u"Процессор"_s, u"Память"_s));
    EXPECT_TRUE(slotNames(3).isEmpty());

    child<QAction>(conf.get(), "PasteValues")->trigger();
    EXPECT_THAT(slotNames(2), ElementsAre(u"Процессор"_s, u"Память"_s, u"Процессор"_s, u"Память"_s));

    emit tree()->rowsDropped(3, {10}, Qt::ControlModifier);
    EXPECT_EQ(conf->currentId(), 3);
    EXPECT_THAT(slotNames(3), ElementsAre(u"Процессор"_s));
}

// The picker opens on the folder "Папка" with OK off, and a double click on it does not close the
// picker; item 1 is configuration 3, which OK returns.
TEST_F(ConfWindowsTest, ThePickerReturnsOnlyConfigurations)
{
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *picker = qobject_cast<catalog::TFConfSelect *>(dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(child<QTreeWidget>(picker, "TVConf")->currentItem()->text(0), u"Папка"_s);
        EXPECT_FALSE(child<QPushButton>(picker, "BOk")->isEnabled());
        emit child<QTreeWidget>(picker, "TVConf")
            ->itemDoubleClicked(child<QTreeWidget>(picker, "TVConf")->currentItem(), 0);
        EXPECT_TRUE(picker->isVisible());
        child<QTreeWidget>(picker, "TVConf")
            ->setCurrentItem(child<QTreeWidget>(picker, "TVConf")->topLevelItem(1));
        EXPECT_TRUE(child<QPushButton>(picker, "BOk")->isEnabled());
        child<QPushButton>(picker, "BOk")->click();
    });
    EXPECT_EQ(catalog::selectConfiguration(testsupport::keptWindowsOfNoProgram(),
                                           core::OpenShop{.folder = shopDir, .database = db}),
              3);
}

} // namespace

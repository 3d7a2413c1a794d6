// The tab-separated export window driven offscreen: the default profile on a
// new shop, the characteristic list, the limits that check themselves, the
// question before a file is replaced, and links without a password.

#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopFolder.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/ui/tsv/UnitExportCSV.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/exchange/tsv/ui/SectionPick.h"
#include "tests/exchange/tsv/ui/TsvRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using testsupport::child;
using testsupport::responder;

namespace {

// Minimal main window for the export: binding, the section area and hooks are ignored, the host
// itself owns every dialog, and each request to save the open section page is counted.
class ExportHost : public QWidget, public core::MainWindowBinder
{
public:
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    // A finished export asks for this once, as the first test asserts with saves equal to 1.
    void saveOpenSectionPage() override { ++saves; }

    core::OpenShop shop;
    int saves = 0;
};

void exportShot(QWidget *window, const QString &name)
{
    // Screenshots are taken only when VB_TSV_SHOT_DIR names a folder; otherwise the tests run
    // without them.
    const QString dir = qEnvironmentVariable("VB_TSV_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window->raise();
    // The window is raised and given 300 ms to paint before xwd dumps it by window id; xwd's exit
    // code is not checked, so a missing tool fails no test.
    QTest::qWait(300);
    QProcess::execute(u"xwd"_s,
                      {u"-id"_s, QString::number(window->winId()), u"-out"_s, dir + u'/' + name + u".xwd"_s});
}

class TsvExportWindow : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        // The new shop folder gets the program's data files before it is opened, and the base
        // currency «грн» is what the export headings show, as in "Цена, грн".
        host.shop.folder = newShop();
        core::prepareShopFolder(host.shop.folder, platform::Paths::dataDir());
        host.shop.database = open(host.shop.folder);
        host.shop.baseCurrencyName = u"грн"_s;
        files = testsupport::freshDir(u"tsvexport"_s);
        // Adds the characteristics 20 «Цвет» and 21 «Размер» that the list test reads back, the
        // table A-1 at 12.5, and puts goods 1 into section 2, which the export writes as «Раздел
        // 1».
        ASSERT_TRUE(tsvrows::addColourAndSizeCharacteristics(host.shop.database));
        ASSERT_TRUE(tsvrows::addTable(host.shop.database, u"A-1"_s, 12.5));
        ASSERT_TRUE(tsvrows::putGoodsInSection(host.shop.database, 1, 2, 1));
    }
    void TearDown() override
    {
        // Dropping the shop, and with it its database handle, before the base TearDown means no
        // copy of the connection is still held when that teardown runs.
        host.shop = {};
        dbtest::ShopDbTest::TearDown();
    }

    void runExport(const std::function<void(exchange::TFExportCSV *)> &drive)
    {
        // The responder runs this handler when the export window is shown modally; ASSERT_NE
        // inside it ends only the handler, not the test.
        responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<exchange::TFExportCSV *>(dialog);
            ASSERT_NE(window, nullptr);
            drive(window);
        });
        // Runs the export entry point as the program does, over host and with its kept windows.
        exchange::AExportExecute(host, host.keptWindows());
    }

    ExportHost host;
    QString files;
};

TEST_F(TsvExportWindow, ANewShopExportsWithTheDefaultProfileAndKeepsItsSettings)
{
    const QString target = QDir(files).filePath(u"goods.txt"_s);
    runExport([&](exchange::TFExportCSV *window) {
        // A new shop shows the default profile, with section names on and goods ids off.
        EXPECT_TRUE(child<QCheckBox>(window, "CBTopicName")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(window, "CBGoodsId")->isChecked());
        exportShot(window, u"TFExportCSV"_s);
        child<QTabWidget>(window, "PCExport")->setCurrentIndex(1);
        exportShot(window, u"TFExportCSV-limits"_s);
        // Typing into the upper count bound checks its limit box by itself; the next showing reads
        // back "100050", the field's earlier text with the typed 50 after it.
        QTest::keyClicks(child<QLineEdit>(window, "EHowMax"), u"50"_s);
        // The quotes around the value are dropped by the export, as the field shows afterwards.
        child<QLineEdit>(window, "EInfoValue1")->setText(u"\"Синий\""_s);
        responder().queueFileName(target);
        // The file name comes from the queued answer to the save dialog, and after the click the
        // window is hidden.
        QTest::mouseClick(child<QPushButton>(window, "BExport"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(child<QLineEdit>(window, "EInfoValue1")->text(), u"Синий"_s);
    });
    EXPECT_EQ(host.saves, 1);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_TRUE(responder().messageTexts().isEmpty()) << responder().describe().toStdString();
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The file is in Windows-1251 with CRLF line ends and a tab after every field; prices use a
    // decimal comma and the section path is joined with '|'.
    EXPECT_EQ(platform::Win1251::decode(out.readAll()),
              u"Раздел\tАртикул\tНаименование\tЦена, грн\tРаспродажа, грн\tЦена поставщика, "
              u"грн\tСтатус\tПоставщик\t\r\n"
              u"Каталог товаров|Раздел 1\tA-1\tСтол\t12,50\t0,00\t0,00\tЕсть на складе\t\t\r\n"_s);

    // The next showing loads what the run kept: the typed bound checked its limit.
    runExport([](exchange::TFExportCSV *window) {
        EXPECT_TRUE(child<QCheckBox>(window, "CBStoreHow")->isChecked());
        EXPECT_EQ(child<QLineEdit>(window, "EHowMax")->text(), u"100050"_s);
        window->reject();
    });
}

TEST_F(TsvExportWindow, TheCharacteristicListTakesAllRenamesAndClears)
{
    runExport([](exchange::TFExportCSV *window) {
        auto *list = child<QListWidget>(window, "LBInfo");
        auto *box = child<QCheckBox>(window, "CBGoodsInfo");
        // BInfoAll takes both of the shop's characteristics and checks the goods-characteristic
        // box.
        QTest::mouseClick(child<QPushButton>(window, "BInfoAll"), Qt::LeftButton);
        ASSERT_EQ(list->count(), 2);
        EXPECT_TRUE(box->isChecked());
        list->setCurrentRow(1);
        // Selecting a row shows its id, here 21 for the second characteristic.
        EXPECT_EQ(child<QLineEdit>(window, "EInfoID")->text(), u"21"_s);
        child<QLineEdit>(window, "EInfoName")->setText(u"Размер, см"_s);
        // BInfoSave writes the edited name into the selected entry, so the shown settings carry
        // the new name under the same id.
        QTest::mouseClick(child<QPushButton>(window, "BInfoSave"), Qt::LeftButton);
        const exchange::tsv::ExportSettings s = window->settingsShown();
        EXPECT_EQ(s.infos, (QList<exchange::tsv::ExportInfoColumn>{{20, u"Цвет"_s}, {21, u"Размер, см"_s}}));
        // Clearing empties the list and unchecks the box again.
        QTest::mouseClick(child<QPushButton>(window, "BInfoClear"), Qt::LeftButton);
        EXPECT_EQ(list->count(), 0);
        EXPECT_FALSE(box->isChecked());
        window->reject();
    });
}

// Picks the characteristic of this name in "Выбор характеристики", which must be
// the program's one picker over its main window.
void pickCharacteristic(ExportHost &host, const QString &name)
{
    // This only queues a handler for the next modal dialog, so it has to be called before the
    // click that opens the picker; if several items bear the name, the last one is selected.
    responder().onModal([&host, name](QDialog *picker) {
        EXPECT_EQ(picker->objectName(), u"TFInfoSelect"_s);
        EXPECT_EQ(picker->parentWidget(), &host);
        auto *tree = child<QTreeWidget>(picker, "TVInfo");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == name)
                tree->setCurrentItem(*it);
        QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
    });
}

// A characteristic taken in the picker joins the exported columns, or limits
// the goods exported to those having it.
TEST_F(TsvExportWindow, ACharacteristicTakenInThePickerIsExportedOrLimitsTheGoods)
{
    runExport([&](exchange::TFExportCSV *window) {
        pickCharacteristic(host, u"Размер"_s);
        // BInfoAdd puts the picked characteristic into the exported columns and turns on goods
        // characteristics.
        QTest::mouseClick(child<QPushButton>(window, "BInfoAdd"), Qt::LeftButton);
        child<QTabWidget>(window, "PCExport")->setCurrentIndex(1);
        pickCharacteristic(host, u"Цвет"_s);
        // On the limits tab BInfo2 fills the second limit and leaves the first one off; the limit
        // keeps its id as text.
        QTest::mouseClick(child<QPushButton>(window, "BInfo2"), Qt::LeftButton);
        const exchange::tsv::ExportSettings s = window->settingsShown();
        EXPECT_TRUE(s.goodsInfo);
        EXPECT_EQ(s.infos, (QList<exchange::tsv::ExportInfoColumn>{{21, u"Размер"_s}}));
        EXPECT_FALSE(s.infoLimits[0].on);
        EXPECT_TRUE(s.infoLimits[1].on);
        EXPECT_EQ(s.infoLimits[1].id, u"20"_s);
        EXPECT_EQ(s.infoLimits[1].name, u"Цвет"_s);
        window->reject();
    });
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_EQ(responder().messageTexts(), QStringList());
}

// "Выбрать" opens the program's one section picker over its main window; the
// section taken limits the export to its branch.
TEST_F(TsvExportWindow, TheSectionIsTakenInTheProgramsSectionPicker)
{
    runExport([&](exchange::TFExportCSV *window) {
        child<QTabWidget>(window, "PCExport")->setCurrentIndex(1);
        // The picker opens while the export window is itself modal, so its handler is set from
        // inside the export's handler, before the click below.
        responder().onModal([&](QDialog *dialog) {
            core::TFTopicSelect *picker = tsvrows::pickerOnFirstSubsection(dialog, host, host.keptWindows());
            ASSERT_NE(picker, nullptr);
            exportShot(picker, u"TFExportCSV-section"_s);
            QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(window, "BTopicSelect"), Qt::LeftButton);
        const exchange::tsv::ExportSettings s = window->settingsShown();
        // Taking the first section under the root turns on the branch limit with section 2, its
        // absindex 1 and its name.
        EXPECT_TRUE(s.onlyTopic);
        EXPECT_EQ(s.selTopicId, 2);
        EXPECT_EQ(s.topicAbsIndex, 1);
        EXPECT_EQ(s.sectionName, u"Раздел 1"_s);
        window->reject();
    });
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_EQ(responder().messageTexts(), QStringList());
}

TEST_F(TsvExportWindow, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString target = QDir(files).filePath(u"old.txt"_s);
    {
        // The block's end closes the file holding "old" before any export runs.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // No comes first, then Yes: after No the file still starts with "old" and after Yes it was
    // rewritten; both runs ask the same question and hide the window.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        runExport([&](exchange::TFExportCSV *window) {
            responder().queueFileName(target);
            responder().expectAnswer(answer);
            QTest::mouseClick(child<QPushButton>(window, "BExport"), Qt::LeftButton);
            EXPECT_FALSE(window->isVisible());
        });
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().startsWith("old"), answer == Answer::No);
    }
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Файл с таким именем уже существует перезаписать?"_s,
                           u"Файл с таким именем уже существует перезаписать?"_s}));
}

// The links to the shop's pages go to its address alone: a Shop.ini whose
// address holds a user name and password (one not mended yet, or one that
// reads more than one way, which is kept as it is) gives none of them, and
// no part of a password, to a file written for others.
TEST_F(TsvExportWindow, TheLinksCarryNoPasswordTypedIntoTheShopsAddress)
{
    // Each uncertain address is tried, then one certain address is pushed last, so the check for
    // its kept address can find it by position.
    std::vector<channeltest::TypedCredentials> cases = channeltest::uncertainShopAddresses();
    // One that reads one way: its links go to the address that a load keeps.
    const channeltest::TypedCredentials &certain = channeltest::shopAddressesWithCredentials().front();
    cases.push_back(certain);
    int n = 0;
    for (const channeltest::TypedCredentials &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case writes its address into the ShopUrl key of Shop.ini's [Connect] section before
        // the export reads it, and exports into a file of its own.
        core::WriteShopIni(host.shop.folder, u"Connect"_s, c.typed, u"ShopUrl"_s);
        const QString target = QDir(files).filePath(u"links-%1.txt"_s.arg(++n));
        runExport([&](exchange::TFExportCSV *window) {
            child<QCheckBox>(window, "CBTopicLink")->setChecked(true);
            child<QCheckBox>(window, "CBGoodsLink")->setChecked(true);
            responder().queueFileName(target);
            QTest::mouseClick(child<QPushButton>(window, "BExport"), Qt::LeftButton);
        });
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QString text = platform::Win1251::decode(out.readAll());
        ASSERT_TRUE(text.contains(u"Страница товара"_s)) << text.toStdString();
        // The scheme with "://" must appear exactly twice, once in the section's link and once in
        // the page's, so no other copy of the typed address gets into the file.
        EXPECT_EQ(text.count(c.typed.left(c.typed.indexOf(u"://"_s) + 3)), 2)
            << "a section's link and a page's";
        // Neither the password nor the user name followed by '@' may appear anywhere in the file.
        EXPECT_FALSE(text.contains(c.secret)) << text.toStdString();
        if (!c.userInfo.isEmpty()) {
            EXPECT_FALSE(text.contains(c.userInfo + u'@')) << text.toStdString();
        }
        // Comparing element addresses picks out the certain case, the only one that checks the
        // goods link starts with its kept address.
        if (&c == &cases.back()) {
            EXPECT_EQ(text.count(u"\t"_s + certain.address + u"/goods"_s), 1) << text.toStdString();
        }
    }
}

} // namespace

// The tab-separated import window driven offscreen: the columns it finds in a
// file, the column settings, the options dialog, and a run from the main
// window's action.

#include "core/shopdb/ShopFolder.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/ui/tsv/UnitImport.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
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
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::responder;

namespace {

// Main-window binder for the import tests. It ignores the binding calls, hands out the test's open
// shop, and counts page saves, tree reloads and page reloads so that a test can check what an
// import asked of the main window.
class ImportHost : public QWidget, public core::MainWindowBinder
{
public:
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    void saveOpenSectionPage() override { ++saves; }
    void reloadSectionTree() override { ++reloads; }
    void reloadSectionPage() override { ++pageReloads; }
    core::ListWindowHost listWindowHost() override
    {
        // Any window opened through this host has its table list appended to `opened`, and the
        // third member is left default. The characteristic test reads that list after the run.
        return {this, [this](const QStringList &tables) { opened << tables; }, {}};
    }

    core::OpenShop shop;
    QStringList opened; // the tables the windows took through the program's host
    // These counters are raised by the binder overrides above. The first test expects one save and
    // one tree reload even when the import window is cancelled.
    int saves = 0;
    int reloads = 0;
    int pageReloads = 0;
};

// With VB_TSV_SHOT_DIR set (a run under Xvfb with "-platform xcb"), the window
// as the user sees it is kept as a picture of the window alone.
void tsvShot(QWidget *window, const QString &name)
{
    // Without the variable no picture is taken, so the tests behave the same with or without a
    // display server.
    const QString dir = qEnvironmentVariable("VB_TSV_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window->raise();
    // Gives the raised window time to be painted before the grab.
    QTest::qWait(300);
    // xwd grabs the one native window by its id into `<dir>/<name>.xwd`. Its exit status is not
    // checked, so a failed grab does not fail the test.
    QProcess::execute(u"xwd"_s,
                      {u"-id"_s, QString::number(window->winId()), u"-out"_s, dir + u'/' + name + u".xwd"_s});
}

// Each test gets a new shop folder prepared from the program's data directory, an open database on
// it, and a fresh directory for the input files. TearDown resets `host.shop` first, so the host
// drops its database handle before the base teardown runs.
class TsvImportWindow : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        host.shop.folder = newShop();
        core::prepareShopFolder(host.shop.folder, platform::Paths::dataDir());
        host.shop.database = open(host.shop.folder);
        files = testsupport::freshDir(u"tsvui"_s);
    }
    void TearDown() override
    {
        host.shop = {};
        dbtest::ShopDbTest::TearDown();
    }

    // The bytes are written exactly as given, with no text encoding, so a test controls the file's
    // encoding and leading bytes. A failed open is only a non-fatal expectation, and the path is
    // returned anyway.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(files).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Runs F7 on `path`; `drive` acts in the window once the file is read.
    void runImport(const QString &path, const std::function<void(exchange::TFImport *)> &drive)
    {
        // The queued name answers the action's file dialog. The modal handler then reads the file
        // itself and calls `drive` only if the window is still visible. An unreadable file leaves
        // it hidden, as the rejected-file test shows. `drive` is captured by reference, which
        // holds because AImportExecute runs within this call. An ASSERT failing inside the lambda
        // returns only from the lambda.
        responder().queueFileName(path);
        responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<exchange::TFImport *>(dialog);
            ASSERT_NE(window, nullptr);
            window->ReadDataFile();
            if (window->isVisible())
                drive(window);
        });
        exchange::AImportExecute(host, host.keptWindows());
    }

    // Ticks CBImport if it is unticked and clicks the radio `RBType<type>`. After that it toggles
    // CBUpdate only when its state differs from `update`. The type is clicked before the flag
    // because some types reset the flag. Clicks at x=5, half height, land on the indicator.
    static void chooseType(exchange::TFImport *window, int type, bool update)
    {
        auto *import = child<QCheckBox>(window, "CBImport");
        if (!import->isChecked())
            QTest::mouseClick(import, Qt::LeftButton, {}, QPoint(5, import->height() / 2));
        auto *radio =
            child<QRadioButton>(window, QByteArray("RBType" + QByteArray::number(type)).constData());
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
        auto *flag = child<QCheckBox>(window, "CBUpdate");
        if (flag->isChecked() != update)
            QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(5, flag->height() / 2));
    }

    ImportHost host;
    QString files;
};

TEST_F(TsvImportWindow, ColumnsComeFromTheFirstTwentyLinesOnly)
{
    QByteArray bytes;
    for (int i = 1; i <= 29; ++i)
        bytes += "A-" + QByteArray::number(i) + "\tname\t" + QByteArray::number(i) + "\r\n";
    bytes += "A-30\tname\t30\tfour\tfive\r\n";
    const QString path = file(u"wide.txt"_s, bytes);
    runImport(path, [](exchange::TFImport *window) {
        auto *cols = child<QListWidget>(window, "TVCols");
        ASSERT_EQ(cols->count(), 3);
        EXPECT_EQ(cols->item(2)->text(), u"Колонка №3"_s);
        cols->setCurrentRow(2);
        const QStringList preview = child<QPlainTextEdit>(window, "MView")->toPlainText().split(u'\n');
        ASSERT_EQ(preview.size(), 20);
        EXPECT_EQ(preview.first(), u"1"_s);
        EXPECT_EQ(preview.last(), u"20"_s);
        window->reject();
    });
    // One page save and one tree reload, even though the window was rejected.
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.reloads, 1);
}

TEST_F(TsvImportWindow, CodeAndSectionColumnsTakeNoUpdateFlag)
{
    // Types 1 and 14 (code and section) must clear and disable CBUpdate. Each loop pass first
    // resets column 0 to type 2 with the flag set, so every check starts from a checked flag.
    runImport(file(u"list.txt"_s, "A-1\tname\r\n"), [](exchange::TFImport *window) {
        auto *flag = child<QCheckBox>(window, "CBUpdate");
        chooseType(window, 2, true);
        EXPECT_TRUE(flag->isChecked());
        for (const int type : {1, 14}) {
            chooseType(window, 2, true);
            auto *radio =
                child<QRadioButton>(window, QByteArray("RBType" + QByteArray::number(type)).constData());
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
            EXPECT_FALSE(flag->isChecked()) << type;
            EXPECT_FALSE(flag->isEnabled()) << type;
        }
        // The settings stay with their column when another is shown.
        auto *cols = child<QListWidget>(window, "TVCols");
        // Moving to row 1 and back to row 0 makes the window store and reload column 0's settings.
        // So `columns()` must show column 0 as {14, 0, false}, the last type clicked, while the
        // untouched column 1 stays default.
        cols->setCurrentRow(1);
        cols->setCurrentRow(0);
        const QList<exchange::profiles::ImportColumn> columns = window->columns();
        EXPECT_EQ(columns[0], (exchange::profiles::ImportColumn{14, 0, false}));
        EXPECT_EQ(columns[1], exchange::profiles::ImportColumn{});
        window->reject();
    });
}

TEST(TsvImportOptions, UncheckingAddingUnchecksBothNewGoodsOptions)
{
    // Needs no shop fixture. The dialog is shown so that the mouse clicks reach its check boxes.
    exchange::TFImportOption options;
    options.show();
    auto *add = child<QCheckBox>(&options, "CBAddNew");
    auto *inNew = child<QCheckBox>(&options, "CBAddInNew");
    auto *clear = child<QCheckBox>(&options, "CBClearNew");
    // CBAddInNew starts disabled and is enabled only once CBAddNew is ticked. Unticking CBAddNew
    // must untick and disable both dependent options.
    EXPECT_FALSE(inNew->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(5, add->height() / 2));
    ASSERT_TRUE(inNew->isEnabled());
    QTest::mouseClick(inNew, Qt::LeftButton, {}, QPoint(5, inNew->height() / 2));
    QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(5, clear->height() / 2));
    EXPECT_TRUE(inNew->isChecked() && clear->isChecked());
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(5, add->height() / 2));
    EXPECT_FALSE(inNew->isChecked());
    EXPECT_FALSE(clear->isChecked());
    EXPECT_FALSE(inNew->isEnabled() || clear->isEnabled());
}

TEST_F(TsvImportWindow, AFileThatIsNotSingleByteTextIsRefusedAndAnEmptyOneImportsNothing)
{
    bool driven = false;
    // These leading bytes make the file not single-byte text. The window is never driven, and
    // exactly one message is shown, starting with the read-error text.
    runImport(file(u"bom.txt"_s, "\xEF\xBB\xBF"
                                 "A-1\t1\r\n"),
              [&](exchange::TFImport *) { driven = true; });
    EXPECT_FALSE(driven);
    ASSERT_EQ(responder().messageTexts().size(), 1);
    EXPECT_TRUE(responder().messageTexts().first().startsWith(u"Ошибка при чтении файла!\n"_s))
        << responder().describe().toStdString();

    // An empty file still opens the window, but with no columns and the run button disabled.
    runImport(file(u"empty.txt"_s, ""), [](exchange::TFImport *window) {
        EXPECT_EQ(child<QListWidget>(window, "TVCols")->count(), 0);
        EXPECT_FALSE(child<QPushButton>(window, "BUpdate")->isEnabled());
        window->reject();
    });
}

TEST_F(TsvImportWindow, ARunUpdatesTheGoodsSavesTheProfileAndClosesTheWindow)
{
    // Goods 1, code "AB-1", price 10 and stock 1, is put in section 2 at position 1. The file's
    // code is "ab-1", so the update below shows that codes match regardless of case.
    ASSERT_TRUE(tsvrows::addTableInStock(host.shop.database, u"AB-1"_s, 10));
    ASSERT_TRUE(tsvrows::putGoodsInSection(host.shop.database, 1, 2, 1));
    const QString path = file(u"prices.txt"_s, platform::Win1251::encode(u"Артикул\tЦена\tНаличие\r\n"
                                                                         u"ab-1\t55,5\tнет\r\n"_s));
    runImport(path, [this](exchange::TFImport *window) {
        // The columns become: 0 the code with no update flag, 1 type 5 updated with "55,5", and 2
        // type 6 updated from "нет". Setting EStatus1 to "Нет" makes the cell "нет" give status 1.
        // Starting from row 2 skips the header line.
        chooseType(window, 1, false);
        auto *cols = child<QListWidget>(window, "TVCols");
        cols->setCurrentRow(1);
        chooseType(window, 5, true);
        cols->setCurrentRow(2);
        chooseType(window, 6, true);
        child<QLineEdit>(window, "EStatus1")->setText(u"Нет"_s);
        child<QSpinBox>(window, "SEFromRow")->setValue(2);
        tsvShot(window, u"TFImport"_s);
        // Pressing BUpdate opens the options dialog modally, and this handler accepts it with OK.
        responder().onModal([](QDialog *options) {
            EXPECT_EQ(options->windowTitle(), u"Дополнительные параметры обновления"_s);
            tsvShot(options, u"TFImportOption"_s);
            QTest::mouseClick(child<QPushButton>(options, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(window, "BUpdate"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible()) << responder().describe().toStdString();
    });
    // "55,5" with a decimal comma is stored as 55.5, and status becomes 1. The open section page
    // is reloaded once, and the profile file in the shop folder keeps the status text.
    EXPECT_EQ(tsvrows::goodsPriceAndStatus(host.shop.database, 1), u"55.5/1"_s);
    EXPECT_EQ(host.pageReloads, 1);
    QFile profile(QDir(host.shop.folder).filePath(u"ImportConfig.xml"_s));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(profile.readAll());
    EXPECT_TRUE(xml.contains(u"Нет"_s)) << xml.toStdString();

    // The next showing loads the saved columns; a characteristic that is gone
    // reads as none.
    runImport(path, [](exchange::TFImport *window) {
        // Column 1 comes back as type 5 with its update flag, and the start row as 2, all read
        // from the saved profile.
        EXPECT_EQ(window->columns().value(1), (exchange::profiles::ImportColumn{5, 0, true}));
        EXPECT_EQ(child<QSpinBox>(window, "SEFromRow")->value(), 2);
        window->reject();
    });
}

// New goods without a section column go where the user says: after the
// question, the program's one section picker opens over its main window.
TEST_F(TsvImportWindow, NewGoodsGoToTheSectionTakenInTheProgramsSectionPicker)
{
    // Column 0 is the code and column 1 is type 2 with updating. N-7 is not in the database, so it
    // can only arrive as new goods.
    const QString path = file(u"new.txt"_s, platform::Win1251::encode(u"N-7\tКресло\r\n"_s));
    runImport(path, [this](exchange::TFImport *window) {
        chooseType(window, 1, false);
        child<QListWidget>(window, "TVCols")->setCurrentRow(1);
        chooseType(window, 2, true);
        // The handlers run in the order the modals open: first the options dialog, with CBAddNew
        // ticked, then the section picker after the question message.
        responder().onModal([](QDialog *options) {
            auto *add = child<QCheckBox>(options, "CBAddNew");
            if (!add->isChecked())
                QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(5, add->height() / 2));
            QTest::mouseClick(child<QPushButton>(options, "BOk"), Qt::LeftButton);
        });
        responder().onModal([this](QDialog *dialog) {
            core::TFTopicSelect *picker = tsvrows::pickerOnFirstSubsection(dialog, host, host.keptWindows());
            ASSERT_NE(picker, nullptr);
            tsvShot(picker, u"TFImport-section"_s);
            QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(window, "BUpdate"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible()) << responder().describe().toStdString();
    });
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Выбирете раздел в который будут импортированы новые товары"_s});
    // Section 2 is the one `pickerOnFirstSubsection` selects in the picker, and the only message
    // is the question.
    EXPECT_EQ(tsvrows::sectionsOfGoods(host.shop.database, u"N-7"_s), u"2"_s);
}

// "Выбрать ..." of a characteristic column takes the characteristic in the
// program's one picker, over its main window.
TEST_F(TsvImportWindow, ACharacteristicColumnTakesTheCharacteristicChosenInThePicker)
{
    // Adds characteristics 20 and 21 under folder 19, which gives column 1 (type 13) an id to
    // take.
    ASSERT_TRUE(tsvrows::addColourAndSizeCharacteristics(host.shop.database));
    runImport(file(u"colours.txt"_s, platform::Win1251::encode(u"A-1\tСиний\r\n"_s)),
              [this](exchange::TFImport *window) {
                  child<QListWidget>(window, "TVCols")->setCurrentRow(1);
                  chooseType(window, 13, true);
                  // The picker must be TFInfoSelect, parented to the host rather than to the
                  // import window. The loop makes the item named "Цвет" current, leaving the
                  // folder and "Размер" aside.
                  responder().onModal([this](QDialog *picker) {
                      EXPECT_EQ(picker->objectName(), u"TFInfoSelect"_s);
                      EXPECT_EQ(picker->parentWidget(), &host);
                      auto *tree = child<QTreeWidget>(picker, "TVInfo");
                      for (QTreeWidgetItemIterator it(tree); *it; ++it)
                          if ((*it)->text(0) == u"Цвет"_s)
                              tree->setCurrentItem(*it);
                      QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
                  });
                  QTest::mouseClick(child<QPushButton>(window, "BGetInfo"), Qt::LeftButton);
                  EXPECT_EQ(child<QLineEdit>(window, "EInfoName")->text(), u"Цвет"_s);
                  // 20 is the id of "Цвет", so the column holds type 13, characteristic 20 and the
                  // update flag.
                  EXPECT_EQ(window->columns().value(1), (exchange::profiles::ImportColumn{13, 20, true}));
                  window->reject();
              });
    // The import window took the tables it reads through the program's host.
    EXPECT_EQ(host.opened, (QStringList{u"provider"_s, u"info"_s, u"store_new"_s, u"store_add"_s,
                                        u"info_value"_s, u"store_info"_s}));
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_EQ(responder().messageTexts(), QStringList());
}

} // namespace

/*
 * Drives the KX5 goods import window end to end through gtest, against a fresh shop folder per
 * test. Each test queues a file name and a modal hook on the scripted responder, then calls the
 * import entry point with a stub host; the hook casts the shown dialog to the import window, runs
 * its check and clicks, selects and triggers inside it before closing it. After the window
 * returns, the tests read what the responder collected (messages, answers, consumed script), how
 * often the host was asked to reload its section tree, and the rows or profile file left in the
 * shop. The host fixture's shop is filled in SetUp and cleared in TearDown, so every call in
 * between sees the same open database.
 */
#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopFolder.h"
#include "core/widgets/MainWindowBinder.h"
#include "exchange/ui/kx5/UnitKX5Import.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/exchange/ui/Kx5ImportRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// Stub main window: only the shop it hands out and the count of reloadSectionTree calls matter to
// the tests, which check that one import run asks for exactly one reload.
class HostWindow : public QWidget, public core::MainWindowBinder
{
public:
    // Binding, section areas and hooks are not exercised by these tests, so these overrides do
    // nothing.
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    void reloadSectionTree() override { ++reloads; }

    // Filled by the fixture's SetUp and reset in TearDown; openShop returns it by reference, so
    // the window sees later changes to it.
    core::OpenShop shop;
    int reloads = 0;
};

// Walks every node, children included, in tree order and returns the first whose column 0 text
// matches exactly; on no match it records a non-fatal failure and returns null, so the test goes
// on.
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    ADD_FAILURE() << "no node " << text.toStdString() << " in " << tree->objectName().toStdString();
    return nullptr;
}

// A missing node leaves the current item as it was; itemNamed has already marked the test failed.
void select(QTreeWidget *tree, const QString &text)
{
    if (QTreeWidgetItem *item = itemNamed(tree, text))
        tree->setCurrentItem(item);
}

// ASSERT_NE in a void helper returns only from this helper, so a missing action fails the test but
// the caller's following steps still run.
void trigger(QWidget *window, const QString &action)
{
    auto *found = window->findChild<QAction *>(action);
    ASSERT_NE(found, nullptr) << action.toStdString();
    found->trigger();
}

// With VB_KX5_SHOT_DIR set (a run under Xvfb with "-platform xcb"), the window
// as the user sees it is kept as a picture of the window alone.
void shot(QWidget *window, const QString &name)
{
    // Without the variable no picture is taken and no process is started.
    const QString dir = qEnvironmentVariable("VB_KX5_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window->raise();
    // Gives the window time to come to the front and repaint before the capture.
    QTest::qWait(300);
    // xwd captures only the X window with this id into dir/name.xwd; its exit code is not checked.
    QProcess::execute(u"xwd"_s, {u"-id"_s, QString::number(window->winId()), u"-out"_s, dir + u'/' + name + u".xwd"_s});
}

class Kx5ImportWindow : public dbtest::ShopDbTest
{
protected:
    // Each test gets a new shop folder, prepared with the program's data files before its database
    // is opened.
    void SetUp() override
    {
        host.shop.folder = newShop();
        core::prepareShopFolder(host.shop.folder, platform::Paths::dataDir());
        host.shop.database = open(host.shop.folder);
        host.resize(1000, 760);
    }
    void TearDown() override
    {
        // Releases the host's shop, and with it its database handle, before the base teardown
        // runs.
        host.shop = {};
        dbtest::ShopDbTest::TearDown();
    }

    // The shipped sample export: its catalogue has the topics "Чай", "Кофе" and "Посуда для чая",
    // and it lists no sources.
    static QString sample() { return exchangetest::fixturesDir() + u"/fixtures/sample-kx5/sample.xml"_s; }

    // Runs F8 on `file`; `drive` acts in the window once the check has run.
    void runImport(const QString &file, const std::function<void(exchange::TFKX5Import *)> &drive)
    {
        // Both scripts are queued before the entry runs: the open-file dialog takes the name, and
        // the hook runs when the import window goes modal. Capturing drive by reference works
        // because AGoodsImportExecute returns only after the window has closed.
        responder().queueFileName(file);
        responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<exchange::TFKX5Import *>(dialog);
            ASSERT_NE(window, nullptr);
            window->ValidateData();
            drive(window);
        });
        // Returns after the modal window closes, however it was closed.
        exchange::AGoodsImportExecute(host, host.keptWindows());
    }

    HostWindow host;
};

TEST_F(Kx5ImportWindow, AFaultyFileStaysOnTheCheckPanelUntilItIsCorrectedAndRefreshed)
{
    // The file is rewritten in place between the check and the refresh, so one path serves both
    // versions.
    const QString dir = testsupport::freshDir(u"kx5ui"_s);
    const QString file = dir + u"/faulty.xml"_s;
    const auto write = [&](const QString &store) {
        testsupport::writeFile(file, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"2.1\"><GoodsList>"
                                     "<Catalogue><Topic id=\"1\" parent_id=\"0\" name=\"Чай\"/></Catalogue><Store>" +
                                         platform::Win1251::encode(store) + "</Store></GoodsList></KX5>");
    };
    // Two faults: a Place with no topic_id, and a second Goods with no id; the log lists one line
    // for each, numbering tags from 1.
    write(u"<Goods id=\"1\" name=\"Сенча\"><GoodsCatalogue><Place/></GoodsCatalogue></Goods><Goods name=\"Без id\"/>"_s);
    runImport(file, [&](exchange::TFKX5Import *window) {
        auto *log = child<QPlainTextEdit>(window, "MValidate");
        EXPECT_EQ(log->toPlainText(), u"Wrong value attribute \"topic_id\" for tag <Place> #1, <Goods> #1\n"
                                      u"Wrong value attribute \"id\" for tag <Goods> #2"_s);
        EXPECT_TRUE(child<QWidget>(window, "PValidate")->isVisible());
        EXPECT_FALSE(child<QPushButton>(window, "BDo")->isVisible());
        shot(window, u"kx5-import-check-panel"_s);
        // Enter does nothing while the check panel is shown.
        QTest::keyClick(log, Qt::Key_Return);
        // Still open and not loaded: the faulty data never reached the link pages.
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isLoaded());

        // The corrected file has a single Goods whose Place names topic 1, so the refreshed check
        // passes and the main panel replaces the check panel.
        write(u"<Goods id=\"1\" name=\"Сенча\"><GoodsCatalogue><Place topic_id=\"1\"/></GoodsCatalogue></Goods>"_s);
        QTest::mouseClick(child<QPushButton>(window, "BValidateRefresh"), Qt::LeftButton);
        EXPECT_TRUE(window->isLoaded());
        EXPECT_TRUE(child<QWidget>(window, "PMain")->isVisible());
        QTest::mouseClick(child<QPushButton>(window, "BExit"), Qt::LeftButton);
    });
    EXPECT_EQ(responder().messageTexts(), QStringList());
    EXPECT_EQ(host.reloads, 1); // however the window closed
    // Leaving with BExit imports nothing, even after a successful check.
    EXPECT_EQ(dbtest::rowCount(host.shop.database, u"store"_s), 0);
}

TEST_F(Kx5ImportWindow, LinksMadeOnThePagesImportTheGoodsAndAreKeptInTheProfile)
{
    runImport(sample(), [&](exchange::TFKX5Import *window) {
        ASSERT_TRUE(window->isLoaded());
        EXPECT_EQ(child<QComboBox>(window, "CBProfile")->currentText(), u"По умолчанию"_s);
        // The control stays disabled because the sample's GoodsList asks for no source files.
        EXPECT_FALSE(child<QWidget>(window, "CBLoadBaseFile")->isEnabled()); // the export has no sources

        auto *mine = child<QTreeWidget>(window, "TVMyTopic");
        auto *theirs = child<QTreeWidget>(window, "TVInTopic");
        // The shop's first top-level topic, whatever the prepared shop names it.
        const QString target = mine->topLevelItem(0)->text(0);
        select(mine, target);
        select(theirs, u"Кофе"_s);
        trigger(window, u"ASetLinkTopic"_s);
        select(theirs, u"Посуда для чая"_s);
        trigger(window, u"ASetLinkTopic"_s);
        // Each link appends " <= " and the linked topic's name to the left node, in the order the
        // links were made.
        EXPECT_EQ(mine->topLevelItem(0)->text(0), target + u" <= Кофе <= Посуда для чая"_s);

        // A double click on the linked left node walks its links.
        emit mine->itemDoubleClicked(mine->topLevelItem(0), 0);
        EXPECT_EQ(theirs->currentItem()->text(0), u"Кофе"_s);
        emit mine->itemDoubleClicked(mine->topLevelItem(0), 0);
        EXPECT_EQ(theirs->currentItem()->text(0), u"Посуда для чая"_s);

        child<QTabWidget>(window, "PCRules")->setCurrentIndex(0);
        shot(window, u"kx5-import-link-page"_s);
        QTest::mouseClick(child<QPushButton>(window, "BDo"), Qt::LeftButton);
    });
    EXPECT_EQ(responder().messageTexts(), QStringList());
    EXPECT_EQ(host.reloads, 1);
    // The goods of "Кофе" (3) and "Посуда для чая" (5).
    EXPECT_EQ(dbtest::rowCount(host.shop.database, u"store"_s), 8);
    const QByteArray profile = testsupport::readFile(host.shop.folder + u"/ImportConfigKX5.xml"_s);
    // The default profile is saved with link entries keyed 6 and 7; the second follows an encoded
    // CR LF, which is how the file separates entries.
    EXPECT_TRUE(profile.contains("topic_link=\"6="));
    EXPECT_TRUE(profile.contains("&#13;&#10;7=")) << profile.toStdString();
}

TEST_F(Kx5ImportWindow, ChoosingAnotherProfileAndBackShowsTheLinksOfTheFile)
{
    const qint64 first = kx5importrows::firstTopic(host.shop.database);
    // Profile "Чайный" links their topic 2 ("Чай", as the next check shows) to the shop's first
    // topic; "Пустой" has no links.
    testsupport::writeFile(host.shop.folder + u"/ImportConfigKX5.xml"_s,
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?><Profiles><Profile name=\"Чайный\" topic_link=\"2=" +
                               QByteArray::number(first) +
                               "&#13;&#10;\"/><Profile name=\"Пустой\"/></Profiles>");
    runImport(sample(), [&](exchange::TFKX5Import *window) {
        auto *profiles = child<QComboBox>(window, "CBProfile");
        auto *mine = child<QTreeWidget>(window, "TVMyTopic");
        const QString name = kx5importrows::topicName(host.shop.database, first);
        EXPECT_EQ(mine->topLevelItem(0)->text(0), name + u" <= Чай"_s);
        select(mine, mine->topLevelItem(0)->text(0));
        select(child<QTreeWidget>(window, "TVInTopic"), u"Кофе"_s);
        trigger(window, u"ASetLinkTopic"_s);
        // Without saving, this link lives only on screen until the profile changes.
        EXPECT_EQ(mine->topLevelItem(0)->text(0), name + u" <= Чай <= Кофе"_s);

        profiles->setCurrentIndex(1);
        // "Пустой" has no links, so the node shows only its name.
        EXPECT_EQ(mine->topLevelItem(0)->text(0), name);
        profiles->setCurrentIndex(0);
        // Going back reloads the links from the file: the unsaved "Кофе" link is gone.
        EXPECT_EQ(mine->topLevelItem(0)->text(0), name + u" <= Чай"_s);

        // A new profile takes the links on screen; its name must be new. The
        // name is asked in the program's one name dialog, over its main window.
        responder().onModal([this](QDialog *dialog) {
            EXPECT_EQ(dialog, exchange::TFKX5ProfileName::kept(host.keptWindows()));
            EXPECT_EQ(dialog->parentWidget(), &host);
            child<QLineEdit>(dialog, "EName")->insert(u"Чайный"_s);
            QTest::keyClick(child<QLineEdit>(dialog, "EName"), Qt::Key_Return);
        });
        QTest::mouseClick(child<QPushButton>(window, "BProfileCreate"), Qt::LeftButton);
        // The exact name "Чайный" is refused; the next attempt shows that "чайный", differing only
        // in case, is accepted.
        EXPECT_EQ(responder().messageTexts(), QStringList{u"Профайл с таким именем уже существует."_s});
        responder().onModal([](QDialog *dialog) {
            child<QLineEdit>(dialog, "EName")->insert(u"чайный"_s);
            QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(window, "BProfileCreate"), Qt::LeftButton);
        EXPECT_EQ(profiles->count(), 3);
        EXPECT_EQ(profiles->currentText(), u"чайный"_s);
        // The new profile took the links then on screen, which after the switch back are those of
        // "Чайный".
        EXPECT_EQ(mine->topLevelItem(0)->text(0), name + u" <= Чай"_s);

        // Removing selects the first profile and shows its links.
        responder().expectAnswer(Answer::Yes);
        QTest::mouseClick(child<QPushButton>(window, "BProfileRemove"), Qt::LeftButton);
        EXPECT_EQ(profiles->currentText(), u"Чайный"_s);
        QTest::mouseClick(child<QPushButton>(window, "BExit"), Qt::LeftButton);
    });
    // The responder keeps every message of the run, the confirmation question included.
    EXPECT_EQ(responder().messageTexts(), (QStringList{u"Профайл с таким именем уже существует."_s,
                                                       u"Действительно удалить профайл?"_s}));
}

// A source-picture folder never chosen shows empty, also where an earlier
// version kept "C:\" for it; the window asks for one.
TEST_F(Kx5ImportWindow, ASourceFolderNeverChosenStartsEmpty)
{
    const QString dir = testsupport::freshDir(u"kx5ui"_s);
    const QString file = dir + u"/sources.xml"_s;
    testsupport::writeFile(file, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"2.1\">"
                                 "<GoodsList with_base_file=\"True\"><Catalogue><Topic id=\"1\" parent_id=\"0\" "
                                 "name=\"Tea\"/></Catalogue><Store/></GoodsList></KX5>");
    // First with no stored folder at all, then with "C:\" written to the shop's ini beforehand;
    // both must show an empty field.
    for (const QString &stored : {QString(), u"C:\\"_s}) {
        SCOPED_TRACE(stored.toStdString());
        if (!stored.isEmpty())
            core::WriteShopIni(host.shop.folder, u"KX5Import"_s, stored, u"BaseImageFolder"_s);
        responder().queueFileName(file);
        // The second queued name answers the folder dialog the window opens because the file asks
        // for source files.
        responder().queueFileName(QString()); // the folder dialog, closed without a choice
        responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<exchange::TFKX5Import *>(dialog);
            ASSERT_NE(window, nullptr);
            window->ValidateData();
            EXPECT_EQ(child<QLineEdit>(window, "EBaseFolder")->text(), QString());
            QTest::mouseClick(child<QPushButton>(window, "BExit"), Qt::LeftButton);
        });
        exchange::AGoodsImportExecute(host, host.keptWindows());
        // Closing the folder dialog without a choice brings up this message.
        EXPECT_EQ(responder().messageTexts(),
                  QStringList{u"Необходимо указать директорию, куда будут размещены исходные изображения товаров и "
                              u"других элементов."_s});
        // Both queued names were consumed, so the folder dialog really was shown.
        EXPECT_TRUE(responder().scriptUsed());
        // Clears the queue and the collected messages so the second pass starts clean.
        responder().reset();
    }
}

} // namespace

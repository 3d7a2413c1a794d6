// The start-up driven through the real windows: the main window, the start-up
// window and the shop registry, offscreen, with the user's answers scripted.
#include "Version.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/sections/SectionPageWidget.h"
#include "core/base/ProgramIni.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/shell/TimeZone.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shell/ui/UnitReestrDB.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/MessageService.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/shell/ProgramWindowFixture.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::MessageKind;
using startuptest::waitUntilClosed;
using testsupport::child;
using testsupport::responder;

namespace {

// A section page that counts its saves.
class CountingPage : public catalog::SectionPageWidget
{
public:
    // The counter is held jointly with the test through the shared pointer, so the section area
    // can own and destroy the page while the test still reads how many saves happened.
    explicit CountingPage(std::shared_ptr<int> saves) : m_saves(std::move(saves)) {}
    void loadSection(qint64) override {}
    // Each save adds one; the shop-switch test expects exactly one save when the open page is
    // left.
    void saveSection(qint64) override { ++*m_saves; }

private:
    std::shared_ptr<int> m_saves;
};

// One run of the program's windows in a user folder of its own.
class StartupTest : public shelltest::ProgramWindowTest
{
protected:
    // The base fixture runs first because it creates main and program, which everything below
    // uses; then the shell actions (among them ReestrShops, triggered in the switch test) and the
    // catalogue area are bound to the main window.
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        core::bindShellActions(*main);
        // The catalogue's section area: the frame builds its tree at start-up
        // and saves its open page when a shop is left.
        area = &catalog::bindSectionArea(*main);
        enter = main->enterWindow();
        // With a zero interval the start-up window's timer fires on the next pass of the event
        // loop, so waitUntilClosed does not sit through a real delay.
        child<QTimer>(enter, "TimerEnter")->setInterval(0);
        // Kept so tests can read the connection fields (EURL, EPassword, EPLogin, EPPass) after
        // the shop opens or changes.
        connectParam = program->connectParam();
    }

    void TearDown() override
    {
        ProgramWindowTest::TearDown();
        // Resets the data-folder override that the failing-step test points at an empty folder,
        // after the base teardown, so it does not carry into the next test.
        platform::Paths::setDataDirOverride(QString());
    }

    // Runs the start-up sequence; the start-up window does its work and closes,
    // the registry (when it comes) is driven by `registry`.
    void startUp(std::function<void(QDialog *)> registry = {})
    {
        // Modal handlers are taken in the order queued: the first modal, the start-up window, is
        // left to finish and close on its own; the registry handler is queued second because the
        // registry can only appear after it.
        responder().onModal(waitUntilClosed);
        if (registry)
            responder().onModal(std::move(registry));
        // The whole start-up runs from FormShow; each modal it opens is answered by the next
        // queued handler.
        main->FormShow();
    }

    // Makes the shop the last one opened (registry entry and Vendbase.ini).
    int rememberShop(const QString &shopDir, const QString &name, bool passSave = false)
    {
        // The id returned by add, not the 0 passed in, is the one written to the program settings,
        // so the start-up finds this entry as the last shop.
        core::ShopRegistry registry(core::ShopRegistry::defaultFile());
        const int id = registry.add({0, name, shopDir, passSave});
        // Four keys together describe the last shop: id, folder, name, and whether passwords are
        // saved, written as the text True or False.
        core::WriteProgramIni(u"Database"_s, QString::number(id), u"DBShopID"_s);
        core::WriteProgramIni(u"Database"_s, shopDir, u"DBShopPath"_s);
        core::WriteProgramIni(u"Database"_s, name, u"DBShopName"_s);
        core::WriteProgramIni(u"Database"_s, passSave ? u"True"_s : u"False"_s, u"DBShopPassSave"_s);
        return id;
    }

    // Reads one key from the shop's own Shop.ini, where the start-up writes Status, ZoneGMT and
    // the Connect keys.
    static QString shopIni(const QString &shopDir, const QString &section, const QString &key)
    {
        return platform::IniFile(shopDir + u"/Shop.ini"_s).read(section, key);
    }

    // Keeps the responder's recorded messages of one kind in the order they were shown, so errors
    // can be counted apart from questions.
    QList<testsupport::RecordedMessage> messagesOf(MessageKind kind) const
    {
        QList<testsupport::RecordedMessage> found;
        for (const auto &m : responder().messages())
            if (m.kind == kind)
                found.append(m);
        return found;
    }

    catalog::SectionArea *area = nullptr;
    core::TFEnter *enter = nullptr;
    core::TFConnectParam *connectParam = nullptr; // the program's
};

// Collects the first-column text of each top-level item in tree order; an empty tree gives an
// empty list.
QStringList topLevelNames(const QTreeWidget *tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names.append(tree->topLevelItem(i)->text(0));
    return names;
}

} // namespace

// With no registry and no last shop, the start-up copies the sample shop into DBSample under the
// user folder, registers it with saved passwords and opens it without showing any message.
TEST_F(StartupTest, FirstStartRegistersAndOpensTheSampleShop)
{
    startUp();
    // On failure, describe lists what the responder was shown and answered.
    ASSERT_FALSE(main->terminated()) << responder().describe().toStdString();
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();

    const QString sample = platform::Paths::userDir() + u"/DBSample"_s;
    core::ShopRegistry registry(core::ShopRegistry::defaultFile());
    const QList<core::ShopEntry> entries = registry.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, u"Образец интернет-магазина"_s);
    EXPECT_EQ(entries[0].path, sample);
    EXPECT_TRUE(entries[0].passSave);

    EXPECT_EQ(main->openShop().id, entries[0].id);
    EXPECT_EQ(main->openShop().folder, sample);
    EXPECT_EQ(main->windowTitle(),
              u"Korvex Shop v5.4.0.%1 [Образец интернет-магазина]"_s.arg(vb::kBuildNumber));
    EXPECT_EQ(child<QLabel>(enter, "LVersion")->text(), u"5.4.0"_s);
    EXPECT_EQ(child<QLabel>(enter, "LEdition")->text(), QString::number(vb::kBuildNumber));
    // A message without an owner window is captioned the same, and no other
    // window's title gets the main window's caption appended by Qt.
    EXPECT_TRUE(QApplication::applicationDisplayName().isEmpty() ||
                QApplication::applicationDisplayName() == QApplication::applicationName());
    // A message with no owner window must still carry the main window's title as its caption.
    platform::Messages::information(nullptr, u"проверка"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].caption, main->windowTitle());
    // Clears the recorded check message so later counts start from zero.
    responder().reset();
    EXPECT_EQ(core::ReadProgramIni(u"Database"_s, u"DBShopPath"_s), sample);
    // Opening a shop sets Status to Login; a normal close turns it to Logout, which the closing
    // test checks.
    EXPECT_EQ(shopIni(sample, u"System"_s, u"Status"_s), u"Login"_s);
    EXPECT_EQ(main->openShop().baseCurrencyName, u"руб."_s);

    // The sample's catalogue is in the tree, its first section selected on the goods page.
    const QStringList top =
        topLevelNames(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic"));
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.first(), u"Каталог товаров"_s);
    EXPECT_EQ(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->currentItem(),
              child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->topLevelItem(0));
    // The pictures are the section picker's: 2 x kind, + 1 when inactive.
    const QTreeWidgetItem *searchPage = child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")
                                            ->topLevelItem(top.indexOf(u"Страница поиска"_s));
    ASSERT_NE(searchPage, nullptr);
    // By the rule above, picture 1 is kind 0 plus 1 for inactive: 2 × 0 + 1 = 1.
    EXPECT_EQ(searchPage->data(0, core::kSectionPictureRole).toInt(), 1) << "an inactive goods section";
    EXPECT_FALSE(searchPage->icon(0).isNull());
    // The sample has a link section, which shows the settings page only.
    const QTreeWidgetItem *link = nullptr;
    for (QTreeWidgetItemIterator it(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic"));
         *it; ++it) {
        // Picture 4 is 2 × 2 with no inactive step, so the item is active; the last such item
        // found is kept.
        if ((*it)->data(0, core::kSectionPictureRole).toInt() == 4)
            link = *it;
    }
    EXPECT_NE(link, nullptr) << "the sample shop has an active link section";
    // The area's selected section is the one whose id is stored on the first top-level item, the
    // item that is current.
    EXPECT_EQ(area->SelectedTopicId(), child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")
                                           ->topLevelItem(0)
                                           ->data(0, core::kSectionIdRole)
                                           .toLongLong());
    // Tab 0 of PCTopic is the goods page.
    EXPECT_EQ(child<QTabWidget>(area, "PCTopic")->currentIndex(), 0);
    // The advert-place list is read at start-up; the failing-step test shows the error raised when
    // PlacesAdvert.txt cannot be found.
    EXPECT_FALSE(area->options().placesAdvert.isEmpty());

    // The copy is a complete shop of this version.
    for (const QString &file :
         {u"HTMLStyle.css"_s, u"DirGoods.txt"_s, u"Files/store1.jpg"_s, u"Files/store_default.jpg"_s})
        EXPECT_TRUE(QFileInfo::exists(sample + u'/' + file)) << file.toStdString();
    // The window is closed first, as in the other tests, so the version is read from the file
    // after the program has done with it.
    main->close();
    EXPECT_EQ(
        startuptest::queryShop(sample, u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s)
            .toString(),
        u"5.4.0"_s);
}

// Escape and the close button are both ignored while the opening runs; the window stays visible
// and is then left to close by itself once the shop is open.
TEST_F(StartupTest, EscapeOrTheCloseButtonBeforeTheOpeningEndsLeaveTheWindowToOpenTheShop)
{
    // Fault: the window closed with Cancel before the opening began; the main
    // window went on without a shop and the opening still ran afterwards.
    responder().onModal([](QDialog *dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
        waitUntilClosed(dialog);
    });
    main->FormShow();
    ASSERT_FALSE(main->terminated()) << responder().describe().toStdString();
    EXPECT_TRUE(main->shopOpen());
    EXPECT_EQ(main->openShop().folder, platform::Paths::userDir() + u"/DBSample"_s);
    EXPECT_TRUE(main->openShop().database.isOpen());
}

// The pages are visited out of order, so each shown index has to come from the page asked for
// rather than from the last one shown.
TEST_F(StartupTest, TheShopOptionsOpenOnThePageAsked)
{
    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    for (const int page : {2, 0, 3, 1}) {
        int shown = -1;
        responder().onModal([&shown](QDialog *dialog) {
            shown = child<QTabWidget>(dialog, "PCOptions")->currentIndex();
            // Rejected, so the options dialog saves nothing between rounds.
            dialog->reject();
        });
        main->showShopOptions(page);
        EXPECT_EQ(shown, page);
    }
}

TEST_F(StartupTest, ClosingWritesLogoutAndTheTreeWidth)
{
    const QString shop = startuptest::makeShop(u"shop"_s);
    rememberShop(shop, u"Чайная"_s);
    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    EXPECT_EQ(shopIni(shop, u"System"_s, u"Status"_s), u"Login"_s);
    main->close();
    EXPECT_EQ(shopIni(shop, u"System"_s, u"Status"_s), u"Logout"_s);
    const platform::IniFile layouts(shop + u"/FormDesign.ini"_s);
    // The tree panel's width is stored under TFMain in the shop's FormDesign.ini when the window
    // closes.
    EXPECT_FALSE(layouts.read(u"TFMain"_s, u"PTree.Width"_s).isEmpty());
}

// A database at 5.3.1 gets an error and no upgrade offer; the dropped provider table must still be
// missing afterwards, which shows the start-up created no tables in it.
TEST_F(StartupTest, ADatabaseOfAnotherVersionEndsTheProgramAndCreatesNothing)
{
    const QString shop = startuptest::makeShop(u"shop"_s);
    startuptest::execOnShop(shop,
                            u"UPDATE shop_values SET key_value = '5.3.1' WHERE key_name = 'main_version'"_s);
    startuptest::execOnShop(shop, u"DROP TABLE provider"_s);
    rememberShop(shop, u"Старый"_s);

    startUp();
    EXPECT_TRUE(main->terminated());
    EXPECT_FALSE(main->shopOpen());
    const auto errors = messagesOf(MessageKind::Error);
    ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text,
              u"Предупреждение! База данных магазина (v5.3.1) не соответствует версии программы "
              u"(v5.4.0)!"_s);
    EXPECT_EQ(errors[0].caption, u"Загрузка Korvex Shop"_s);

    // The shared data module's shop connection is closed before the file is opened again directly.
    DMMain->closeShop();
    startuptest::withShopDatabase(
        shop, [](QSqlDatabase &db) { EXPECT_FALSE(core::db::tableExists(db, u"provider"_s)); });
    // Status never reaches Login, because the start-up stops before it marks the shop as open.
    EXPECT_NE(shopIni(shop, u"System"_s, u"Status"_s), u"Login"_s);
}

TEST_F(StartupTest, AnOldDatabaseIsUpgradedOnlyWhenTheUserSaysYes)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        // The fixture is torn down and built again by hand, so each answer starts from a fresh
        // user folder; gtest still runs SetUp and TearDown around the whole test.
        TearDown();
        SetUp();
        responder().reset();
        maintenancetest::TestShop old(u"old"_s);
        // The shop is built at 5.3.2 and its database closed, so the program opens it alone.
        maintenancetest::makeVersion532(old);
        old.close();
        rememberShop(old.shopDir(), u"Старый"_s);

        responder().expectAnswer(answer);
        startUp();
        ASSERT_FALSE(main->terminated()) << responder().describe().toStdString();
        const auto messages = responder().messages();
        // Unlike 5.3.1, a 5.3.2 database gets the same mismatch warning and then the upgrade
        // question; the scripted answer decides which way it goes.
        ASSERT_EQ(messages.size(), 2) << responder().describe().toStdString();
        EXPECT_EQ(messages[0].text, u"Предупреждение! База данных магазина (v5.3.2) не соответствует версии "
                                    u"программы (v5.4.0)!"_s);
        EXPECT_EQ(messages[1].kind, MessageKind::WarningYesNo);
        EXPECT_EQ(messages[1].text,
                  u"База данных магазина может быть обновлена до версии 5.4.0. \r\rВнимание! "
                  u"Обновление базы данных НЕОБРАТИМО, поэтому сделайте резервную копию базы "
                  u"данных!\r\rОбновить базу данных?"_s);
        main->close();
        EXPECT_EQ(startuptest::queryShop(
                      old.shopDir(), u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s)
                      .toString(),
                  answer == Answer::Yes ? u"5.4.0"_s : u"5.3.2"_s);
        // Releases the shop's database before the next round tears the fixture down.
        DMMain->closeShop();
    }
}

// A Status of Login found at start-up means the last run never closed the shop, so the table check
// is offered; Logout and a missing Shop.ini offer nothing.
TEST_F(StartupTest, LoginLeftByAKilledRunOffersTheTableCheck)
{
    const QString question = u"Внимание! Обнаружено некорректное завершение программы!\r\r"
                             u"Выполнить проверку целостности таблиц базы данных?"_s;
    const struct
    {
        QString status; // empty: no Shop.ini at all
        bool asked;
        Answer answer;
    } cases[] = {
        {u"Login"_s, true, Answer::Yes},
        {u"Login"_s, true, Answer::No},
        {u"Logout"_s, false, Answer::No},
        {QString(), false, Answer::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString() + (c.answer == Answer::Yes ? " yes" : " no"));
        TearDown();
        SetUp();
        responder().reset();
        const QString shop = startuptest::makeShop(u"shop"_s);
        // Free pages in the file show whether the check (which rebuilds the file) ran.
        startuptest::withShopDatabase(shop, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec(u"CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < 200) SELECT hex(randomblob(200)) AS x FROM n"_s));
            ASSERT_TRUE(q.exec(u"DROP TABLE filler"_s));
        });
        // The empty-status case writes no Shop.ini at all.
        if (!c.status.isEmpty())
            platform::IniFile(shop + u"/Shop.ini"_s).write(u"System"_s, u"Status"_s, c.status);
        rememberShop(shop, u"Магазин"_s);
        if (c.asked)
            responder().expectAnswer(c.answer);

        startUp();
        ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
        EXPECT_EQ(responder().messageTexts().contains(question), c.asked)
            << responder().describe().toStdString();
        EXPECT_EQ(responder().messages().size(), c.asked ? 1 : 0);
        // In every case the shop ends up marked Login once it is open, whether or not the check
        // was asked or run.
        EXPECT_EQ(shopIni(shop, u"System"_s, u"Status"_s), u"Login"_s);
        main->close();
        const int freePages = startuptest::queryShop(shop, u"PRAGMA freelist_count"_s).toInt();
        // Zero free pages must occur only when the question was asked and answered Yes.
        EXPECT_EQ(freePages == 0, c.asked && c.answer == Answer::Yes) << freePages;
    }
}

// The stored zone is set one hour ahead of the current one; with a current zone of 3 the file
// holds 4, and the question names 4 as the previous zone and 3 as the current one.
TEST_F(StartupTest, AChangedTimeZoneAsksWithBothZonesAndStoresTheCurrentOne)
{
    const int current = core::currentZoneHours();
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        TearDown();
        SetUp();
        responder().reset();
        int serverSetups = 0;
        // The hook counts openings of the server setup instead of showing a window, so a Yes
        // answer can be checked.
        main->setHook(core::MainHook::ServerSetup, [&serverSetups] { ++serverSetups; });
        const QString shop = startuptest::makeShop(u"shop"_s);
        platform::IniFile(shop + u"/Shop.ini"_s)
            .write(u"System"_s, u"ZoneGMT"_s, QString::number(current + 1));
        rememberShop(shop, u"Магазин"_s);
        responder().expectAnswer(answer);

        startUp();
        ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
        const auto &asked = responder().messages().first();
        EXPECT_EQ(asked.kind, MessageKind::WarningYesNo);
        EXPECT_EQ(asked.text,
                  u"Внимание! \rОбнаружен перевод часов! Предыдущая GMT зона \"%1\", текущая - \"%2\""
                  u"\r\rОткрыть настройки сервера для корректировки часового пояса?"_s.arg(current + 1)
                      .arg(current));
        EXPECT_EQ(serverSetups, answer == Answer::Yes ? 1 : 0);
        // The current zone replaces the stored one whatever the answer.
        EXPECT_EQ(shopIni(shop, u"System"_s, u"ZoneGMT"_s), QString::number(current));
    }
}

TEST_F(StartupTest, AFailingStepIsReportedAndTheWindowIsStillPrepared)
{
    // An unreadable zone and a missing option list (the data folder has no
    // default to give): both are reported, the tree is built all the same.
    const QString shop = startuptest::makeShop(u"shop"_s);
    // The data folder is pointed at an empty directory, so the default option list cannot be
    // found.
    platform::Paths::setDataDirOverride(testsupport::freshDir(u"emptydata"_s));
    platform::IniFile(shop + u"/Shop.ini"_s).write(u"System"_s, u"ZoneGMT"_s, u"три"_s);
    // An archived order with an old date is added; its purge later shows that the start-up went on
    // past the failed steps.
    startuptest::execOnShop(shop,
                            u"INSERT INTO archive_order (id, date_time) VALUES (7, '2001-01-01 10:00:00')"_s);
    rememberShop(shop, u"Магазин"_s);

    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    const auto errors = messagesOf(MessageKind::Error);
    ASSERT_EQ(errors.size(), 2) << responder().describe().toStdString();
    // The option-list error comes before the zone error, following the order of the start-up
    // steps.
    EXPECT_TRUE(errors[0].text.contains(u"PlacesAdvert.txt"_s)) << errors[0].text.toStdString();
    EXPECT_TRUE(errors[1].text.contains(u"\"три\""_s)) << errors[1].text.toStdString();
    // An unreadable zone is overwritten with the current one, just as a changed zone is.
    EXPECT_EQ(shopIni(shop, u"System"_s, u"ZoneGMT"_s), QString::number(core::currentZoneHours()));
    // The steps after the failures ran: the old order is purged, the tree is built.
    EXPECT_EQ(topLevelNames(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")).value(0),
              u"Каталог товаров"_s);
    EXPECT_NE(area->SelectedTopicId(), 0);
    main->close();
    EXPECT_EQ(startuptest::queryShop(shop, u"SELECT COUNT(*) FROM archive_order"_s).toInt(), 0);
}

TEST_F(StartupTest, AShopSwitchNeverCarriesThePasswordsOfTheShopLeft)
{
    const QString shopA = startuptest::makeShop(u"a"_s);
    const QString shopB = startuptest::makeShop(u"b"_s);
    rememberShop(shopB, u"Б"_s, false);
    const int idA = rememberShop(shopA, u"А"_s, true);
    // Shop A saves its passwords, so its URL, password and proxy login and password are put in its
    // store before start-up.
    const core::channel::ShopConnectionStore storeA(idA, shopA, true);
    ASSERT_TRUE(
        storeA.save({u"http://a.example.com"_s, u"secret-a"_s, {}, {}, u"proxy-user"_s, u"proxy-a"_s, {}}));

    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    EXPECT_EQ(child<QLineEdit>(connectParam, "EURL")->text(), u"http://a.example.com"_s);
    EXPECT_EQ(child<QLineEdit>(connectParam, "EPassword")->text(), u"secret-a"_s);
    EXPECT_EQ(child<QLineEdit>(connectParam, "EPPass")->text(), u"proxy-a"_s);
    EXPECT_EQ(main->connectionProxy().user, u"proxy-user"_s) << "the update check's proxy is the shop's";
    EXPECT_EQ(main->connectionProxy().password, u"proxy-a"_s);

    // Switch to shop B, which keeps no passwords, through the registry; the
    // open section page of shop A is saved first.
    // Shared: the hook outlives this block when the window saves the page at its close.
    auto pagesSaved = std::make_shared<int>(0);
    // The page is handed to the area and becomes the open Text page, tab 1 below, so leaving shop
    // A must save it once.
    area->setPage(catalog::SectionPage::Text, new CountingPage(pagesSaved));
    child<QTabWidget>(area, "PCTopic")->setCurrentIndex(1);
    // The first modal after the trigger is left to close on its own; the second must be the
    // registry, where B is picked.
    responder().onModal(waitUntilClosed);
    responder().onModal([](QDialog *dialog) {
        auto *registry = qobject_cast<core::TFReestrDB *>(dialog);
        ASSERT_NE(registry, nullptr);
        const auto items =
            child<QListWidget>(registry, "DBLookupListBox")->findItems(u"Б"_s, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        child<QListWidget>(registry, "DBLookupListBox")->setCurrentItem(items[0]);
        registry->AGetListShops();
        child<QPushButton>(registry, "BSelect")->click();
    });
    main->actionHub()->action(u"ReestrShops")->trigger();
    // Exactly one save of the open page happens while leaving shop A.
    EXPECT_EQ(*pagesSaved, 1);
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    EXPECT_EQ(main->openShop().folder, shopB);
    EXPECT_EQ(shopIni(shopA, u"System"_s, u"Status"_s), u"Logout"_s);
    EXPECT_EQ(core::ReadProgramIni(u"Database"_s, u"DBShopPath"_s), shopB);
    // None of A's address, passwords or proxy login is left in the connection fields or the proxy
    // once shop B is open.
    EXPECT_NE(child<QLineEdit>(connectParam, "EURL")->text(), u"http://a.example.com"_s);
    EXPECT_TRUE(child<QLineEdit>(connectParam, "EPassword")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(connectParam, "EPLogin")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(connectParam, "EPPass")->text().isEmpty());
    EXPECT_EQ(main->connectionProxy(), core::channel::ProxySettings{});
    EXPECT_EQ(main->windowTitle(), u"Korvex Shop v5.4.0.%1 [Б]"_s.arg(vb::kBuildNumber));
}

// A Shop.ini of an older version that holds the site's and the proxy's
// logins and passwords in the addresses is mended as the shop opens, before
// any request, where no keyring runs: the addresses alone and the logins
// beside them, no password in the file; the connection has them all.
TEST_F(StartupTest, AnOlderShopIniIsMendedWhenTheShopOpens)
{
    // An in-memory secret store made with false stands for the case where no keyring runs, as
    // described above.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    const QString shopDir = startuptest::makeShop(u"mend"_s);
    testsupport::writeFile(shopDir + u"/Shop.ini"_s, "[Connect]\nShopUrl=http://admin:Pq@#word21@127.0.0.1:9/\n"
                                                     "EProxy=pu:pa://xy21@127.0.0.1\nEPort=3128\n");
    rememberShop(shopDir, u"Старый"_s, true);

    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"ShopUrl"_s), u"http://127.0.0.1:9/"_s);
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"ShopUrlLogin"_s), u"admin"_s);
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"EProxy"_s), u"127.0.0.1"_s);
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"EPLogin"_s), u"pu"_s);
    const QByteArray file = testsupport::readFile(shopDir + u"/Shop.ini"_s);
    EXPECT_FALSE(file.contains("Pq@#word21")) << file.toStdString();
    EXPECT_FALSE(file.contains("xy21")) << file.toStdString();
    // The connection field rebuilds the full address with login and password, though the file
    // holds only the host part.
    EXPECT_EQ(child<QLineEdit>(connectParam, "EURL")->text(), u"http://admin:Pq@#word21@127.0.0.1:9/"_s);
    EXPECT_EQ(child<QLineEdit>(connectParam, "EPPass")->text(), u"pa://xy21"_s);
}

// A keyring that takes its time to answer (one waiting to be unlocked, or a
// service that never starts) and in the end gives and keeps nothing: each
// question notes whether the file still holds a password while it waits.
class SlowKeyring : public platform::SecretStore
{
public:
    // The predicate is called on every question the keyring is asked, so it sees the file as it is
    // at that moment.
    explicit SlowKeyring(std::function<bool()> fileHoldsPassword)
        : m_fileHoldsPassword(std::move(fileHoldsPassword))
    {
    }
    // Every method notes the call and then fails or returns nothing, so nothing is ever kept in
    // this store.
    bool isAvailable() override
    {
        note();
        return false;
    }
    std::optional<QString> read(const QString &) override
    {
        note();
        return std::nullopt;
    }
    bool write(const QString &, const QString &) override
    {
        note();
        return false;
    }
    bool remove(const QString &) override
    {
        note();
        return false;
    }

    int asked = 0;
    int askedWhileInFile = 0;

private:
    // Counts every call, and apart from that the calls made while the file still held a password.
    void note()
    {
        ++asked;
        if (m_fileHoldsPassword())
            ++askedWhileInFile;
    }
    std::function<bool()> m_fileHoldsPassword;
};

// The last shop reopened at start with a Shop.ini of an older version: its
// passwords leave the file before the keyring is asked anything, so a
// keyring slow to answer does not keep them there; the connection still has
// them, as the mend then moves them on.
TEST_F(StartupTest, AnOlderShopIniHoldsNoPasswordWhileTheKeyringIsAsked)
{
    const QString shopDir = startuptest::makeShop(u"slow-keyring"_s);
    const QString iniFile = shopDir + u"/Shop.ini"_s;
    testsupport::writeFile(iniFile, "[Connect]\nShopUrl=http://admin:Pq@word21@127.0.0.1:9/\n"
                                    "EProxy=pu:pa://xy21@127.0.0.1\n");
    // Reads the file again on each call and reports whether either password is still in it.
    const auto holdsPassword = [iniFile] {
        const QByteArray file = testsupport::readFile(iniFile);
        return file.contains("Pq@word21") || file.contains("xy21");
    };
    auto owned = std::make_unique<SlowKeyring>(holdsPassword);
    // A raw pointer is kept so the counters can be read after ownership passes to the platform.
    SlowKeyring *keyring = owned.get();
    platform::setSecretStore(std::move(owned));
    rememberShop(shopDir, u"Старый"_s, true);

    startUp();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    // At least one question must have been asked, or a zero count while the file held a password
    // would prove nothing.
    EXPECT_GT(keyring->asked, 0);
    EXPECT_EQ(keyring->askedWhileInFile, 0) << "of " << keyring->asked << " questions";
    EXPECT_FALSE(holdsPassword()) << testsupport::readFile(iniFile).toStdString();
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"ShopUrl"_s), u"http://127.0.0.1:9/"_s);
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"ShopUrlLogin"_s), u"admin"_s);
    EXPECT_EQ(shopIni(shopDir, u"Connect"_s, u"EPLogin"_s), u"pu"_s);
    EXPECT_EQ(child<QLineEdit>(connectParam, "EURL")->text(), u"http://admin:Pq@word21@127.0.0.1:9/"_s);
    EXPECT_EQ(child<QLineEdit>(connectParam, "EPPass")->text(), u"pa://xy21"_s);
}

TEST_F(StartupTest, TheRegistryClosedWithoutAPickWhileTheLastShopIsGoneEndsTheProgram)
{
    const QString gone = testsupport::freshDir(u"gone"_s);
    rememberShop(gone, u"Пропавший"_s);
    // The folder is removed after being registered, so the registry holds an entry whose path no
    // longer exists.
    QDir(gone).removeRecursively();

    // The registry is shown (the folder is gone) and closed without a pick.
    startUp([](QDialog *dialog) {
        EXPECT_NE(qobject_cast<core::TFReestrDB *>(dialog), nullptr);
        dialog->reject();
    });
    EXPECT_TRUE(main->terminated());
    EXPECT_FALSE(main->shopOpen());
    // Ending the program does not recreate the missing folder.
    EXPECT_FALSE(QFileInfo::exists(gone));
    // The entry's folder is gone: the registry said so when it showed the entry.
    EXPECT_TRUE(responder().messageTexts().contains(u"Неверно задан путь к базе данных магазина!"_s));
}

TEST(SingleInstance, ASecondStartEndsAtOnceWithoutAWindow)
{
    // This process takes the lock first, so the child started below finds it already held.
    platform::SingleInstance first(u"KorvexShopMutex"_s);
    ASSERT_TRUE(first.tryLock());
    const QString userData = testsupport::freshDir(u"second"_s);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's user data goes to a fresh folder, so any settings or registry it wrote would
    // show up there.
    env.insert(u"XDG_DATA_HOME"_s, userData);
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationDirPath() + u"/vendbase"_s, {});
    // The child must end within 15000 ms; if it were still running, it would have gone past the
    // single-instance check.
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second instance kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // A second start ends with exit code 0, not with an error.
    EXPECT_EQ(second.exitCode(), 0);
    // It ended before doing anything: no settings, no registry.
    EXPECT_FALSE(QFileInfo::exists(userData + u"/korvex-shop/Vendbase.ini"_s));
    EXPECT_FALSE(QFileInfo::exists(userData + u"/korvex-shop/shop_reestr.db"_s));
}

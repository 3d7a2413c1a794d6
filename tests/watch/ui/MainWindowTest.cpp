// Vendwatch's main window: the start, the choice of the watched shop, the
// actions that need a shop, the options, the countdowns, the announcements,
// hiding and ending.
#include "WatchFixture.h"
#include "tests/support/ShortcutClashes.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/IniFile.h"
#include "watch/StatCache.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using platform::MessageKind;

namespace {

using watchtest::agentTitle;
using watchtest::ShopSpec;

// An empty subclass that only names the suite; the shops, the window, the tray, the sound, the
// responder and the timers the tests use all come from WatchFixture.
class MainWindow : public watchtest::WatchFixture
{
};

TEST_F(MainWindow, FirstTickHidesAndChoosesTheShopChosenLast)
{
    // The default shop is the second one added, so the choice has to find it by id rather than
    // take the first row.
    addShop({u"Мебель"_s, u"http://a.example"_s});
    const int dishes = addShop({u"Посуда"_s, u"http://b.example"_s});
    watch::writeDefaultShopId(dishes);
    start();
    EXPECT_EQ(main->windowTitle(), agentTitle());
    EXPECT_EQ(tray->hint(), agentTitle());
    EXPECT_EQ(shops()->count(), 2);
    // Id 0 stands for no shop: start() alone chooses nothing; only the first main-timer tick reads
    // the stored default.
    EXPECT_EQ(main->agent().shop().id, 0);

    // The first tick hides the window, since HideOnStart is on unless the ini says otherwise, and
    // picks the stored shop.
    main->TMainTimerTimer();
    EXPECT_FALSE(main->isVisible()) << "HideOnStart is on by default";
    EXPECT_EQ(main->agent().shop().id, dishes);
    EXPECT_EQ(main->agent().shop().name, u"Посуда"_s);
    EXPECT_EQ(main->agent().shop().folder, folders.value(dishes));
    EXPECT_EQ(shops()->currentText(), u"Посуда"_s);
    // "Start" announced: hidden, so with a balloon, and its sound.
    ASSERT_EQ(tray->balloons().size(), 1);
    EXPECT_EQ(tray->balloons()[0].title, agentTitle());
    EXPECT_EQ(tray->balloons()[0].text, u"Посуда"_s);
    EXPECT_EQ(tray->balloons()[0].kind, platform::BalloonKind::Information);
    // The start balloon is kept for 10000 ms, that is ten seconds.
    EXPECT_EQ(tray->balloons()[0].timeoutMs, 10000);
    EXPECT_EQ(sound->played(), QStringList{soundPath(u"Start"_s)});
    // Both polls come about three seconds later.
    EXPECT_TRUE(timer("TTimeStat")->isActive());
    // Both poll timers are armed at 3000 ms; only the statistics timer is checked for being
    // active, the log one for its interval.
    EXPECT_EQ(timer("TTimeStat")->interval(), 3000);
    EXPECT_EQ(timer("TTimeLog")->interval(), 3000);
    // The default shop id is kept as text, so it is compared with the number written out.
    EXPECT_EQ(watch::readDefaultShopId(), QString::number(dishes));

    // The tick that chose the shop counted down once already.
    auto *pages = testsupport::child<QTabWidget>(main.get(), "PCMain");
    // Worked: the poll timer was armed at 3 s and the choosing tick already took one second, so
    // the caption shows 2 s; the next tick brings both captions to 1 s.
    EXPECT_EQ(pages->tabText(1), u"Статистика (0 мин  2 сек)"_s);
    main->TMainTimerTimer();
    EXPECT_EQ(pages->tabText(0), u"Журнал событий (0 мин  1 сек)"_s);
    EXPECT_EQ(pages->tabText(1), u"Статистика (0 мин  1 сек)"_s);
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

// An id of 99 matches no shop, so the first tick chooses nothing: no combo row, no polling, no
// balloon and no sound.
TEST_F(MainWindow, UnknownDefaultShopChoosesNothing)
{
    addShop({u"Мебель"_s, u"http://a.example"_s});
    watch::writeDefaultShopId(99);
    // HideOnStart is switched off so the window stays visible after the first tick, unlike the
    // default shown in the test above.
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    start();
    main->TMainTimerTimer();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->agent().shop().id, 0);
    EXPECT_EQ(shops()->currentIndex(), -1);
    EXPECT_FALSE(timer("TTimeStat")->isActive());
    EXPECT_FALSE(timer("TTimeLog")->isActive());
    EXPECT_TRUE(tray->balloons().isEmpty());
    EXPECT_TRUE(sound->played().isEmpty());
}

// With no shop chosen (no registry, or one whose shop is not chosen yet)
// nothing is polled, whatever the user asks for, and each command that acts on
// the watched shop says that none is chosen.
TEST_F(MainWindow, WithNoShopChosenNothingIsPolledAndEveryCommandThatNeedsOneSaysSo)
{
    // The same fixture runs both passes; the window is destroyed at the end of each pass so
    // start() builds a fresh one, and the shop is only added in the second pass.
    for (const bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "a registry, no shop chosen" : "no registry");
        if (registry)
            addShop({u"Мебель"_s, u"http://127.0.0.1:9/"_s});
        start();
        main->TMainTimerTimer();
        ASSERT_EQ(shops()->count(), registry ? 1 : 0);
        ASSERT_EQ(main->agent().shop().id, 0);
        // Kept outside the table so the check after the loop can see that the refusal left the
        // period at its first entry.
        auto *period = testsupport::child<QComboBox>(main.get(), "CBFromMoment");
        // Each command is reached the way the window offers it: some through the slot, others
        // through a button click or an action trigger, so the widget wiring is covered too.
        const struct
        {
            const char *command;
            std::function<void()> run;
        } commands[] = {
            {"ATimeRefresh", [&] { main->ATimeRefreshExecute(); }},
            {"BTimeRefresh", [&] { testsupport::child<QAbstractButton>(main.get(), "BTimeRefresh")->click(); }},
            {"ALogView", [&] { main->ALogViewExecute(); }},
            {"TBServer", [&] { testsupport::child<QAbstractButton>(main.get(), "TBServer")->click(); }},
            {"AConnectParam", [&] { main->AConnectParamExecute(); }},
            {"AEditOptions", [&] { main->AEditOptionsExecute(); }},
            {"AStatReload", [&] { testsupport::child<QAction>(main.get(), "AStatReload")->trigger(); }},
            {"BLogClear", [&] { testsupport::child<QAbstractButton>(main.get(), "BLogClear")->click(); }},
            {"CBFromMoment",
             [&] {
                 // Index 1 is a past period; the change handler is called by hand, and the period
                 // check after the loop expects it back at index 0.
                 period->setCurrentIndex(1);
                 main->logPage().CBFromMomentChange();
             }},
            {"BDesignVisitor",
             [&] { testsupport::child<QAbstractButton>(main.get(), "BDesignVisitor")->click(); }},
        };
        for (const auto &[command, run] : commands) {
            SCOPED_TRACE(command);
            // Cleared for each command so the single message asserted below belongs to that
            // command alone.
            responder().reset();
            // Shown again before each command, since the first tick hides the window by default.
            main->show();
            run();
            // Exactly one message per command: an error with the agent's caption, no modal dialog,
            // and neither poll timer started.
            ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
            EXPECT_EQ(responder().messages()[0].kind, MessageKind::Error);
            EXPECT_EQ(responder().messages()[0].text, u"Ошибка! Не выбран интернет-магазин!"_s);
            EXPECT_EQ(responder().messages()[0].caption, agentTitle());
            EXPECT_TRUE(responder().modals().isEmpty());
            EXPECT_FALSE(timer("TTimeStat")->isActive()) << "nothing to poll";
            EXPECT_FALSE(timer("TTimeLog")->isActive()) << "nothing to poll";
        }
        EXPECT_EQ(period->currentIndex(), 0) << "no past period is loaded";
        EXPECT_FALSE(main->logView()->isVisible());
        if (!registry) {
            // Only checked in the pass with no shops, where no registry file was ever written.
            EXPECT_FALSE(QFileInfo::exists(core::ShopRegistry::defaultFile()))
                << "Vendwatch never makes the registry";
        }
        // Destroying the window before the next pass makes start() build a new one with the shop
        // now registered.
        main.reset();
    }
}

TEST_F(MainWindow, ChoosingAShopMakesItsCacheAfreshAndReadsItsSettings)
{
    const int a = addShop({u"Мебель"_s, u"https://a.example/shop"_s});
    // WriteShopIni takes the value before the key, while ReadShopIni takes the folder, section and
    // key.
    core::WriteShopIni(folders.value(a), u"Vendwatch"_s, u"0"_s, u"TimeStat"_s);
    core::WriteShopIni(folders.value(a), u"Vendwatch"_s, u"45"_s, u"TimeLog"_s);
    core::WriteShopIni(folders.value(a), u"Vendwatch"_s, u"False"_s, u"TopGoods"_s);
    start();
    pickShop(0);
    ASSERT_EQ(main->agent().shop().id, a);
    // A stored statistics interval of 0 comes back as 10, the dialog's minimum; the log interval
    // 45 is taken as stored.
    EXPECT_EQ(main->agent().interval(watch::Poll::Statistics), 10) << "a stored 0 gets the dialog's minimum";
    EXPECT_EQ(main->agent().interval(watch::Poll::Log), 45);
    EXPECT_EQ(main->connectParam()->settings().url, u"https://a.example/shop"_s) << "https stays as typed";
    EXPECT_FALSE(testsupport::child<QCheckBox>(main.get(), "CBTopGoods")->isChecked());
    // These three boxes have nothing stored, so they show their defaults: visitors and all orders
    // on, all visitors off.
    EXPECT_TRUE(testsupport::child<QCheckBox>(main.get(), "CBVisitor")->isChecked());
    EXPECT_FALSE(testsupport::child<QCheckBox>(main.get(), "CBAllVisitor")->isChecked());
    EXPECT_TRUE(testsupport::child<QCheckBox>(main.get(), "CBAllOrder")->isChecked());
    // Shown: the start is heard, not shown in a balloon.
    EXPECT_TRUE(tray->balloons().isEmpty());
    EXPECT_EQ(sound->played(), QStringList{soundPath(u"Start"_s)});

    QSqlDatabase db = main->cache().database();
    // Rows are put into two statistics tables so that choosing the same shop again can be seen to
    // empty them.
    QSqlQuery(db).exec(u"INSERT INTO ss_visitor_day (isday, viewer, visitor) VALUES ('2024-03-05', 1, 1)"_s);
    QSqlQuery(db).exec(
        u"INSERT INTO ss_top_store_week (isweek, id, name, how) VALUES ('2024-03-04', 7, 'Стол', 3)"_s);
    db = QSqlDatabase(); // the test's own copy goes before the cache closes
    // Choosing the already watched shop again rebuilds its cache, so every table of statTables
    // must count zero rows.
    pickShop(0);
    db = main->cache().database();
    int tables = 0;
    for (const core::db::TableDef &def : watch::statTables()) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM "_s + QString(def.name))) << def.name.data();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << def.name.data();
        ++tables;
    }
    // The count of statistics tables; it must follow any change to statTables.
    EXPECT_EQ(tables, 22);
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

TEST_F(MainWindow, OptionsAreClampedAndStored)
{
    struct Row
    {
        QString timeStat, timeLog, timePlus;
        int stat, log, plus;
    };
    // Worked rows: non-numeric "abc" gives 3600, "3" is raised to 10, "600" stays; log "1" becomes
    // 5 and "x" gives 30; "-15" is kept as typed and "?" gives 0.
    const Row rows[] = {
        {u"abc"_s, u"1"_s, u"7"_s, 3600, 5, 7},
        {u"3"_s, u"x"_s, u"-15"_s, 10, 30, -15},
        {u"600"_s, u"20"_s, u"?"_s, 600, 20, 0},
    };
    const int a = addShop({u"Мебель"_s, u"http://a.example"_s});
    start();
    pickShop(0);
    for (const Row &row : rows) {
        // The script fills the dialog and presses OK; scriptUsed below fails the row if no dialog
        // opened.
        responder().onModal([&](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), u"Настройки"_s);
            testsupport::child<QLineEdit>(dialog, "ETimeStat")->setText(row.timeStat);
            testsupport::child<QLineEdit>(dialog, "ETimeLog")->setText(row.timeLog);
            testsupport::child<QLineEdit>(dialog, "ETimePlus")->setText(row.timePlus);
            testsupport::child<QCheckBox>(dialog, "CBNotSilentWork")->setChecked(false);
            testsupport::child<QCheckBox>(dialog, "CBLogEnter")->setChecked(true);
            QTest::mouseClick(testsupport::child<QAbstractButton>(dialog, "BOk"), Qt::LeftButton);
        });
        main->AEditOptionsExecute();
        ASSERT_TRUE(responder().scriptUsed());
        EXPECT_EQ(main->agent().interval(watch::Poll::Statistics), row.stat) << row.timeStat.toStdString();
        EXPECT_EQ(main->agent().interval(watch::Poll::Log), row.log) << row.timeLog.toStdString();
        EXPECT_EQ(main->agent().timePlus(), row.plus) << row.timePlus.toStdString();
        const QString shop = folders.value(a);
        // Shop.ini gets the clamped numbers, not the text typed in the dialog.
        EXPECT_EQ(core::ReadShopIni(shop, u"Vendwatch"_s, u"TimeStat"_s), QString::number(row.stat));
        EXPECT_EQ(core::ReadShopIni(shop, u"Vendwatch"_s, u"TimeLog"_s), QString::number(row.log));
        EXPECT_EQ(core::ReadShopIni(shop, u"Vendwatch"_s, u"TimePlus"_s), QString::number(row.plus));
    }
    EXPECT_EQ(watch::readWatchIni(u"Log"_s, u"SilentWork"_s), u"True"_s) << "stored as the box's opposite";
    EXPECT_EQ(watch::readWatchIni(u"Log"_s, u"LogEnter"_s), u"True"_s);
    EXPECT_TRUE(main->options().silentWork);

    // The dialog shows what is stored; "Отмена" changes nothing.
    responder().onModal([](QDialog *dialog) {
        // The dialog opens on the stored values: 600 from the last row and the silence box
        // unchecked.
        EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "ETimeStat")->text(), u"600"_s);
        EXPECT_FALSE(testsupport::child<QCheckBox>(dialog, "CBNotSilentWork")->isChecked());
        testsupport::child<QLineEdit>(dialog, "ETimeStat")->setText(u"5"_s);
        QTest::mouseClick(testsupport::child<QAbstractButton>(dialog, "BCancel"), Qt::LeftButton);
    });
    main->AEditOptionsExecute();
    // Cancel leaves the typed 5 unused, so the interval stays at 600.
    EXPECT_EQ(main->agent().interval(watch::Poll::Statistics), 600);
}

TEST_F(MainWindow, CountdownCaptionFollowsTheMainTimer)
{
    const int shop = addShop({u"Мебель"_s, u"http://a.example"_s});
    // 126 seconds, which shows as 2 min 6 s before the first count down.
    core::WriteShopIni(folders.value(shop), u"Vendwatch"_s, u"126"_s, u"TimeStat"_s);
    start();
    main->TMainTimerTimer(); // the first tick, which has no shop to choose
    pickShop(0);
    auto *pages = testsupport::child<QTabWidget>(main.get(), "PCMain");
    // A statistics poll ended: its countdown starts again from the interval.
    ASSERT_TRUE(main->agent().beginPoll(watch::Poll::Statistics));
    main->agent().endPoll(watch::Poll::Statistics);
    main->TMainTimerTimer();
    // Worked: 126 s less the one tick gives 125 s, shown as 2 min 5 s; 125 more ticks bring it to
    // 0 min 0 s.
    EXPECT_EQ(pages->tabText(1), u"Статистика (2 мин  5 сек)"_s);
    for (int second = 125; second > 0; --second)
        main->TMainTimerTimer();
    EXPECT_EQ(pages->tabText(1), u"Статистика (0 мин  0 сек)"_s);
    main->TMainTimerTimer(); // the poll is due and has not armed its timer again yet
    EXPECT_EQ(pages->tabText(1), u"Статистика (0 мин  1 сек)"_s) << "never below zero";
}

// One notification case: whether the window is shown, whether the event's sound file exists, the
// text length, whether history is loaded first, the event name, the balloon text expected and
// whether a sound is expected.
struct NotifyRow
{
    const char *label;
    bool showing;
    bool soundFile;
    int length;
    bool history;
    QString event;
    // An empty event name sets up no sound file and plays nothing.
    QString balloonText; // empty: no balloon
    bool sound;
};

// Lets gtest print a row by its label in failure output.
void PrintTo(const NotifyRow &row, std::ostream *os)
{
    *os << row.label;
}

class Notify : public watchtest::WatchFixture, public ::testing::WithParamInterface<NotifyRow>
{
};

// Seventy characters is the longest text a balloon shows whole; at 71 it is cut to these 70
// followed by "...".
const QString k70 = QString(70, u'ж');

// Each instance is named after its row's label.
INSTANTIATE_TEST_SUITE_P(
    Rows, Notify,
    ::testing::Values(
        NotifyRow{"hidden_70_whole_with_sound", false, true, 70, false, u"NewUser"_s, k70, true},
        NotifyRow{"hidden_71_cut_no_file_no_sound", false, false, 71, false, u"NewUser"_s, k70 + u"..."_s,
                  false},
        NotifyRow{"shown_sound_only", true, true, 71, false, u"MakeOrder"_s, {}, true},
        NotifyRow{"shown_no_file_nothing", true, false, 10, false, u"BuyGoods"_s, {}, false},
        NotifyRow{"history_silences_visitor_events", false, true, 10, true, u"MakeOrder"_s, {}, false},
        NotifyRow{"history_still_reports_failures", false, true, 71, true, QString(), k70 + u"..."_s, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_P(Notify, BalloonOnlyWhileHiddenSoundWhenItsFileIsThere)
{
    const NotifyRow &row = GetParam();
    start();
    // Balloons only appear while the window is hidden, so the hidden rows hide it first.
    if (!row.showing)
        main->AHideExecute();
    if (!row.event.isEmpty())
        setSound(row.event, row.soundFile);
    // Loading yesterday's history silences visitor events, but an event with no name still gets
    // its balloon.
    if (row.history)
        main->agent().loadHistory(QDateTime::currentDateTime().addDays(-1));
    // The Warning icon passed here is expected back as the balloon's Warning kind.
    main->announcer().NotifyEvent(u"Заголовок"_s, QString(row.length, u'ж'), watch::NotifyIcon::Warning, row.event);
    if (row.balloonText.isEmpty()) {
        EXPECT_TRUE(tray->balloons().isEmpty());
    } else {
        ASSERT_EQ(tray->balloons().size(), 1);
        EXPECT_EQ(tray->balloons()[0].text, row.balloonText);
        EXPECT_EQ(tray->balloons()[0].title, u"Заголовок"_s);
        EXPECT_EQ(tray->balloons()[0].kind, platform::BalloonKind::Warning);
    }
    EXPECT_EQ(sound->played(), row.sound ? QStringList{soundPath(row.event)} : QStringList{});
}

TEST_F(MainWindow, FrameCloseAndEscOnlyHideAndTrayClickBringsItBack)
{
    start();
    // Counts programEnded, which neither closing the frame nor Esc may emit.
    QSignalSpy ended(main.get(), &watch::TFMain::programEnded);
    main->close();
    EXPECT_FALSE(main->isVisible());
    tray->click();
    EXPECT_TRUE(main->isVisible());
    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_FALSE(main->isVisible());

    // New orders make the tray show two icons switching every 300 ms; clicking the balloon brings
    // the window back and turns the tray to four icons at 3000 ms.
    main->announcer().showNewOrderIcons();
    EXPECT_EQ(tray->icons().size(), 2);
    EXPECT_EQ(tray->intervalMs(), 300);
    tray->balloonClick();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(tray->icons().size(), 4);
    EXPECT_EQ(tray->intervalMs(), 3000);
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(MainWindow, CloseDuringAPollWarnsOnceAndEndsWhenThePollIsOver)
{
    start();
    main->resize(444, 600);
    QSignalSpy ended(main.get(), &watch::TFMain::programEnded);
    main->agent().setShop({1, u"/shops/1"_s, u"Мебель"_s, false}); // only a watched shop is polled
    ASSERT_TRUE(main->agent().beginPoll(watch::Poll::Statistics));
    // Closing while a poll runs only warns; two ticks follow to show the warning is given once.
    main->ACloseExecute();
    main->TMainTimerTimer();
    main->TMainTimerTimer();
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Необходимо некоторое время чтобы завершить прием данных!"_s});
    EXPECT_EQ(responder().messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(ended.count(), 0);
    // Once the poll is over the next tick ends the program, hides the tray and stores the window
    // size set above.
    main->agent().endPoll(watch::Poll::Statistics);
    main->TMainTimerTimer();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(tray->isVisible());
    EXPECT_EQ(watch::readWindowSize(), QSize(444, 600));
}

TEST_F(MainWindow, ShopChangeDuringAPollWaitsForTheNextPollingTick)
{
    addShop({u"Мебель"_s, u"http://a.example"_s});
    const int b = addShop({u"Посуда"_s, u"http://b.example"_s});
    start();
    pickShop(0);
    // A log poll is running, so choosing the second shop is only recorded as pending and the
    // watched shop stays the first.
    ASSERT_TRUE(main->agent().beginPoll(watch::Poll::Log));
    pickShop(1);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Необходимо некоторое время чтобы завершить прием данных!"_s});
    EXPECT_TRUE(main->agent().shopChangePending());
    EXPECT_NE(main->agent().shop().id, b);
    // The ticks that come while the poll still runs (the statistics timer
    // retries every 3 s) wait without saying it again.
    for (int tick = 0; tick < 3; ++tick) {
        // Three rounds of both poll timers while the log poll still runs leave the single warning
        // and the pending change as they were.
        main->TTimeStatTimer();
        main->TTimeLogTimer();
    }
    EXPECT_EQ(responder().messages().size(), 1);
    EXPECT_TRUE(main->agent().shopChangePending());
    EXPECT_NE(main->agent().shop().id, b);
    main->agent().endPoll(watch::Poll::Log);
    // The change is made by the next log tick after that poll ends.
    main->TTimeLogTimer();
    EXPECT_EQ(main->agent().shop().id, b);
    EXPECT_FALSE(main->agent().shopChangePending());
}

TEST_F(MainWindow, WithoutATrayHideMinimisesAndTheWindowCountsAsShowing)
{
    // Started without a tray, so hiding can only minimise the window, and the window still counts
    // as showing.
    start(false);
    main->AHideExecute();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(main->announcer().isShowing());
    // Counted as showing, the notification gets no balloon but still plays its sound.
    main->announcer().NotifyEvent(u"Заголовок"_s, u"текст"_s, watch::NotifyIcon::Information, u"Start"_s);
    EXPECT_TRUE(tray->balloons().isEmpty());
    EXPECT_EQ(sound->played(), QStringList{soundPath(u"Start"_s)});
}

// A key two actions answer in one window runs neither: the agent's window and
// every window its menu opens answer each key with one action.
TEST_F(MainWindow, NoKeyIsTakenTwiceInTheAgentOrAnyWindowItsActionsOpen)
{
    addShop({u"Мебель"_s, u"https://a.example/shop"_s});
    start();
    pickShop(0);
    QList<QAction *> openers;
    // The four actions whose windows are walked for clashing shortcuts.
    for (const char *name : {"ALogView", "AConnectParam", "AEditOptions", "AAbout"}) {
        openers.append(main->findChild<QAction *>(QLatin1String(name)));
        EXPECT_NE(openers.last(), nullptr) << name;
    }
    int checked = 0;
    const QStringList clashes = testsupport::shortcutClashesThrough(main.get(), openers, &checked);
    // checked tells how many windows were reached; at least three must be.
    EXPECT_GE(checked, 3) << "the windows were reached";
    // Each clash is one line of the failure output.
    EXPECT_EQ(clashes, QStringList{}) << clashes.join(u'\n').toStdString();
}

} // namespace

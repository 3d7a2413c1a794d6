// Vendwatch's two polls through the real window against the stand-in: the
// statistics loaded and offered, the visitor log shown as a tree and a
// coloured log with its announcements, and both polls ending cleanly whatever
// the reply.
#include "WatchFixture.h"

#include "core/base/ProgramIni.h"
#include "platform/IniFile.h"
#include "platform/Win1251.h"
#include "tests/watch/ui/WatchStandInFixture.h"
#include "tests/support/OpenedOnDesktop.h"
#include "tests/support/OnceSent.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/WindowWalk.h"
#include "watch/StatCache.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using testsupport::ScriptedReply;

namespace {

const QByteArray kName32 = "d41d8cd98f00b204e9800998ecf8427e";

// Each test gets one shop, added first and pointed at the scripted server. Polling starts only
// when a test calls startWatching, or start directly, so a test can write ini settings or stat
// kinds before the window reads them.
class WatchPoll : public watchtest::WatchStandInFixture
{
protected:
    void SetUp() override
    {
        WatchStandInFixture::SetUp();
        // addShop returns the id that keys folders. Because this shop is added before any other,
        // index 0 in the shop list picks it.
        shop = addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"secret"_s});
    }

    // The order matters: start creates main, so setClock can only come after it. The shop is
    // picked last, so it is picked under the test clock.
    void startWatching()
    {
        start();
        // The lambda reads clock on every call, so a test moves the window's time just by
        // assigning clock.
        main->setClock([this] { return clock; });
        pickShop(0);
    }

    QAction *report(const char *name) const { return testsupport::child<QAction>(main.get(), name); }
    QTreeWidget *tree() const { return testsupport::child<QTreeWidget>(main.get(), "TVLog"); }
    QPlainTextEdit *log() const { return testsupport::child<QPlainTextEdit>(main.get(), "RELog"); }

    // Counts a cache table's rows through the window's own cache connection, so it sees exactly
    // what the window wrote. It returns -1 when the query yields no row. The table name is pasted
    // into the SQL text.
    int cacheRows(const char *table) const
    {
        QSqlQuery q(main->cache().database());
        EXPECT_TRUE(q.exec(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(table)));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The tree as indented lines.
    QStringList treeLines() const
    {
        QStringList lines;
        // Held in a std::function so that the lambda can call itself for the children.
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
            lines.append(QString(depth * 2, u' ') + item->text(0));
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            walk(tree()->topLevelItem(i), 0);
        return lines;
    }

    int shop = 0;
    // A fixed moment, so that the dates in the scripted rows are the current day and the moments
    // sent can be compared exactly.
    QDateTime clock{QDate(2024, 3, 5), QTime(10, 0, 0)};
};


TEST_F(WatchPoll, StatisticsLoadTheKindsAskedForAndOfferTheirReports)
{
    // Only the first and fifth flags are set. The request below shows they ask for
    // "visitor;top_goods;".
    watch::writeStatKinds(folders.value(shop), {true, false, false, false, true, false, false, false});
    startWatching();
    EXPECT_FALSE(report("ATopGoods")->isEnabled());
    // Ticked while the request waits: neither emptied nor offered.
    ScriptedReply reply = ScriptedReply::zipResult(kName32, platform::Win1251::encode(uR"(<R>
        <VISITOR_DAY><r isday="2024-03-05" viewer="9" visitor="4"/></VISITOR_DAY>
        <TOP_GOODS_DAY><r isday="2024-03-05" id="1" name="Стол" how="3"/></TOP_GOODS_DAY>
        <ORDER_DOMEN_WEEK><r isweek="2024-03-04" domen="a.ru" how="1" suma="5"/></ORDER_DOMEN_WEEK></R>)"_s));
    // The delay holds the reply back, so the onceSent callback runs while the channel is still
    // busy with this request.
    reply.delayMs = 300;
    s_standIn->queue(reply);
    bool tickedWhileWaiting = false;
    // Runs once, after the request has gone out. Ticking the order-domain box at that point must
    // not change the kinds this poll asked for, and must not empty any cache table.
    testsupport::onceSent(program->channel(), main.get(), [this, &tickedWhileWaiting] {
        tickedWhileWaiting = program->channel().isBusy();
        testsupport::child<QCheckBox>(main.get(), "CBOrderDomen")->click();
    });
    // Called directly instead of waiting on the timer. The checks below rely on the poll having
    // finished by the time it returns.
    main->TTimeStatTimer();
    EXPECT_TRUE(tickedWhileWaiting);
    ASSERT_EQ(s_standIn->requests().size(), 1);
    // The box ticked in the middle of the request is not in the list that was sent.
    EXPECT_EQ(s_standIn->requests()[0].part("values")->content, QByteArray("visitor;top_goods;"));
    EXPECT_TRUE(report("AVisitor")->isEnabled());
    EXPECT_TRUE(report("ATopGoods")->isEnabled()) << "no TOP_GOODS_WEEK still offers the report";
    // The reply carries ORDER_DOMEN_WEEK, but that kind was not asked for, so its table stays
    // empty and its report stays off.
    EXPECT_FALSE(report("AOrderDomen")->isEnabled());
    EXPECT_EQ(cacheRows("ss_top_store_day"), 1);
    EXPECT_EQ(cacheRows("ss_visitor_day"), 1);
    EXPECT_EQ(cacheRows("ss_order_domen_week"), 0);
    // The ini still says False, so the mid-request tick was not written under this key.
    EXPECT_EQ(core::ReadShopIni(folders.value(shop), u"Vendwatch"_s, u"OrderDomen"_s), u"False"_s)
        << "the ticks were stored before the poll";
    // The responder collects the messages the window would show; none means the poll raised no
    // failure.
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

// No report is offered before its data: not at the start, before any shop is
// chosen (its preview would be empty), and not after a shop change until the
// new shop's statistics have come.
TEST_F(WatchPoll, EachReportWaitsForItsDataFromTheStartAndAfterEveryShopChange)
{
    // Each kind names two controls: the action "A" + kind and the button "B" + kind.
    const QStringList &kinds = watch::statKindKeys();
    const auto offered = [&] {
        QStringList names;
        for (const QString &kind : kinds) {
            const bool action = report(QString(u"A"_s + kind).toUtf8().constData())->isEnabled();
            const QByteArray buttonName = QString(u"B"_s + kind).toUtf8();
            const bool button = testsupport::child<QWidget>(main.get(), buttonName.constData())->isEnabled();
            // A report's action and its button must always agree on whether the report is offered.
            EXPECT_EQ(action, button) << kind.toStdString();
            if (action)
                names.append(kind);
        }
        return names;
    };
    const QByteArray visits = platform::Win1251::encode(
        uR"(<R><VISITOR_DAY><r isday="2024-03-05" viewer="9" visitor="4"/></VISITOR_DAY></R>)"_s);
    // Added second, so pickShop(1) chooses it.
    const int dishes = addShop({u"Посуда"_s, s_standIn->baseUrl(), true, u"secret"_s});
    // Each shop loads the visits alone: the report of a kind asked for is offered.
    for (const int id : {shop, dishes})
        watch::writeStatKinds(folders.value(id), {true, false, false, false, false, false, false, false});
    start();
    main->setClock([this] { return clock; });
    EXPECT_EQ(offered(), QStringList{}) << "no shop is chosen yet";

    pickShop(0);
    EXPECT_EQ(offered(), QStringList{});
    s_standIn->queue(ScriptedReply::zipResult(kName32, visits));
    main->TTimeStatTimer();
    // Only Visitor is offered, because the first flag alone is set for both shops.
    EXPECT_EQ(offered(), QStringList{u"Visitor"_s});

    pickShop(1);
    // Changing shop withdraws every report at once, even though the new shop asks for the same
    // kinds.
    EXPECT_EQ(offered(), QStringList{}) << "the shop left's data is not the new shop's";
    s_standIn->queue(ScriptedReply::zipResult(kName32, visits));
    main->TTimeStatTimer();
    EXPECT_EQ(offered(), QStringList{u"Visitor"_s});
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

TEST_F(WatchPoll, AnUnreadableReplyEndsThePollLikeAFailureAndChangesNothing)
{
    // Keeps the window shown at start, so messages and the timer are checked on a visible window.
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    startWatching();
    // This row has no visitor attribute, yet the load still stores it as one row. That row is the
    // baseline every bad reply below must leave alone.
    s_standIn->queue(ScriptedReply::zipResult(kName32, R"(<R><VISITOR_DAY><r isday="2024-03-05" viewer="1"/></VISITOR_DAY></R>)"));
    main->TTimeStatTimer();
    ASSERT_EQ(cacheRows("ss_visitor_day"), 1);
    // Switched off by hand, so that a failed load turning it back on would show.
    main->findChild<QAction *>(u"AVisitor"_s)->setEnabled(false);

    // The cache's refusal names the cache: the shop's database is not involved.
    const struct
    {
        // The scripted reply for one bad case.
        ScriptedReply reply;
        // Expected prefix of the message text. An empty prefix puts no condition on the wording.
        QString messageStart;
    } bad[] = {
        {ScriptedReply::zipResult(kName32, R"(<R><VISITOR_DAY><r isday="2024-03-06"/><r isday="2024-03-06"/></VISITOR_DAY></R>)"),
         u"Ошибка кэша статистики: UNIQUE constraint failed"_s},
        {ScriptedReply::zipResult(kName32, "<R><VISITOR_DAY>"), u"Неопознаный ответ сервера!\n"_s},
        {ScriptedReply::brokenZipResult(kName32), QString()}, // the channel's own words
    };
    // The responder is reset on each pass, so every case is judged on its own single message.
    for (const auto &[reply, messageStart] : bad) {
        responder().reset();
        s_standIn->queue(reply);
        main->TTimeStatTimer();
        EXPECT_FALSE(main->agent().busy());
        // The stat timer still runs after the failure, so polling carries on.
        EXPECT_TRUE(timer("TTimeStat")->isActive());
        // Still the single row from the first load. In the duplicate-date case, not even the first
        // of the two rows is kept.
        EXPECT_EQ(cacheRows("ss_visitor_day"), 1);
        EXPECT_FALSE(report("AVisitor")->isEnabled());
        ASSERT_EQ(responder().messages().size(), 1) << "reported like a failed request";
        EXPECT_EQ(responder().messages()[0].caption, u"Журнал Интернет-соединений"_s);
        EXPECT_TRUE(responder().messages()[0].text.startsWith(messageStart)) << responder().messages()[0].text.toStdString();
        EXPECT_FALSE(responder().messages()[0].text.contains(u"базы данных магазина"_s));
    }

    // The log poll: no VISITS, and a document that is not XML, leave LogFrom where it was.
    const QDateTime from = main->agent().logFrom();
    // The first document has no VISITS element; the second is cut off before it closes.
    for (const QByteArray &xml : {QByteArray("<R/>"), QByteArray("<R><VISITS DiffSeconds=\"-6\">")}) {
        s_standIn->queue(ScriptedReply::zipResult(kName32, xml));
        // The clock moves before each poll, so an unchanged logFrom shows the window did not
        // advance it.
        clock = clock.addSecs(30);
        main->TTimeLogTimer();
        EXPECT_FALSE(main->agent().busy());
        EXPECT_EQ(main->agent().logFrom(), from) << xml.constData();
        EXPECT_TRUE(testsupport::child<QComboBox>(main.get(), "CBFromMoment")->isEnabled());
    }
}

QByteArray visitRow(const char *time, const char *sid, const char *ip, const char *toType, const char *extra = "",
                    const char *date = "05.03.2024", const char *dateId = "5")
{
    return QByteArray("<v date=\"") + date + "\" time=\"" + time + "\" date_id=\"" + dateId + "\" sid=\"" + sid
           + "\" ip=\"" + ip + "\" to_type=\"" + toType + "\" " + extra + "/>";
}

TEST_F(WatchPoll, VisitRowsBecomeTreeLogAndAnnouncements)
{
    platform::IniFile ini(watch::programIniFile());
    ini.write(u"Log"_s, u"LogEnter"_s, u"True"_s);
    // Watched since a minute ago.
    clock = QDateTime(QDate(2024, 3, 5), QTime(9, 59, 0));
    // The watch starts at 09:59, a minute before the poll. Balloons from the start are then
    // cleared, so only this poll's announcements are counted.
    startWatching(); // hidden at start (HideOnStart's default is to hide, the tests hide by hand)
    clock = clock.addSecs(60);
    main->AHideExecute();
    tray->clearBalloons();

    const QByteArray rows = visitRow("10:00:01", "s1", "1.1.1.1", "goods",
                                     R"(from_type="alien" from_page="http://a.ru/?q=стол" user_agent="&lt;b&gt;x&lt;/b&gt;" to_page="Стол")")
                            + visitRow("10:00:02", "s1", "1.1.1.1", "buy", R"(to_page="Стол")")
                            + visitRow("10:00:03", "s2", "2.2.2.2", "nothing_known", R"(from_type="alien" user_agent="UA")")
                            + visitRow("10:00:04", "s1", "9.9.9.9", "order", R"(to_page="№12")")
                            + visitRow("00:00:05", "", "3.3.3.3", "index", "", "06.03.2024", "6");
    // The storefront writes its log in Windows-1251, without a declaration.
    s_standIn->queue(ScriptedReply::zipResult(
        kName32, platform::Win1251::encode(QString::fromUtf8("<R><VISITS DiffSeconds=\"-6\">" + rows + "</VISITS></R>"))));
    main->TTimeLogTimer();

    // Days run newest first, and within a day visitors run newest first, but a visitor's own lines
    // run oldest first. The escaped user agent is shown decoded. The row with an empty sid makes
    // the 06.03.2024 day but no visitor under it.
    EXPECT_EQ(treeLines(), (QStringList{
                               u"06.03.2024"_s,
                               u"05.03.2024"_s,
                               u"  Посетитель №2 (IP:2.2.2.2)"_s,
                               u"    [10:00:03] Зашел по закладке"_s,
                               u"    [10:00:03] Браузер: UA"_s,
                               u"  Посетитель №1 (IP:1.1.1.1)"_s,
                               u"    [10:00:01] Пришел со страницы: http://a.ru/?q=стол"_s,
                               u"    [10:00:01] Браузер: <b>x</b>"_s,
                               u"    [10:00:01] Зашел на страницу товара [Стол]"_s,
                               u"    [10:00:02] Положил в корзину [Стол]"_s,
                               u"    [10:00:04] Оформил заказ [№12]"_s,
                           }));
    // counter is the next number to give: s1 took 1 and s2 took 2, so it reads 3.
    EXPECT_EQ(main->logPage().visitors().counter(), 3) << "the hidden robot takes no number";

    // The coloured log: the date line bold, underlined and black; a visitor's lines in its colour.
    const QTextDocument *doc = log()->document();
    QStringList texts;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 5), (QStringList{u"05.03.2024 10:00:01"_s, u"Посетитель №1 (IP:1.1.1.1)"_s,
                                            u"Пришел со страницы: http://a.ru/?q=стол"_s, u"Браузер: <b>x</b>"_s,
                                            u"Зашел на страницу товара [Стол]"_s}));
    EXPECT_TRUE(texts.contains(u"Посетитель №1 (IP:9.9.9.9)"_s));
    // The first fragment of the first block is the date line. The first fragment of the next block
    // is the first visitor's heading.
    const QTextCharFormat dateFormat = doc->begin().begin().fragment().charFormat();
    EXPECT_EQ(dateFormat.fontWeight(), QFont::Bold);
    EXPECT_TRUE(dateFormat.fontUnderline());
    EXPECT_EQ(dateFormat.foreground().color(), QColor(Qt::black));
    const QTextCharFormat visitorFormat = doc->begin().next().begin().fragment().charFormat();
    // Visitor 1's colour.
    EXPECT_EQ(visitorFormat.foreground().color(), QColor(128, 0, 0));
    EXPECT_FALSE(visitorFormat.fontUnderline());
    // The rows are shown: the edit that held them ended, so the log's scroll
    // range knows of their lines.
    EXPECT_GT(log()->verticalScrollBar()->maximum(), 0);

    // Announcements in order: two new visitors, the basket, the order; the tray blinks for the order.
    QStringList balloons;
    for (const auto &b : tray->balloons())
        balloons.append(b.title + u" | "_s + b.text);
    EXPECT_EQ(balloons, (QStringList{u"Посетитель №1 (IP:1.1.1.1) | Пришел со страницы: http://a.ru/?q=стол"_s,
                                     u"Положил в корзину | Посетитель №1 (IP:1.1.1.1) > Стол"_s,
                                     u"Посетитель №2 (IP:2.2.2.2) | Зашел по закладке"_s,
                                     u"Оформил заказ | Посетитель №1 (IP:9.9.9.9) > №12"_s}));
    EXPECT_EQ(tray->intervalMs(), 300) << "new-order blinking";
    // One sound when watching starts, plus one for each of the four balloons.
    EXPECT_EQ(sound->played().size(), 5); // the start, then the four events
    // logFrom moves to the poll's clock, 10:00:00.
    EXPECT_EQ(main->agent().logFrom(), clock);

    // Double click copies from the page address on.
    tree()->setCurrentItem(tree()->topLevelItem(1)->child(1)->child(0));
    main->logPage().TVLogDblClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"http://a.ru/?q=стол"_s);
}

TEST_F(WatchPoll, AHistoryReloadAnnouncesNothingAndTheNextPollDoes)
{
    startWatching();
    main->AHideExecute();
    tray->clearBalloons();
    auto *period = testsupport::child<QComboBox>(main.get(), "CBFromMoment");
    // Index 3 reaches back twelve hours: logFrom becomes 22:00 of the day before, and the log
    // timer drops to 3000 ms.
    period->setCurrentIndex(3);
    main->logPage().CBFromMomentChange();
    EXPECT_EQ(main->agent().logFrom(), clock.addSecs(-12 * 3600));
    EXPECT_EQ(timer("TTimeLog")->interval(), 3000);
    s_standIn->queue(ScriptedReply::zipResult(
        kName32, "<R><VISITS DiffSeconds=\"-6\">" + visitRow("09:00:00", "s1", "1.1.1.1", "order", "") + "</VISITS></R>"));
    main->TTimeLogTimer();
    // The 09:00 order is inside the reloaded span, so it is shown. Being part of a reload, it
    // raises no balloon and no blinking.
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(tray->balloons().isEmpty());
    EXPECT_NE(tray->intervalMs(), 300);
    s_standIn->queue(ScriptedReply::zipResult(
        kName32, "<R><VISITS DiffSeconds=\"-6\">" + visitRow("10:00:00", "s1", "1.1.1.1", "order", "") + "</VISITS></R>"));
    // Only the 10:00 order of this ordinary poll is announced, and only it starts the 300 ms
    // blinking.
    main->TTimeLogTimer();
    EXPECT_EQ(tray->balloons().size(), 1);
    EXPECT_EQ(tray->intervalMs(), 300);
}

// Every command of the window run once over a visitor log of one line, that
// line chosen and copied: the agent lives through all of it and says every
// failure as a message.
TEST_F(WatchPoll, EveryCommandOverALogOfOneVisitorLine)
{
    startWatching();
    // The site's pages the walk opens are recorded, not handed to a browser.
    testsupport::OpenedOnDesktop desktop;
    // Queues a reply of one visitor line and polls, leaving the tree with a single day item.
    const auto oneLine = [this] {
        s_standIn->queue(ScriptedReply::zipResult(
            kName32, "<R><VISITS DiffSeconds=\"-6\">" + visitRow("09:00:00", "s1", "1.1.1.1", "order", "") + "</VISITS></R>"));
        main->TTimeLogTimer();
    };
    oneLine();
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    // "Закрыть" ends the program; the reports and their designer open the web
    // engine (the report suite walks them).
    QStringList skipped{u"AClose"_s, u"BClose"_s};
    for (const QString &kind : watch::statKindKeys())
        skipped << u"A"_s + kind << u"B"_s + kind << u"BDesign"_s + kind;
    const QStringList commands = testsupport::windowCommands(*main, skipped);
    ASSERT_TRUE(commands.contains(u"BLogClear"_s));
    // The lambda runs before each command. It restores the one-line state, stops both timers so
    // that no poll runs during the command, selects the day item and copies it.
    const QList<testsupport::WalkStep> steps = testsupport::walkCommands(*main, u"one line"_s, commands, [&] {
        main->show();
        // "Очистить" walked before: the line comes again with the next poll.
        if (tree()->topLevelItemCount() == 0)
            oneLine();
        timer("TTimeStat")->stop();
        timer("TTimeLog")->stop();
        EXPECT_EQ(tree()->topLevelItemCount(), 1);
        if (tree()->topLevelItemCount() > 0)
            tree()->setCurrentItem(tree()->topLevelItem(0));
        main->logPage().TVLogDblClick();
    });
    SCOPED_TRACE(testsupport::describe(steps));
    // Passes only if every failure the walk met was shown as a message, with the step list as the
    // trace.
    testsupport::expectEveryFailureShown(steps);
}

TEST_F(WatchPoll, ClockWarningAndItsCorrection)
{
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    startWatching();
    auto *box = testsupport::child<QGroupBox>(main.get(), "GBDiffTime");
    struct Case
    {
        // DiffSeconds sent in the reply.
        int diff;
        // Whether BAutoTimePlusClick must ask for a confirmation first.
        bool asked;
        // The answer given when asked. In the first case no one asks, and the field serves only
        // the visibility check.
        platform::Answer answer;
        // Expected timePlus after the click.
        int timePlus; // after "Автокорректировка"
    };
    // The cases run in order against one window and share its state. The second keeps the -70 left
    // by the first, and the third starts from it.
    const Case cases[] = {{60, false, platform::Answer::Yes, -70},
                          {1000, true, platform::Answer::No, -70},
                          {1000, true, platform::Answer::Yes, -1080}};
    for (const Case &c : cases) {
        responder().reset();
        s_standIn->queue(ScriptedReply::zipResult(kName32, "<R><VISITS DiffSeconds=\"" + QByteArray::number(c.diff) + "\"/></R>"));
        main->TTimeLogTimer();
        // The box shows after every reply here, even for a 60-second difference.
        EXPECT_TRUE(box->isVisibleTo(main.get()));
        if (c.asked)
            responder().expectAnswer(c.answer);
        main->logPage().BAutoTimePlusClick();
        EXPECT_EQ(responder().messages().size(), c.asked ? 1 : 0) << c.diff;
        EXPECT_EQ(main->agent().timePlus(), c.timePlus) << c.diff;
        EXPECT_EQ(core::ReadShopIni(folders.value(shop), u"Vendwatch"_s, u"TimePlus"_s), QString::number(c.timePlus));
        // The box stays visible only when the correction was refused.
        EXPECT_EQ(box->isVisibleTo(main.get()), c.answer == platform::Answer::No);
    }
}

TEST_F(WatchPoll, PollsWaitForEachOtherAndForAShopChange)
{
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    const int second = addShop({u"Посуда"_s, s_standIn->baseUrl(), true, u"secret"_s});
    startWatching();
    ScriptedReply slow = ScriptedReply::zipResult(kName32, "<R><VISITS DiffSeconds=\"-6\"/></R>");
    // Holds the log reply back long enough for the callback below to run while it is in flight.
    slow.delayMs = 400;
    s_standIn->queue(slow);
    // The statistics tick and the shop change both come while the log's
    // request has gone out and its answer is held back.
    testsupport::onceSent(program->channel(), main.get(), [this] {
        main->TTimeStatTimer();
        shops()->setCurrentIndex(1);
        main->CBShopChange();
    });
    main->TTimeLogTimer();
    // Only the log's request reached the server; the statistics tick sent nothing.
    EXPECT_EQ(s_standIn->requests().size(), 1) << "the statistics waited";
    // The statistics poll was put off, not dropped: its countdown reads 3 and its timer runs at
    // 3000 ms.
    EXPECT_EQ(main->agent().countdown(watch::Poll::Statistics), 3);
    EXPECT_EQ(timer("TTimeStat")->interval(), 3000);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Необходимо некоторое время чтобы завершить прием данных!"_s});
    // The shop change is held back too: the agent still works on the first shop.
    EXPECT_EQ(main->agent().shop().id, shop);
    // This tick carries out the pending shop change instead of polling, so the request count stays
    // at one.
    main->TTimeStatTimer();
    EXPECT_EQ(main->agent().shop().id, second) << "the next tick made the change";
    EXPECT_FALSE(main->agent().shopChangePending());
    EXPECT_EQ(s_standIn->requests().size(), 1);
    s_standIn->queue(ScriptedReply::zipResult(kName32, "<R/>"));
    // Only the tick after the change polls, which is the second request.
    main->TTimeStatTimer();
    EXPECT_EQ(s_standIn->requests().size(), 2) << "and the statistics poll ran";
}

// "Закрыть" while the visitor log's rows are being shown stops them as
// "Прервать" does; the program ends at the next tick, and the statistics
// cache's connection is closed after every window that reads it.
TEST_F(WatchPoll, ClosingDuringTheLogStopsItsRowsAndEndsInOrder)
{
    startWatching();
    QByteArray rows;
    // Ten thousand rows, each with its own sid, so that showing them lasts long enough to be
    // interrupted.
    for (int i = 0; i < 10000; ++i)
        rows += visitRow("10:00:00", QByteArray::number(i).constData(), "1.1.1.1", "index");
    s_standIn->queue(ScriptedReply::zipResult(kName32, "<R><VISITS DiffSeconds=\"-6\">" + rows + "</VISITS></R>"));
    // The zero-time shot only fires once the load lets events through. From then on, every
    // millisecond the poller closes the window if at least one row is already in the tree.
    // deleteLater stops it after the single close.
    QTimer::singleShot(0, main.get(), [this] {
        QTimer *poll = new QTimer(main.get());
        QObject::connect(poll, &QTimer::timeout, main.get(), [this, poll] {
            if (tree()->topLevelItemCount() > 0) {
                main->ACloseExecute();
                poll->deleteLater();
            }
        });
        poll->start(1);
    });
    main->TTimeLogTimer();
    // counter is the next number to give and each row is a new visitor, so counter - 1 is the
    // number of rows shown.
    const int shown = main->logPage().visitors().counter() - 1;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10000) << "the rows stopped";
    // The close is only noted here; the program does not end while the load unwinds.
    EXPECT_TRUE(main->agent().closePending());

    QSignalSpy ended(main.get(), &watch::TFMain::programEnded);
    // Captures Qt warnings from this point. The check below looks for the warning Qt gives when a
    // database connection is removed while still in use.
    const testsupport::QtWarnings warnings;
    main->TMainTimerTimer();
    EXPECT_EQ(ended.count(), 1);
    // Destroying the window must close the statistics cache's connection only after everything
    // that reads it is gone.
    main.reset();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{});
}

TEST_F(WatchPoll, BreakKeepsTheRowsShownAndTheNextPollStartsAtTheEnd)
{
    startWatching();
    QByteArray rows;
    for (int i = 0; i < 10000; ++i)
        rows += visitRow("10:00:00", QByteArray::number(i).constData(), "1.1.1.1", "index");
    s_standIn->queue(ScriptedReply::zipResult(kName32, "<R><VISITS DiffSeconds=\"-6\">" + rows + "</VISITS></R>"));
    // "Прервать" is pressed as soon as the load lets events through.
    QTimer::singleShot(0, main.get(), [this] {
        QTimer *poll = new QTimer(main.get());
        QObject::connect(poll, &QTimer::timeout, main.get(), [this, poll] {
            auto *stop = testsupport::child<QPushButton>(main.get(), "BLogLoadBreak");
            // The break button counts only while it is visible, and only once the tree has a row.
            if (stop->isVisibleTo(main.get()) && tree()->topLevelItemCount() > 0) {
                stop->click();
                poll->deleteLater();
            }
        });
        poll->start(1);
    });
    // The moment the interrupted poll ends at; logFrom must reach it despite the break.
    const QDateTime end = clock;
    main->TTimeLogTimer();
    const int shown = main->logPage().visitors().counter() - 1;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10000);
    // Every shown visitor sits under the one day item.
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), shown);
    // The newest on top, across the groups in which the rows go into the tree.
    const QTreeWidgetItem *day = tree()->topLevelItem(0);
    EXPECT_TRUE(day->child(0)->text(0).startsWith(u"Посетитель №%1 "_s.arg(shown))) << day->child(0)->text(0).toStdString();
    EXPECT_TRUE(day->child(shown - 1)->text(0).startsWith(u"Посетитель №1 "_s));
    // The log holds the same rows.
    const QString logText = log()->toPlainText();
    EXPECT_TRUE(logText.contains(u"Посетитель №%1 "_s.arg(shown)));
    // The coloured log stops at the same visitor as the tree.
    EXPECT_FALSE(logText.contains(u"Посетитель №%1 "_s.arg(shown + 1)));
    EXPECT_EQ(main->agent().logFrom(), end);
    clock = clock.addSecs(30);
    s_standIn->queue(ScriptedReply::zipResult(kName32, "<R><VISITS DiffSeconds=\"-6\"/></R>"));
    main->TTimeLogTimer();
    // Both moments are five seconds before the test clock (10:00:00 and 10:00:30), joined by 'I'.
    // So this poll starts where the interrupted one ended.
    EXPECT_EQ(*s_standIn->requests().last().someData, QByteArray("2024-03-05 09:59:55I2024-03-05 10:00:25"));
    // Fault: the zipped moments went with an empty Content-Type.
    ASSERT_NE(s_standIn->requests().last().part("string_file"), nullptr);
    EXPECT_EQ(s_standIn->requests().last().part("string_file")->contentType, QByteArray("application/msword"));
}

} // namespace

namespace {

TEST_F(WatchPoll, AgainstTheStandInsOwnAgentScript)
{
    // The scripted visits are stamped relative to the real time, so the test clock is taken from
    // it rather than fixed.
    const QDateTime realNow = QDateTime::currentDateTime();
    clock = realNow;
    ASSERT_EQ(s_standIn->control("POST", "agent_stat", R"({
        "VISITOR_DAY": "<r isday=\"2024-03-05\" viewer=\"9\" visitor=\"4\"/>",
        "TOP_GOODS_DAY": "<r isday=\"2024-03-05\" id=\"1\" name=\"Стол\" how=\"3\"/>",
        "TOP_GOODS_MONTH": "<r ismonth=\"2024-03-01\" id=\"1\" name=\"Стол\" how=\"30\"/>"})"), QByteArray("OK"));
    // Formats the real time shifted by the given seconds, as the visit moments expect.
    const auto at = [&](int seconds) { return realNow.addSecs(seconds).toString(u"yyyy-MM-dd hh:mm:ss"_s).toUtf8(); };
    ASSERT_EQ(s_standIn->control("POST", "agent_visits",
                                 "[{\"moment\":\"" + at(-3) + "\",\"date\":\"d\",\"time\":\"late\",\"date_id\":\"1\",\"sid\":\"c\"},"
                                 "{\"moment\":\"" + at(-100) + "\",\"date\":\"d\",\"time\":\"early\",\"date_id\":\"1\",\"sid\":\"a\"},"
                                 "{\"moment\":\"" + at(-30) + "\",\"date\":\"d\",\"time\":\"in\",\"date_id\":\"1\",\"sid\":\"b\","
                                 "\"to_type\":\"dir\",\"to_page\":\"<i>Столы</i>\"}]"),
              QByteArray("OK"));
    ASSERT_EQ(s_standIn->control("POST", "agent_clock", "60"), QByteArray("OK"));
    // Visitor and top goods, as in the first test.
    watch::writeStatKinds(folders.value(shop), {true, false, false, false, true, false, false, false});
    // Watched since a minute ago: the visits asked for are those in [start, end).
    clock = realNow.addSecs(-60);
    startWatching();
    clock = realNow;

    // The reply now comes from the server's own script instead of a queued reply.
    main->TTimeStatTimer();
    EXPECT_EQ(cacheRows("ss_top_store_day"), 1);
    EXPECT_EQ(cacheRows("ss_top_store_week"), 0);
    // TOP_GOODS_MONTH fills the month table, and no week data leaves that table empty. The report
    // is still offered.
    EXPECT_EQ(cacheRows("ss_top_store_month"), 1);
    EXPECT_EQ(cacheRows("ss_visitor_day"), 1);
    EXPECT_TRUE(report("ATopGoods")->isEnabled());

    // A second row of one date: the whole load is refused and the cache stays.
    ASSERT_EQ(s_standIn->control("POST", "agent_stat", R"({"TOP_GOODS_DAY": "",
        "VISITOR_DAY": "<r isday=\"2024-03-06\"/><r isday=\"2024-03-06\"/>"})"), QByteArray("OK"));
    // Switched off by hand, so that a refused load enabling it again would show.
    report("ATopGoods")->setEnabled(false);
    main->TTimeStatTimer();
    EXPECT_FALSE(main->agent().busy());
    EXPECT_EQ(cacheRows("ss_top_store_day"), 1);
    EXPECT_EQ(cacheRows("ss_visitor_day"), 1);
    EXPECT_FALSE(report("ATopGoods")->isEnabled());

    // The visits in [start, end) only; the server's clock is a minute ahead.
    main->TTimeLogTimer();
    // Only the visit stamped 30 seconds back appears. The visit at -100 lies before the start. A
    // visitor without an ip shows an empty IP, and the page's markup is kept as text.
    EXPECT_EQ(treeLines(), (QStringList{u"d"_s, u"  Посетитель №1 (IP:)"_s, u"    [in] Зашел в магазин ранее..."_s,
                                        u"    [in] Браузер: "_s, u"    [in] Зашел в раздел [<i>Столы</i>]"_s}));
    // Measured from real clocks, so the check allows a range instead of one value.
    EXPECT_GE(main->agent().diffSeconds(), -90) << "the stand-in runs a minute ahead; a loaded machine adds seconds";
    EXPECT_LE(main->agent().diffSeconds(), -64);
    // The clock box shows once the reported difference is this large.
    EXPECT_TRUE(testsupport::child<QGroupBox>(main.get(), "GBDiffTime")->isVisibleTo(main.get()));
}

} // namespace

// The visitor log's plain logic: the reply, the clock warning, colours,
// periods, the clock correction, the copied text and what each row shows.
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "watch/log/VisitorLog.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using watch::LogStyle;
using watch::VisitRow;

namespace {

TEST(VisitorLogReply, ReadsDiffAndRowsInOrderAndRefusesWhatIsMissing)
{
    // As the storefront answers: Windows-1251 without a declaration.
    const watch::LogReply reply = watch::parseLogReply(platform::Win1251::encode(
        uR"(<R><VISITS DiffSeconds="-7"><v date="05.03.2024" time="10:00:01" date_id="5" sid="s1" ip="1.2.3.4"
            from_type="alien" from_page="http://a.ru/" user_agent="UA" to_type="dir" to_page="Столы"/><x sid=""/></VISITS></R>)"_s));
    EXPECT_EQ(reply.diffSeconds, -7);
    // Every child of VISITS becomes a row in document order, whatever the element is named, here
    // including "x".
    ASSERT_EQ(reply.rows.size(), 2u);
    EXPECT_EQ(reply.rows[0].toPage, u"Столы"_s);
    EXPECT_EQ(reply.rows[0].fromPage, u"http://a.ru/"_s);
    EXPECT_TRUE(reply.rows[1].sid.isEmpty());

    // Each of these throws: DiffSeconds missing, DiffSeconds not a number, no VISITS element, text
    // not well-formed, and empty input.
    for (const char *bad : {"<R><VISITS/></R>", "<R><VISITS DiffSeconds=\"x\"/></R>", "<R><OTHER DiffSeconds=\"1\"/></R>",
                            "<R><VISITS DiffSeconds=\"1\">", ""})
        EXPECT_THROW(watch::parseLogReply(bad), platform::Failure) << bad;
}

TEST(VisitorLogClock, WarnsOutsideTheNormalDelay)
{
    struct Case
    {
        int diff;
        bool shown;
        QString type;
    };
    // No warning from -35 to -5. Outside that range, the amount shown is measured from that edge.
    // For -100, 100 - 5 = 95 s, shown as 1 min 35 sec. For 70, 70 + 5 = 75 s, shown as 1 min 15
    // sec. Minutes and seconds are separated by two spaces.
    const Case cases[] = {
        {-5, false, {}},
        {-35, false, {}},
        {-36, true, u"Время отставания: 0 мин  31 сек"_s},
        {-100, true, u"Время отставания: 1 мин  35 сек"_s},
        {-4, true, u"Время опережения: 0 мин  1 сек"_s},
        {70, true, u"Время опережения: 1 мин  15 сек"_s},
    };
    for (const Case &c : cases) {
        const watch::ClockWarning w = watch::clockWarning(c.diff);
        EXPECT_EQ(w.show, c.shown) << c.diff;
        EXPECT_EQ(w.type, c.type) << c.diff;
    }
    EXPECT_TRUE(watch::clockWarning(-36).name.startsWith(u"Часы на вашем компьютере отстают"_s));
    // 0 lies above -5, so it counts as running ahead.
    EXPECT_TRUE(watch::clockWarning(0).name.startsWith(u"Часы на вашем компьютере спешат"_s));
}

TEST(VisitorLogValues, ColoursPeriodsCorrectionAndCopy)
{
    EXPECT_EQ(watch::visitorColour(7), (watch::LogColour{0, 0, 0}));
    EXPECT_EQ(watch::visitorColour(8), (watch::LogColour{128, 0, 0}));
    EXPECT_EQ(watch::visitorColour(13), (watch::LogColour{0, 128, 128}));

    using P = watch::LogPeriod;
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 20, 30));
    // Hour periods step back from now and keep the seconds; Last12Hours crosses midnight into the
    // 4th. Today and SinceYesterday start at midnight.
    const std::pair<P, QDateTime> periods[] = {
        {P::Now, now},
        {P::LastHour, QDateTime(QDate(2024, 3, 5), QTime(9, 20, 30))},
        {P::Last2Hours, QDateTime(QDate(2024, 3, 5), QTime(8, 20, 30))},
        {P::Last12Hours, QDateTime(QDate(2024, 3, 4), QTime(22, 20, 30))},
        {P::Today, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {P::SinceYesterday, QDateTime(QDate(2024, 3, 4), QTime(0, 0))},
    };
    for (const auto &[period, start] : periods)
        EXPECT_EQ(watch::periodStart(period, now), start) << int(period);

    // On the negative side, -900 is the last value that needs no question.
    EXPECT_FALSE(watch::correctionNeedsQuestion(60));
    EXPECT_FALSE(watch::correctionNeedsQuestion(-900));
    EXPECT_TRUE(watch::correctionNeedsQuestion(1000));
    EXPECT_TRUE(watch::correctionNeedsQuestion(-901));
    // Both results equal timePlus - diff - 10: 0 - 60 - 10 = -70, and 100 + 36 - 10 = 126.
    EXPECT_EQ(watch::correctedTimePlus(0, 60), -70);
    EXPECT_EQ(watch::correctedTimePlus(100, -36), 126);

    // A line with a page address is cut down to the address. The uppercase scheme and a later
    // "http" in the query are kept as they are. A line without an address is copied whole.
    EXPECT_EQ(watch::copiedText(u"[10:00] Пришел со страницы: HTTPS://a.ru/x?q=http"_s), u"HTTPS://a.ru/x?q=http"_s);
    EXPECT_EQ(watch::copiedText(u"Посетитель №1 (IP:1.2.3.4)"_s), u"Посетитель №1 (IP:1.2.3.4)"_s);
}

VisitRow visit(const QString &sid, const QString &toType, const QString &ip = u"10.0.0.1"_s)
{
    // The fields follow the reply's attribute order: date, time, date_id, sid, ip, from_type,
    // from_page, user_agent, to_type, to_page. from_page is left empty.
    return {u"05.03.2024"_s, u"10:00:01"_s, u"77"_s, sid, ip, u"alien"_s, {}, u"UA"_s, toType, u"Стол"_s};
}

TEST(VisitorBook, NumbersVisitorsAndRobotsAndBuildsLinesTreeAndEvents)
{
    watch::VisitorBook book;
    const watch::LogFlags flags{.showBot = false, .logEnter = true, .logBuy = true, .logOrder = true};

    const watch::RowEffect first = book.show(visit(u"s1"_s, u"goods"_s), flags);
    EXPECT_TRUE(first.shown);
    EXPECT_TRUE(first.newVisitor);
    // The key is date_id followed by sid: "77" + "s1".
    EXPECT_EQ(first.key, u"77s1"_s);
    EXPECT_EQ(first.header, u"Посетитель №1 (IP:10.0.0.1)"_s);
    ASSERT_EQ(first.lines.size(), 5u);
    EXPECT_EQ(first.lines[0].text, u"05.03.2024 10:00:01"_s);
    EXPECT_EQ(first.lines[0].style, LogStyle::DateLine);
    EXPECT_EQ(first.lines[2].text, u"Зашел по закладке"_s);
    EXPECT_EQ(first.lines[3].text, u"Браузер: UA"_s);
    EXPECT_EQ(first.lines[4].text, u"Зашел на страницу товара [Стол]"_s);
    EXPECT_EQ(first.lines[4].number, 1);
    EXPECT_EQ(first.children, (QStringList{u"[10:00:01] Зашел по закладке"_s, u"[10:00:01] Браузер: UA"_s,
                                           u"[10:00:01] Зашел на страницу товара [Стол]"_s}));
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].request.event, u"NewUser"_s);
    EXPECT_EQ(first.events[0].request.text, u"Зашел по закладке"_s);

    // The same visitor buys, then orders from another address: one number, one action child each.
    const watch::RowEffect buy = book.show(visit(u"s1"_s, u"buy"_s), flags);
    // A visitor already in the book gets no new number. Its row adds only one child, for the
    // action.
    EXPECT_FALSE(buy.newVisitor);
    EXPECT_EQ(buy.children, QStringList{u"[10:00:01] Положил в корзину [Стол]"_s});
    ASSERT_EQ(buy.events.size(), 1u);
    EXPECT_EQ(buy.events[0].request.title, u"Положил в корзину"_s);
    EXPECT_EQ(buy.events[0].request.text, u"Посетитель №1 (IP:10.0.0.1) > Стол"_s);
    EXPECT_EQ(buy.events[0].request.icon, watch::NotifyIcon::Warning);
    const watch::RowEffect order = book.show(visit(u"s1"_s, u"order"_s, u"10.0.0.9"_s), flags);
    EXPECT_EQ(order.key, u"77s1"_s);
    // The key stays tied to the sid, while the header takes the row's new IP.
    EXPECT_EQ(order.header, u"Посетитель №1 (IP:10.0.0.9)"_s);
    ASSERT_EQ(order.events.size(), 1u);
    EXPECT_TRUE(order.events[0].order);

    // A robot is skipped without a number while robots are hidden; shown, it shares the numbering.
    const watch::RowEffect hidden = book.show(visit({}, u"index"_s), flags);
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(hidden.date, u"05.03.2024"_s);
    // The hidden robot used no number: the counter is still 2, the number the shown robot gets
    // below.
    EXPECT_EQ(book.counter(), 2);
    watch::LogFlags withBots = flags;
    withBots.showBot = true;
    withBots.logEnter = false;
    const watch::RowEffect robot = book.show(visit({}, u"unknown_kind"_s), withBots);
    EXPECT_EQ(robot.header, u"Поисковый робот №2 (IP:10.0.0.1)"_s);
    // A robot has no sid, so its key is date_id followed by the IP.
    EXPECT_EQ(robot.key, u"7710.0.0.1"_s);
    EXPECT_EQ(robot.children.size(), 2) << "an unknown page kind gives no action";
    // With enter logging off and no action, the robot's row raises no event.
    EXPECT_TRUE(robot.events.empty());

    book.reset();
    // After reset, numbering starts again at 1.
    EXPECT_EQ(book.show(visit(u"s9"_s, u"index"_s), flags).number, 1);
}

} // namespace

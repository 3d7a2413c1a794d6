/*
 * Turns the visitor-log answer into plain values for the window. parseLogReply reads the XML into
 * rows, and clockWarning and the correction helpers judge its clock difference. VisitorBook::show
 * then builds, one row at a time, the log lines, tree children and announcements of a visit. The
 * book's key-to-number map and its counter are the only state kept between calls, and reset()
 * restarts the numbering at 1.
 */
#include "watch/log/VisitorLog.h"

#include "platform/Failure.h"
#include "platform/Xml.h"

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

QString visitAttribute(const pugi::xml_node &node, const char *name)
{
    return platform::Xml::attributeText(node, name);
}

// Splits the seconds into whole minutes and the remainder, with two spaces between the parts: 125
// gives prefix + "2 мин  5 сек".
QString minutesAndSeconds(const QString &prefix, int seconds)
{
    return prefix + QString::number(seconds / 60) + u" мин  "_s + QString::number(seconds % 60) + u" сек"_s;
}

// One entry of the page-kind table: the server's to_type word, the action text, and whether the
// visited page text is added in brackets.
struct ActionRow
{
    const char *toType;
    const char16_t *text;
    bool withPage;
};

// actionText searches this table in order; a to_type not listed here gives no action line and no
// tree child.
constexpr ActionRow kActions[] = {
    {"index", u"Зашел на первую страницу", false},
    {"dir", u"Зашел в раздел", true},
    {"search", u"Выполнил поиск", true},
    {"goods_hit", u"Выполнил поиск всех хитов продаж", false},
    {"goods_new", u"Выполнил поиск всех новинок", false},
    {"goods_disc", u"Выполнил поиск всех товаров на распродаже", false},
    {"goods", u"Зашел на страницу товара", true},
    {"descr", u"Смотрит описание товара", true},
    {"buy", u"Положил в корзину", true},
    {"login", u"Идентифицировался как", true},
    {"order", u"Оформил заказ", true},
    {"change", u"Изменил заказ", true},
    {"config", u"Использует конфигуратор", true},
};

} // namespace

LogReply parseLogReply(const QByteArray &xml)
{
    const pugi::xml_document doc = platform::Xml::parse(xml);
    const pugi::xml_node visits = doc.document_element().child("VISITS");
    if (!visits)
        throw platform::Failure(u"В ответе сервера нет журнала посещений (VISITS)."_s);
    bool ok = false;
    // Whitespace around the number is allowed, but a value that is not a whole number throws
    // instead of becoming 0.
    const int diff = visitAttribute(visits, "DiffSeconds").trimmed().toInt(&ok);
    if (!ok)
        throw platform::Failure(u"В ответе сервера нет расхождения часов (DiffSeconds)."_s);

    LogReply reply;
    reply.diffSeconds = diff;
    // Only element children are rows, so text and comment nodes are skipped; each element gives a
    // row whatever attributes it has.
    for (pugi::xml_node row = visits.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element)
            continue;
        reply.rows.push_back({visitAttribute(row, "date"), visitAttribute(row, "time"), visitAttribute(row, "date_id"),
                              visitAttribute(row, "sid"), visitAttribute(row, "ip"), visitAttribute(row, "from_type"),
                              visitAttribute(row, "from_page"), visitAttribute(row, "user_agent"),
                              visitAttribute(row, "to_type"), visitAttribute(row, "to_page")});
    }
    return reply;
}

ClockWarning clockWarning(int diffSeconds)
{
    // There are three bands: below -35 the local clock lags, from -4 upward it runs ahead, and
    // from -35 to -5 nothing is shown. The time shown is offset by 5 s, so -40 shows a lag of "0
    // мин  35 сек" and 0 shows a lead of "0 мин  5 сек".
    if (diffSeconds < -35)
        return {true,
                u"Часы на вашем компьютере отстают от часов на сервере, либо долгая задержка ответа от сервера! "
                u"Таким образом, информация о посетителях поступает с опозданием..."_s,
                minutesAndSeconds(u"Время отставания: "_s, -diffSeconds - 5)};
    if (diffSeconds >= -4)
        return {true,
                u"Часы на вашем компьютере спешат от часов на сервере! Таким образом, информация о посетителях "
                u"теряется..."_s,
                minutesAndSeconds(u"Время опережения: "_s, diffSeconds + 5)};
    return {};
}

LogColour visitorColour(int number)
{
    static constexpr LogColour kColours[] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},  {128, 128, 0},
                                             {0, 0, 128},   {128, 0, 128}, {0, 128, 128}};
    // The second modulo keeps negative numbers in range: -1 % 7 is -1, and adding 7 gives 6.
    // Visitor 8 gets index 1, which is (128, 0, 0).
    return kColours[((number % 7) + 7) % 7];
}

std::optional<QString> actionText(const QString &toType, const QString &toPage)
{
    for (const ActionRow &action : kActions) {
        if (toType == QLatin1String(action.toType)) {
            QString text = QString::fromUtf16(action.text);
            if (action.withPage)
                text += u" ["_s + toPage + u']';
            return text;
        }
    }
    return std::nullopt;
}

QString originLine(const VisitRow &row)
{
    // Only from_type "alien" looks at from_page; any other type, empty included, is reported as an
    // earlier entry into the shop.
    if (row.fromType == u"alien"_s)
        return row.fromPage.isEmpty() ? u"Зашел по закладке"_s : u"Пришел со страницы: "_s + row.fromPage;
    return u"Зашел в магазин ранее..."_s;
}

QDateTime periodStart(LogPeriod period, const QDateTime &now)
{
    switch (period) {
    case LogPeriod::Now:
        return now;
    case LogPeriod::LastHour:
        return now.addSecs(-3600);
    case LogPeriod::Last2Hours:
        return now.addSecs(-2 * 3600);
    case LogPeriod::Last12Hours:
        return now.addSecs(-12 * 3600);
    case LogPeriod::Today:
        return QDateTime(now.date(), QTime(0, 0));
    case LogPeriod::SinceYesterday:
        return QDateTime(now.date().addDays(-1), QTime(0, 0));
    }
    return now;
}

bool correctionNeedsQuestion(int diffSeconds)
{
    return std::abs(diffSeconds) > kAskAboveSeconds;
}

int correctedTimePlus(int timePlus, int diffSeconds)
{
    // For example, timePlus 0 with diff 50 gives -60, and timePlus 20 with diff -30 gives 40.
    return timePlus - diffSeconds - 10;
}

QString correctionQuestion()
{
    return u"Внимание! Достаточно большое расхождение по времени! Проверьте, правильно ли установлен часовой пояс в "
           u"настройках магазина.\n\nВыполнить автокорректировку?"_s;
}

QString copiedText(const QString &nodeText)
{
    // The search ignores letter case, so "HTTP" also starts the copy; text without it is copied
    // whole.
    const qsizetype at = nodeText.indexOf(u"http"_s, 0, Qt::CaseInsensitive);
    return at < 0 ? nodeText : nodeText.mid(at);
}

void VisitorBook::reset()
{
    m_numbers.clear();
    m_counter = 1;
}

RowEffect VisitorBook::show(const VisitRow &row, const LogFlags &flags)
{
    RowEffect effect;
    effect.date = row.date;
    // An empty sid marks a robot. A hidden robot returns early with only the date set, so it gets
    // no number and the counter does not move.
    const bool robot = row.sid.isEmpty();
    if (robot && !flags.showBot)
        return effect;
    effect.shown = true;
    // The key joins the date id to the sid, or to the IP for a robot, so the same sid under
    // another date id counts as a new visitor.
    effect.key = row.dateId + (robot ? row.ip : row.sid);

    effect.lines.push_back({row.date + u' ' + row.time, LogStyle::DateLine, 0});

    // The first row with a key takes the next counter value, and later rows reuse it; a number is
    // never given twice until reset().
    auto found = m_numbers.constFind(effect.key);
    if (found == m_numbers.cend()) {
        effect.newVisitor = true;
        effect.number = m_counter++;
        m_numbers.insert(effect.key, effect.number);
    } else {
        effect.number = found.value();
    }
    effect.header = (robot ? u"Поисковый робот №"_s : u"Посетитель №"_s) + QString::number(effect.number) + u" (IP:"_s
                    + row.ip + u')';
    const auto line = [&](const QString &text) { effect.lines.push_back({text, LogStyle::Visitor, effect.number}); };
    line(effect.header);

    const QString origin = originLine(row);
    const QString browser = u"Браузер: "_s + row.userAgent;
    line(origin);
    line(browser);
    const QString stamp = u'[' + row.time + u"] "_s;
    // Origin and browser go under the node only once, when the node is new, but every row with a
    // known action adds one timestamped child.
    if (effect.newVisitor) {
        effect.children.append(stamp + origin);
        effect.children.append(stamp + browser);
    }
    if (const std::optional<QString> action = actionText(row.toType, row.toPage)) {
        line(*action);
        effect.children.append(stamp + *action);
    }

    // Entry is announced only for a new visitor, while cart and order are announced for every
    // matching row; only the order event sets the blinking flag.
    if (effect.newVisitor && flags.logEnter)
        effect.events.push_back({{effect.header, origin, NotifyIcon::Information, QString(kEventNewUser)}, false});
    if (flags.logBuy && row.toType == u"buy"_s)
        effect.events.push_back({{u"Положил в корзину"_s, effect.header + u" > "_s + row.toPage, NotifyIcon::Warning,
                                  QString(kEventBuyGoods)},
                                 false});
    if (flags.logOrder && row.toType == u"order"_s)
        effect.events.push_back({{u"Оформил заказ"_s, effect.header + u" > "_s + row.toPage, NotifyIcon::Warning,
                                  QString(kEventMakeOrder)},
                                 true});
    return effect;
}

} // namespace watch

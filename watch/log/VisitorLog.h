#pragma once

// The visitor log as plain values: the "GET_SHOP_LOG" answer read into the
// clock difference and the visit rows, the clock warning, the periods that can
// be reloaded, the clock correction, the text a double click copies, and the
// visitor book, which turns each row into the log lines, tree changes and
// announcements the main window applies.
//
// Every text of a row comes from anyone on the internet: the window must show
// the results as plain text, never as markup.

#include "watch/Notification.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace watch {

struct VisitRow
{
    QString date;      // display text; caption of the date node
    QString time;      // display text
    QString dateId;    // first part of the visitor key
    QString sid;       // empty for a search robot
    QString ip;
    QString fromType;  // "alien": from another site or a bookmark
    QString fromPage;  // the referring page; empty for a bookmark
    QString userAgent;
    QString toType;    // the kind of page visited
    QString toPage;    // the text shown with the action
};

struct LogReply
{
    int diffSeconds = 0; // how far the end moment sent is ahead of the server's clock
    std::vector<VisitRow> rows;
};

// Reads the answer (an XML document, UTF-8): the root's child "VISITS" with
// its integer "DiffSeconds" and one child element per visit, in document
// order. Throws platform::Failure when the document is not well-formed, or
// "VISITS" or a whole-number "DiffSeconds" is missing.
LogReply parseLogReply(const QByteArray &xml);

struct ClockWarning
{
    bool show = false;
    QString name; // LDiffName
    QString type; // LDiffType
};
// Lagging more than 35 s or ahead more than -5 s (a right clock reads about -5).
ClockWarning clockWarning(int diffSeconds);

// The colours of the log, by visitor number modulo 7.
struct LogColour
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const LogColour &) const = default;
};
LogColour visitorColour(int number);

// The action line of a page kind ("Зашел в раздел [Столы]"); none for an
// unknown kind.
std::optional<QString> actionText(const QString &toType, const QString &toPage);
// Where the visitor came from: another page, a bookmark, or earlier visits.
QString originLine(const VisitRow &row);

// The choices of "Данные с", in the drop-down's order.
enum class LogPeriod { Now, LastHour, Last2Hours, Last12Hours, Today, SinceYesterday };
// The start of the period chosen at `now`.
QDateTime periodStart(LogPeriod period, const QDateTime &now);

// "Автокорректировка": a difference above 900 s in either direction is asked
// about first; the correction itself makes the next difference about -10.
inline constexpr int kAskAboveSeconds = 900;
bool correctionNeedsQuestion(int diffSeconds);
int correctedTimePlus(int timePlus, int diffSeconds);
QString correctionQuestion();

// What a double click copies: the node's text, or from its first "http" (any
// letter case) to the end, a page address.
QString copiedText(const QString &nodeText);

enum class LogStyle { DateLine, Visitor };
struct LogLine
{
    QString text;
    LogStyle style = LogStyle::Visitor;
    int number = 0; // the visitor's number, for its colour
};

// What one row changes; the window applies it in this order.
struct RowEffect
{
    QString date;        // the date node (made first among the top nodes when missing)
    bool shown = false;  // false: a robot while robots are hidden (only the date node)
    QString key;         // the visitor's key: its node is found by it
    bool newVisitor = false;
    QString header;      // "Посетитель №3 (IP:10.0.0.1)"; a new node's text
    int number = 0;
    std::vector<LogLine> lines;
    QStringList children; // appended under the visitor's node, in order
    struct Event
    {
        NotifyRequest request;
        bool order = false; // an order: the tray may switch to its blinking icons
    };
    std::vector<Event> events;
};

struct LogFlags
{
    bool showBot = false;
    bool logEnter = false;
    bool logBuy = true;
    bool logOrder = true;
};

// VisitorKeys and VisitorCounter: who has been seen since the last reset,
// numbered from 1, visitors and robots alike.
class VisitorBook
{
public:
    void reset();
    RowEffect show(const VisitRow &row, const LogFlags &flags);
    int counter() const { return m_counter; }
    // The visitor's number, or 0 when unknown.
    int numberOf(const QString &key) const { return m_numbers.value(key); }

private:
    QHash<QString, int> m_numbers;
    int m_counter = 1;
};

} // namespace watch

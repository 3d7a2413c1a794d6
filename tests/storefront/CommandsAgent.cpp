// "/admin/agent.php", the watch agent's script: "GET_SHOP_STAT" answers the
// statistics seeded per reply element, "GET_SHOP_LOG" the visits seeded with
// their moments on the stand-in's clock, which may be set off the real one.
//
// Control requests (POST, bodies in UTF-8):
//   /control/agent_stat    JSON object: reply element -> its row elements as
//                          XML text ("VISITOR_DAY": "<r isday=\"..\" .../>");
//                          seeded elements replace earlier ones of that name
//   /control/agent_visits  JSON array of objects: "moment" ("yyyy-MM-dd hh:mm:ss",
//                          the server's time of the visit) and the row's
//                          attributes (date, time, date_id, sid, ip, ...);
//                          appended to those seeded before
//   /control/agent_clock   the offset of the stand-in's clock from the real
//                          one, in seconds (a whole number)
#include "Commands.h"
#include "ZipMemory.h"

#include "platform/Win1251.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <vector>

namespace standin {
namespace {

constexpr const char *kAgentStatPrefix = "agent_stat:";
constexpr const char *kAgentVisitsKey = "agent_visits";
constexpr const char *kAgentClockKey = "agent_clock";
const QString kAgentMomentForm = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The words of "values" and the elements each one is answered with.
const std::map<std::string, std::vector<std::string>> &agentStatWords()
{
    static const std::map<std::string, std::vector<std::string>> words{
        {"visitor", {"VISITOR_DAY", "VISITOR_WEEK", "VISITOR_MONTH"}},
        {"visitor_domen", {"VISITOR_DOMEN_DAY", "VISITOR_DOMEN_WEEK", "VISITOR_DOMEN_MONTH"}},
        {"visitor_keyword", {"VISITOR_KEYWORD_DAY", "VISITOR_KEYWORD_WEEK", "VISITOR_KEYWORD_MONTH"}},
        {"top_topic", {"TOP_TOPIC_DAY", "TOP_TOPIC_WEEK", "TOP_TOPIC_MONTH"}},
        {"top_goods", {"TOP_GOODS_DAY", "TOP_GOODS_WEEK", "TOP_GOODS_MONTH"}},
        {"shop_search", {"SHOP_SEARCH_DAY", "SHOP_SEARCH_WEEK", "SHOP_SEARCH_MONTH"}},
        {"order_domen", {"ORDER_DOMEN_WEEK", "ORDER_DOMEN_MONTH"}},
        {"order_keyword", {"ORDER_KEYWORD_WEEK", "ORDER_KEYWORD_MONTH"}},
    };
    return words;
}

std::string agentEscape(const QString &text)
{
    QString out = text.toHtmlEscaped();
    return out.toStdString();
}

Reply agentZipResult(const std::string &name32, const std::string &utf8Document)
{
    return zipResultReply(name32, utf8Document);
}

QDateTime agentClock(State &state)
{
    const auto offset = state.values.find(kAgentClockKey);
    const qint64 seconds = offset == state.values.end() ? 0 : std::stoll(offset->second);
    return QDateTime::currentDateTime().addSecs(seconds);
}

Reply shopStat(const Call &call, State &state)
{
    std::string document = "<STAT>";
    const QByteArray values = QByteArray::fromStdString(call.values);
    for (const QByteArray &word : values.split(';')) {
        const auto kind = agentStatWords().find(word.trimmed().toStdString());
        if (kind == agentStatWords().end())
            continue;
        for (const std::string &element : kind->second) {
            const auto rows = state.values.find(kAgentStatPrefix + element);
            if (rows != state.values.end())
                document += "<" + element + ">" + rows->second + "</" + element + ">";
        }
    }
    document += "</STAT>";
    return agentZipResult("agent_stat_000000000000000000000", document);
}

Reply shopLog(const Call &call, State &state)
{
    // "start I end", both "yyyy-MM-dd hh:mm:ss", and nothing else.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)I(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(QString::fromStdString(call.someData));
    const QDateTime start = QDateTime::fromString(match.captured(1), kAgentMomentForm);
    const QDateTime end = QDateTime::fromString(match.captured(2), kAgentMomentForm);
    if (!call.hasSomeData || !match.hasMatch() || !start.isValid() || !end.isValid())
        return Reply{"PHP_ERROR Wrong period: " + call.someData};

    // Seeded visits are kept as lines "moment TAB row element", in time order;
    // moments of this form compare as texts, without a time zone per line.
    std::string rows;
    const QByteArray from = match.captured(1).toLatin1();
    const QByteArray until = match.captured(2).toLatin1();
    const QByteArray visits = QByteArray::fromStdString(state.values[kAgentVisitsKey]);
    for (const QByteArray &line : visits.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QByteArrayView moment(line.constData(), tab);
        if (moment >= from && moment < until)
            rows += line.mid(tab + 1).toStdString();
    }
    const qint64 diff = agentClock(state).secsTo(end);
    return agentZipResult("agent_log_0000000000000000000000",
                          "<LOG><VISITS DiffSeconds=\"" + std::to_string(diff) + "\">" + rows + "</VISITS></LOG>");
}

bool seedVisits(const std::string &body, State &state)
{
    struct Seeded
    {
        QDateTime moment;
        std::string line;
    };
    std::vector<Seeded> all;
    const QByteArray known = QByteArray::fromStdString(state.values[kAgentVisitsKey]);
    for (const QByteArray &line : known.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            all.push_back({QDateTime::fromString(QString::fromUtf8(line.left(tab)), kAgentMomentForm), line.toStdString()});
    }
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(body)).array();
    for (const QJsonValue &value : array) {
        const QJsonObject visit = value.toObject();
        const QString momentText = visit.value(QStringLiteral("moment")).toString();
        const QDateTime moment = QDateTime::fromString(momentText, kAgentMomentForm);
        if (!moment.isValid())
            return false;
        std::string row = "<v";
        for (auto it = visit.begin(); it != visit.end(); ++it) {
            if (it.key() != QStringLiteral("moment"))
                row += " " + it.key().toStdString() + "=\"" + agentEscape(it.value().toString()) + "\"";
        }
        row += "/>";
        all.push_back({moment, momentText.toStdString() + "\t" + row});
    }
    std::stable_sort(all.begin(), all.end(), [](const Seeded &a, const Seeded &b) { return a.moment < b.moment; });
    std::string joined;
    for (const Seeded &s : all)
        joined += s.line + "\n";
    state.values[kAgentVisitsKey] = std::move(joined);
    return true;
}

} // namespace

void registerAgentCommands(Commands &commands)
{
    commands.add("GET_SHOP_STAT", shopStat);
    commands.add("GET_SHOP_LOG", shopLog);
}

bool handleAgentControl(const std::string &what, const std::string &body, State &state)
{
    if (what == "agent_stat") {
        const QJsonObject elements = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
        for (auto it = elements.begin(); it != elements.end(); ++it)
            state.values[kAgentStatPrefix + it.key().toStdString()] = it.value().toString().toStdString();
        return true;
    }
    if (what == "agent_visits")
        return seedVisits(body, state);
    if (what == "agent_clock") {
        bool ok = false;
        const qint64 seconds = QByteArray::fromStdString(body).trimmed().toLongLong(&ok);
        if (ok)
            state.values[kAgentClockKey] = std::to_string(seconds);
        return ok;
    }
    return false;
}

} // namespace standin

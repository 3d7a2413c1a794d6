#pragma once

// The site's polls (tables `voting` and `vote_list`): a tree of folders and
// polls, each poll with a description, a first-page placement and the days
// it runs, and the ordered answers of each poll.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace content {

// The placement a new poll proposes, when the list has it.
inline constexpr char16_t kVotePlaceCode[] = u"VOTE";

struct PollDetails
{
    QString descr;
    QString placeCode;
    QDate startDate;
    QDate endDate;

    friend bool operator==(const PollDetails &, const PollDetails &) = default;
};

QStringList pollColumns();
PollDetails pollDetailsOf(const QVariantMap &row);
QVariantMap pollValues(const PollDetails &details);
// A new poll runs from `today` to a week later.
QVariantMap newPollDefaults(const QDate &today);

// The user changed one of the two dates: when the end would come before the
// start, the other date follows the changed one and the user is warned.
struct PollDates
{
    QDate start;
    QDate end;
    bool warn = false;
    int days = 0; // whole days from start to end
};
PollDates changePollDates(const QDate &start, const QDate &end, bool startChanged);

// --- answers -----------------------------------------------------------------------

// The words the answers grid shows for `value_type` 0, 1 and 2.
QHash<qint64, QString> answerTypeCaptions();

struct VoteAnswer
{
    QString name;
    QString descr;
    int type = 0;  // 0 radio, 1 check, 2 combo (kept, not offered)
    int group = 1; // 1..100

    friend bool operator==(const VoteAnswer &, const VoteAnswer &) = default;
};

// The answers grid's statement; one bound value, the poll id.
QString answersSql();

// Adds the answer at the end (position from "vote_list_pos"); returns its id.
qint64 addAnswer(const QSqlDatabase &db, qint64 voteId, const VoteAnswer &answer);
std::optional<VoteAnswer> readAnswer(const QSqlDatabase &db, qint64 id);
void writeAnswer(const QSqlDatabase &db, qint64 id, const VoteAnswer &answer);
void deleteAnswers(const QSqlDatabase &db, const QList<qint64> &ids);

// Puts the poll's answers in the order of their group codes (ascending or
// descending) on the positions they hold now; answers of one group keep their
// order. Both orders are read first, then the positions are written in one
// transaction; other polls' answers are untouched.
void sortAnswersByGroup(const QSqlDatabase &db, qint64 voteId, bool descending);

} // namespace content

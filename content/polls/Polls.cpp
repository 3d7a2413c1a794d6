/*
 * Converts poll rows to and from PollDetails, keeps a poll's two dates in order when one of them
 * changes, and reads, writes and reorders a poll's answers in vote_list. A new answer takes its
 * position from a shared counter inside one transaction with its insert. sortAnswersByGroup
 * reorders the answers by group code using only the positions they already hold.
 */
#include "content/polls/Polls.h"

#include "content/ContentRows.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace content {

// The columns pollDetailsOf reads and pollValues writes; the three lists have to stay in step.
QStringList pollColumns()
{
    return {u"descr"_s, u"place_code"_s, u"start_date"_s, u"end_date"_s};
}

// The dates come from the first 10 characters as yyyy-MM-dd; a missing or malformed value gives an
// invalid QDate.
PollDetails pollDetailsOf(const QVariantMap &row)
{
    PollDetails d;
    d.descr = row.value(u"descr"_s).toString();
    d.placeCode = row.value(u"place_code"_s).toString();
    d.startDate = QDate::fromString(row.value(u"start_date"_s).toString().left(10), u"yyyy-MM-dd"_s);
    d.endDate = QDate::fromString(row.value(u"end_date"_s).toString().left(10), u"yyyy-MM-dd"_s);
    return d;
}

QVariantMap pollValues(const PollDetails &d)
{
    return {{u"descr"_s, d.descr},
            {u"place_code"_s, d.placeCode},
            {u"start_date"_s, dateText(d.startDate)},
            {u"end_date"_s, dateText(d.endDate)}};
}

// There is no `descr` entry, so a new poll starts without a description.
QVariantMap newPollDefaults(const QDate &today)
{
    return {{u"place_code"_s, QString::fromUtf16(kVotePlaceCode)},
            {u"start_date"_s, dateText(today)},
            {u"end_date"_s, dateText(today.addDays(7))}};
}

PollDates changePollDates(const QDate &start, const QDate &end, bool startChanged)
{
    // `days` is taken from the dates as they came in, before the correction. A start on day 10 and
    // an end on day 8 give a warning and -2 days; the dates then become equal. Equal dates give no
    // warning.
    PollDates dates{start, end, false, int(start.daysTo(end))};
    if (end < start) {
        dates.warn = true;
        if (startChanged)
            dates.end = start;
        else
            dates.start = end;
    }
    return dates;
}

// --- answers -----------------------------------------------------------------------

QHash<qint64, QString> answerTypeCaptions()
{
    return {{0, u"\"radio\""_s}, {1, u"\"check\""_s}, {2, u"\"combo\""_s}};
}

QString answersSql()
{
    return u"SELECT * FROM vote_list WHERE vote_id = ? ORDER BY pos"_s;
}

// The counter is read and the row inserted inside one transaction. The name is cut by cutToColumn,
// the description is not.
qint64 addAnswer(const QSqlDatabase &db, qint64 voteId, const VoteAnswer &answer)
{
    core::db::Transaction transaction(db);
    const int pos = core::db::nextCounter(db, u"vote_list_pos"_s);
    QSqlQuery insert = core::db::runSql(
        db,
        u"INSERT INTO vote_list (vote_id, value_name, value_descr, value_type, value_group, pos) "
        u"VALUES (?, ?, ?, ?, ?, ?)"_s,
        {voteId, cutToColumn(u"vote_list", u"value_name", answer.name), answer.descr, answer.type, answer.group,
         pos});
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

std::optional<VoteAnswer> readAnswer(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT value_name, value_descr, value_type, value_group FROM vote_list WHERE id = ?"_s, {id});
    // nullopt when no answer has this id.
    if (!query.next())
        return std::nullopt;
    return VoteAnswer{query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                      query.value(3).toInt()};
}

void writeAnswer(const QSqlDatabase &db, qint64 id, const VoteAnswer &answer)
{
    core::db::runSql(
        db, u"UPDATE vote_list SET value_name = ?, value_descr = ?, value_type = ?, value_group = ? WHERE id = ?"_s,
        {cutToColumn(u"vote_list", u"value_name", answer.name), answer.descr, answer.type, answer.group, id});
}

void deleteAnswers(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"vote_list", ids);
}

// For example, positions 10, 20, 30 with groups 2, 1, 2, ascending: the stable sort gives the
// answers of groups 1, 2, 2. Slot by slot they take 10, 20, 30. The first two answers changed
// slots and are written; the third keeps 30 and is skipped.
void sortAnswersByGroup(const QSqlDatabase &db, qint64 voteId, bool descending)
{
    struct Answer
    {
        qint64 id;
        qint64 pos;
        int group;
    };
    QList<Answer> answers;
    {
        // Ordering by id after pos makes ties in pos come out the same way on every run.
        QSqlQuery query = core::db::runSql(
            db, u"SELECT id, pos, value_group FROM vote_list WHERE vote_id = ? ORDER BY pos, id"_s, {voteId});
        while (query.next())
            answers.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toInt()});
    }
    // Taken before sorting: slot k keeps the k-th position, whichever answer lands there.
    QList<qint64> positions;
    positions.reserve(answers.size());
    for (const Answer &a : std::as_const(answers))
        positions.append(a.pos);
    // Stable: answers of one group stay in the order they had.
    std::stable_sort(answers.begin(), answers.end(), [descending](const Answer &a, const Answer &b) {
        return descending ? a.group > b.group : a.group < b.group;
    });
    // One statement a block of moved answers: each id gets its new position.
    QList<qint64> moved;
    // Only answers whose position changes are written.
    for (qsizetype k = 0; k < answers.size(); ++k) {
        if (answers.at(k).pos != positions.at(k))
            moved.append(k);
    }
    core::db::Transaction transaction(db);
    // Each id is bound three times, so a block of 300 binds 900 values per statement.
    constexpr qsizetype kBlock = 300;
    for (qsizetype from = 0; from < moved.size(); from += kBlock) {
        QVariantList values;
        QStringList whens;
        QStringList marks;
        const QList<qint64> block = moved.mid(from, kBlock);
        for (qint64 k : block) {
            whens.append(u"WHEN ? THEN ?"_s);
            values << answers.at(k).id << positions.at(k);
        }
        for (qint64 k : block) {
            marks.append(u"?"_s);
            values << answers.at(k).id;
        }
        // The CASE has no ELSE, so without the IN list every other row's pos would become NULL;
        // the IN list limits the update to the moved ids.
        core::db::runSql(db,
                         u"UPDATE vote_list SET pos = CASE id %1 END WHERE id IN (%2)"_s.arg(whens.join(u' '),
                                                                                           marks.join(u',')),
                         values);
    }
    transaction.commit();
}

} // namespace content

/*
 * Plain SQL helpers that seed the voting and vote_list tables for the polls window's tests and
 * read rows back through the shop-database fixture's exec, scalar and integers calls. The writers
 * return exec's bool so a test can assert on each insert or delete. The readers join columns with
 * SQLite's || so a whole row can be compared as one string, and the list readers give ids or
 * positions in pos order.
 */
#include "tests/content/polls/VotingRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace votingrows {

// Only id, absindex and the dates vary; a plain top-level row named after its id, so a test can
// order several polls by absindex alone.
bool addPoll(const QSqlDatabase &db, qint64 id, int absindex, const QString &start, const QString &end)
{
    return dbtest::exec(
        db,
        u"INSERT INTO voting (id, name, isfolder, tlevel, tindex, absindex, start_date, end_date, "
        u"place_code) VALUES (?, ?, 0, 0, 0, ?, ?, ?, 'left')"_s,
        {id, u"Опрос %1"_s.arg(id), absindex, start, end});
}

bool removePolls(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"DELETE FROM voting"_s);
}

bool addThreeAnswers(const QSqlDatabase &db)
{
    // The pos order 10, 11, 12 puts answer 1 first although its group is 3, so ordering by pos and
    // ordering by group give different answers.
    return dbtest::exec(
        db, u"INSERT INTO vote_list (id, vote_id, value_name, value_type, value_group, pos) VALUES "
            u"(1, 1, 'Три', 0, 3, 10), (2, 1, 'Один', 2, 1, 11), (3, 1, 'Два', 0, 2, 12)"_s);
}

qint64 lastPoll(const QSqlDatabase &db)
{
    return dbtest::scalar(db, u"SELECT MAX(id) FROM voting"_s).toLongLong();
}

QString newPollFields(const QSqlDatabase &db, qint64 id)
{
    // quote() prints a NULL description as NULL and text in single quotes, so an empty descr and a
    // missing one read differently; a NULL date or place would make the whole || result NULL.
    return dbtest::scalar(db,
                          u"SELECT start_date || '|' || end_date || '|' || place_code || '|' || quote(descr) "
                          u"FROM voting WHERE id = ?"_s,
                          {id})
        .toString();
}

QString datesAndFolder(const QSqlDatabase &db, qint64 id)
{
    // Nothing separates the parts, so the expected string is the three values run together, with
    // isfolder as 0 or 1 at the end.
    return dbtest::scalar(db, u"SELECT start_date || end_date || isfolder FROM voting WHERE id = ?"_s, {id})
        .toString();
}

QString answerNameAndType(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT value_name || value_type FROM vote_list WHERE id = ?"_s, {id})
        .toString();
}

QString answerTypeAndGroup(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT value_type || value_group FROM vote_list WHERE id = ?"_s, {id})
        .toString();
}

QList<qint64> answersInOrder(const QSqlDatabase &db)
{
    // Ordered by pos rather than id, so a reorder shows up as a changed id sequence.
    return dbtest::integers(db, u"SELECT id FROM vote_list ORDER BY pos"_s);
}

QList<qint64> answerPositions(const QSqlDatabase &db)
{
    return dbtest::integers(db, u"SELECT pos FROM vote_list ORDER BY pos"_s);
}

} // namespace votingrows

#pragma once

// Rows of polls and their answers for the polls window's tests.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace votingrows {

// Poll `id` "Опрос <id>", placed "left", at `absindex`, running from `start` to `end` ("yyyy-MM-dd").
bool addPoll(const QSqlDatabase &db, qint64 id, int absindex, const QString &start, const QString &end);
// Every poll gone.
bool removePolls(const QSqlDatabase &db);
// Answers of poll 1 at positions 10, 11, 12: 1 "Три" (group 3), 2 "Один" (a combo, group 1), 3 "Два" (group
// 2).
bool addThreeAnswers(const QSqlDatabase &db);

// The newest poll's id.
qint64 lastPoll(const QSqlDatabase &db);
// "start|end|place|quoted description" of poll `id`.
QString newPollFields(const QSqlDatabase &db, qint64 id);
// Start, end and folder of poll `id`, run together.
QString datesAndFolder(const QSqlDatabase &db, qint64 id);

// Name and type of answer `id`, run together.
QString answerNameAndType(const QSqlDatabase &db, qint64 id);
// Type and group of answer `id`, run together.
QString answerTypeAndGroup(const QSqlDatabase &db, qint64 id);
// The answers' ids in the order of their positions.
QList<qint64> answersInOrder(const QSqlDatabase &db);
// The answers' positions in order.
QList<qint64> answerPositions(const QSqlDatabase &db);

} // namespace votingrows

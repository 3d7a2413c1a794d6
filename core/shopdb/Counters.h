#pragma once

// The named counters of the shop (table `values`): the source of the display
// positions of new rows ("..._pos") and of the numbers of generated picture files
// ("..._num").

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace core::db {

// Takes the next value of the counter: adds 1 to its `key_value` (an empty value
// counts as 0), stores it and returns it, in one statement. The counter's row must
// exist (every counter is created with the database): a missing row throws
// platform::Failure and writes nothing. Database errors throw platform::Failure.
int nextCounter(const QSqlDatabase &db, const QString &name);

} // namespace core::db

struct sqlite3;

namespace core::db {

// The counters of one long run (an import): each read once on first use and
// written back once by store(), inside the run's transaction, instead of a
// statement per row. A counter whose row is missing throws platform::Failure.
class BatchedCounters
{
public:
    explicit BatchedCounters(sqlite3 *handle) : m_handle(handle) {}

    qint64 next(const QString &name);
    void store();

private:
    sqlite3 *m_handle;
    QHash<QString, qint64> m_values;
};

} // namespace core::db

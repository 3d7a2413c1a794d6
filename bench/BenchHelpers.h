#pragma once

// Small pieces every benchmark needs: elapsed milliseconds, a copy of a shop's
// database into another folder, one number read by a query, and the raw
// reference of a script run by the sqlite3 shell.

#include <QString>
#include <QVariantList>

class QElapsedTimer;
class QSqlDatabase;

namespace bench {

double msSince(const QElapsedTimer &clock);
// Copies the shop database of `from` into the shop folder `to` (made when missing).
bool copyShop(const QString &from, const QString &to);
// The first column of the first row, 0 when there is none.
qint64 scalarOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs `sql` in one transaction through the sqlite3 shell on `databaseFile`;
// returns the milliseconds taken. Throws platform::Failure when the shell
// cannot start or reports an error.
double runShell(const QString &databaseFile, const QString &sql);

} // namespace bench

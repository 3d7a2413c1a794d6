#include "bench/BenchHelpers.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace bench {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

bool copyShop(const QString &from, const QString &to)
{
    QDir().mkpath(to + u"/Tables"_s);
    return QFile::copy(core::db::shopDatabaseFile(from), core::db::shopDatabaseFile(to));
}

qint64 scalarOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = core::db::runSql(db, sql, values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

double runShell(const QString &databaseFile, const QString &sql)
{
    QProcess shell;
    QElapsedTimer clock;
    clock.start();
    shell.start(u"sqlite3"_s, {u"-bail"_s, databaseFile});
    if (!shell.waitForStarted())
        throw platform::Failure(u"the sqlite3 shell cannot be started (package sqlite3)"_s);
    shell.write((u"PRAGMA locking_mode = EXCLUSIVE;\nPRAGMA journal_mode = DELETE;\nBEGIN;\n"_s + sql +
                 u"COMMIT;\n"_s)
                    .toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double ms = msSince(clock);
    if (shell.exitCode() != 0)
        throw platform::Failure(u"sqlite3: "_s + QString::fromLocal8Bit(shell.readAllStandardError()));
    return ms;
}

} // namespace bench

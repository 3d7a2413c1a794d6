#include "core/maintenance/TableCheck.h"

#include "core/shopdb/GoodsSearchIndex.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

// The integrity check's findings; empty when the database is sound.
QStringList integrityProblems(const QSqlDatabase &db, LogSink &log)
{
    const QString sql = u"PRAGMA integrity_check"_s;
    log.add(u"+ SQL: "_s + sql);
    QSqlQuery query = db::runSql(db, sql);
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != u"ok"_s)
            problems.append(line);
    }
    query.finish();
    for (const QString &line : std::as_const(problems))
        log.add(line);
    return problems;
}

void runLogged(const QSqlDatabase &db, const QString &sql, LogSink &log)
{
    log.add(u"+ SQL: "_s + sql);
    db::runSql(db, sql).finish();
}

} // namespace

void checkShopTables(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    log.clear();
    log.add(u"== Проверка целостности таблиц =="_s);
    const int steps = 4;
    try {
        platform::report(progress, 0, steps);
        const bool damaged = !integrityProblems(db, log).isEmpty();
        platform::report(progress, 1, steps);
        runLogged(db, u"REINDEX"_s, log);
        platform::report(progress, 2, steps);
        runLogged(db, u"VACUUM"_s, log);
        // A rebuilt file may number the rows of a table without a key of its
        // own anew: the connection's search indexes that point at them go,
        // and the next search makes them again from the rows as they are.
        core::db::dropSearchIndexes(db);
        platform::report(progress, 3, steps);
        if (damaged && !integrityProblems(db, log).isEmpty())
            throw platform::Failure(
                u"Таблицы базы данных магазина повреждены, восстановить их не удалось."_s);
        platform::report(progress, steps, steps);
    } catch (const platform::Failure &failure) {
        log.add(abortLine());
        log.add(failure.message());
        throw;
    }
}

} // namespace core::maintenance

#include "bench/BenchHelpers.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace bench

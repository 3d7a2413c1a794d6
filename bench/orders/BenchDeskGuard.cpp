// The order desk's status action on a large selection: the ownership guard
// (every selected order against [Main] ManagerID of the desk's INI file) and
// the status change, in one transaction, beside a bare UPDATE of the same rows
// stepped through the SQLite C API in the same run.
//
// Target: < 1 s for 20,000 selected orders, and at most 3 times the bare UPDATE.
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/sync/OrdersRequests.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void stepDeskSql(sqlite3 *db, const QString &sql, const QVariantList &values = {})
{
    core::db::RawStatement statement(db, sql);
    statement.bindValues(values);
    while (statement.next()) {
    }
}

} // namespace

int benchDeskGuard(QSqlDatabase db, const QString &folder)
{
    sqlite3 *raw = core::db::sqliteHandle(db);
    QList<qint64> ids;
    {
        QSqlQuery query = core::db::runSql(db, u"SELECT id FROM archive_order ORDER BY id LIMIT 20000"_s);
        while (query.next())
            ids.append(query.value(0).toLongLong());
    }
    // Every other order is this desk's manager's, the rest free: the guard
    // passes, so it has to look at every one of them.
    core::db::runSql(db, u"CREATE TEMP TABLE bench_desk_owner AS SELECT id, manager_id FROM archive_order"_s);
    core::db::runSql(db, u"UPDATE archive_order SET manager_id = CASE WHEN id % 2 = 0 THEN 7 ELSE 0 END"_s);
    const QString ini = folder + u"/Vendclerk.ini"_s;
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[Main]\nManagerID=7\n");
    }
    const orders::sync::OrdersPolicy policy = orders::sync::OrdersPolicy::vendclerk(ini, folder);
    const QString list = orders::archive::idListValue(ids);

    double action = 1e9;
    double bare = 1e9;
    bool refused = false;
    // The action's own peak (with the bare UPDATE beside it): not the copy and owners set above.
    bench::restartPeakMemory();
    for (int round = 0; round < 3; ++round) {
        core::db::runSql(db, u"UPDATE archive_order SET status = 0, status_was = 0"_s);
        QElapsedTimer clock;
        clock.start();
        {
            core::db::Transaction transaction(db);
            refused = !policy.mayChangeOrders(db, ids).isEmpty();
            if (!refused)
                orders::archive::setOrderStatus(db, ids, 1, {u"принят"_s, true});
            transaction.commit();
        }
        action = std::min(action, bench::msSince(clock));
        clock.restart();
        stepDeskSql(raw, u"BEGIN"_s);
        stepDeskSql(raw,
                    u"UPDATE archive_order SET status = 2 WHERE id IN (SELECT value FROM json_each(?))"_s,
                    {list});
        stepDeskSql(raw, u"COMMIT"_s);
        bare = std::min(bare, bench::msSince(clock));
    }
    const double actionPeakMb = bench::peakMemoryMb();
    core::db::runSql(
        db, u"UPDATE archive_order SET status = status_was, "
            "manager_id = (SELECT o.manager_id FROM bench_desk_owner AS o WHERE o.id = archive_order.id)"_s);
    core::db::runSql(db, u"DROP TABLE bench_desk_owner"_s);

    const bool met = !refused && action < 1000 && action <= 3 * bare;
    std::printf("%-44s %9.1f ms   raw %9.1f ms   ratio %5.2f   (< 1 s, ratio <= 3) %s%s\n",
                qPrintable(u"desk status on %1 selected orders"_s.arg(ids.size())), action, bare,
                bare > 0 ? action / bare : 0.0, bench::verdict(met, actionPeakMb),
                refused ? " (refused)" : "");
    std::fflush(stdout);
    return 0;
}

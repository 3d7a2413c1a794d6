// The bulk goods modification benchmark: one run of "Автовычисления" over the
// whole large shop (price x 1,1, a 15 % sale, the quantity rules, automatic
// codes, the parameter values and the kits' prices) through the catalogue's
// logic on one copy of the shop, and the same changes as a hand-written SQL
// script in the sqlite3 shell on another copy. Both copies must then agree on
// every goods and parameter value, kits aside: the run prices each kit from
// components already changed earlier in the run, which one set-based pass
// cannot do.
//
//   bench_bulk [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 200,000 parameter values, ...); default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BulkExtras.h"
#include "bench/ShopGenerator.h"
#include "catalog/bulk/BulkRun.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double kTargetSeconds = 5.0;

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

bool copyShop(const QString &from, const QString &to)
{
    QDir().mkpath(to + u"/Tables"_s);
    return QFile::copy(core::db::shopDatabaseFile(from), core::db::shopDatabaseFile(to));
}

qint64 scalarOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = core::db::runSql(db, sql);
    query.next();
    return query.value(0).toLongLong();
}

catalog::BulkOptions options()
{
    catalog::BulkOptions o;
    o.codePrefix = u"B"_s;
    o.codeStart = 1;
    o.price = catalog::PriceChange{catalog::PriceRule::Multiply, core::Money::fromRaw(11000), false};
    o.salePercent = core::Money::fromUnits(15);
    o.setNo = o.setYes = o.setTrue = o.setFalse = o.xmlHowTrue = o.xmlHowFalse = true;
    o.applyToParams = true;
    o.recalcKits = true;
    return o;
}

// The same changes as a DBA would type them for the sqlite3 shell: kits
// first, as the run prices a kit before its own changes, then the goods and
// their parameter values.
QString script()
{
    return u"UPDATE store SET disc_price = CASE WHEN disc_price > 0 AND price <> 0 "
           u"THEN round(disc_price * k.s / price, 2) ELSE disc_price END, price = round(k.s, 2) "
           u"FROM (SELECT sc.base_store_id AS id, sum(CASE WHEN c.disc_price > 0 THEN c.disc_price "
           u"ELSE c.price END * sc.how) AS s FROM store_comp sc JOIN store c ON c.id = sc.inc_store_id "
           u"WHERE sc.inc_store_id <> sc.base_store_id GROUP BY sc.base_store_id) k "
           u"WHERE k.id = store.id AND store.kind = 2;\n"
           u"UPDATE store SET code = 'B' || r.n, price = round(price * 1.1, 2), "
           u"disc_price = round(round(price * 1.1, 2) - round(price * 1.1, 2) * 15 / 100.0, 2), "
           u"dprice_curr_id = price_curr_id "
           u"FROM (SELECT id, row_number() OVER (ORDER BY id) AS n FROM store) r WHERE r.id = store.id;\n"
           u"UPDATE store SET status = CASE WHEN how = 0 THEN 1 WHEN how > 0 THEN 0 ELSE status END, "
           u"active = CASE WHEN how > 0 THEN 1 WHEN how = 0 THEN 0 ELSE active END;\n"
           u"UPDATE store SET in_xml = CASE WHEN how > 0 AND status IN (0, 3) THEN 1 "
           u"WHEN how = 0 OR status IN (1, 2) THEN 0 ELSE in_xml END;\n"
           u"UPDATE store_add SET price = round(price * 1.1, 2), "
           u"status = CASE WHEN how = 0 THEN 1 WHEN how > 0 THEN 0 ELSE status END WHERE status < 4;\n"_s;
}

// Runs the script in one transaction through the sqlite3 shell; returns ms.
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

// Rows on which the two copies disagree. Money may differ by a cent where
// SQLite's round() of a binary double meets an exact half that the program
// rounds to even.
qint64 differences(const QSqlDatabase &db, const QString &rawFile)
{
    core::db::runSql(db, u"ATTACH DATABASE ? AS raw"_s, {rawFile});
    const qint64 goods = scalarOf(
        db, u"SELECT count(*) FROM store o JOIN raw.store r USING (id) WHERE o.kind <> 2 AND ("
            u"o.code <> r.code OR abs(o.price - r.price) > 0.011 OR abs(o.disc_price - r.disc_price) > 0.011 "
            u"OR o.status <> r.status OR o.active <> r.active OR o.in_xml <> r.in_xml "
            u"OR o.dprice_curr_id <> r.dprice_curr_id)"_s);
    const qint64 values = scalarOf(
        db, u"SELECT count(*) FROM store_add o JOIN raw.store_add r USING (store_id, param_value_id) "
            u"WHERE abs(o.price - r.price) > 0.011 OR o.status <> r.status"_s);
    core::db::runSql(db, u"DETACH DATABASE raw"_s);
    return goods + values;
}

int run(const QString &workDir, const QString &givenShop, double scale)
{
    QString source = givenShop;
    if (source.isEmpty()) {
        source = workDir + u"/generated"_s;
        std::printf("Generating the shop (scale %.3g)...\n", scale);
        const bench::GeneratedShop generated =
            bench::createGeneratedShop(source, bench::ShopScale::scaled(scale));
        std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    }
    const QString ours = workDir + u"/ours"_s;
    const QString raw = workDir + u"/raw"_s;
    if (!copyShop(source, ours))
        throw platform::Failure(u"cannot copy the shop"_s);

    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);
    const bench::BulkExtrasMade made = bench::addBulkExtras(db);
    const qint64 goods = scalarOf(db, u"SELECT count(*) FROM store"_s);
    const qint64 values = scalarOf(db, u"SELECT count(*) FROM store_add WHERE status < 4"_s);
    std::printf("Seeded: %lld goods, %lld parameter values, %lld kits with %lld components\n",
                static_cast<long long>(goods), static_cast<long long>(values),
                static_cast<long long>(made.kits), static_cast<long long>(made.components));
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);
    if (!copyShop(ours, raw))
        throw platform::Failure(u"cannot copy the seeded shop"_s);
    db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);

    qint64 gaugeCalls = 0;
    catalog::BulkRunCallbacks callbacks;
    callbacks.progress = [&](qint64, qint64) { ++gaugeCalls; };
    callbacks.askClash = [](const QString &) { return true; };
    QElapsedTimer clock;
    clock.start();
    const catalog::BulkRunResult result =
        catalog::runBulkModification(db, {catalog::GoodsScope::WholeShop, {}, 0}, options(), callbacks);
    const double oursMs = msSince(clock);
    const double rawMs = runShell(core::db::shopDatabaseFile(raw), script());
    const qint64 differing = differences(db, core::db::shopDatabaseFile(raw));
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);

    const qint64 rows = goods + values;
    std::printf("%-44s %9s %10s %10s %12s %7s %9s\n", "", "rows", "ours ms", "raw ms", "rows/s", "ratio",
                "differ");
    std::printf("%-44s %9lld %10.1f %10.1f %12.0f %7.2f %9lld\n", "(a) whole shop: price, sale, rules, codes",
                static_cast<long long>(rows), oursMs, rawMs, double(rows) / (oursMs / 1000.0), oursMs / rawMs,
                static_cast<long long>(differing));
    std::printf("goods processed %lld of %lld; gauge repaints %lld\n",
                static_cast<long long>(result.processed), static_cast<long long>(result.total),
                static_cast<long long>(gaugeCalls));
    std::printf("target (under %.0f s at full scale): %s\n", kTargetSeconds,
                oursMs / 1000.0 < kTargetSeconds ? "met" : "NOT met");
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_bulk");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

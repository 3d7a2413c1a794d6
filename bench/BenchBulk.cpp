// The bulk goods modification benchmark, two figures, each through the
// catalogue's logic on one copy of the shop and as a hand-written SQL script
// run through the SQLite C API in the same process on another copy:
//  (a) one run of "Автовычисления" over the whole large shop (price x 1,1, a
//      15 % sale, the quantity rules, automatic codes, the parameter values and
//      the kits' prices), alternated with the script, each side on a fresh copy
//      of the seeded shop, best of three. Both copies must then agree on every goods and
//      parameter value, kits aside: the run prices each kit from components
//      already changed earlier in the run, which one set-based pass cannot do.
//  (b) "Выбор параметра" over every goods of the shop: the parameter is
//      assigned, then reset, as the two buttons of that window do it. Both
//      copies must then hold the same links.
//
//   bench_bulk [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 200,000 parameter values, ...); default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/BulkExtras.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "catalog/assignment/GroupAssignment.h"
#include "catalog/bulk/BulkRun.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using bench::copyShop;
using bench::msSince;
using bench::runScript;
using bench::scalarOf;

constexpr double kTargetSeconds = 5.0;
constexpr double kLinkTargetSeconds = 2.0;
constexpr int kRounds = 3;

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

// The same changes as a DBA would type them for SQLite: kits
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

// The parameter of figure (b): the one already linked to the most goods, so
// that the assignment passes over existing links as well as adding new ones.
qint64 busiestParameter(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT param_id FROM store_param GROUP BY param_id ORDER BY count(*) DESC, param_id LIMIT 1"_s);
    if (!query.next())
        throw platform::Failure(u"the shop has no parameter linked to goods"_s);
    return query.value(0).toLongLong();
}

qint64 linksOf(const QSqlDatabase &db, qint64 paramId)
{
    return scalarOf(db, u"SELECT count(*) FROM store_param WHERE param_id = "_s + QString::number(paramId));
}

// The same two changes as the window's two buttons make them: each in a
// transaction of its own.
QString linkScript(qint64 paramId)
{
    const QString id = QString::number(paramId);
    return u"INSERT OR IGNORE INTO store_param (store_id, param_id) SELECT id, "_s + id +
           u" FROM store;\nCOMMIT;\nBEGIN;\n"
           u"DELETE FROM store_param WHERE param_id = "_s +
           id + u" AND store_id IN (SELECT id FROM store);\n"_s;
}

// Links on which the two copies disagree, counted both ways.
qint64 linkDifferences(const QSqlDatabase &db, const QString &rawFile)
{
    core::db::runSql(db, u"ATTACH DATABASE ? AS raw"_s, {rawFile});
    const qint64 differing = scalarOf(
        db, u"SELECT (SELECT count(*) FROM (SELECT store_id, param_id FROM main.store_param EXCEPT "
            u"SELECT store_id, param_id FROM raw.store_param)) + (SELECT count(*) FROM (SELECT store_id, "
            u"param_id FROM raw.store_param EXCEPT SELECT store_id, param_id FROM main.store_param))"_s);
    core::db::runSql(db, u"DETACH DATABASE raw"_s);
    return differing;
}

struct LinkRun
{
    double assignMs = 0;
    double resetMs = 0;
    qint64 repaints = 0;
};

// Assigns, then resets, the parameter for every goods of the shop through the
// calls the window makes for each button: the goods of the scope walked
// afresh, then linked (or unlinked) with the gauge, which the window repaints
// at most every 50 ms. Between the two the parameter must sit on every goods.
LinkRun assignAndReset(const QSqlDatabase &db, qint64 paramId, qint64 goods)
{
    LinkRun run;
    QElapsedTimer sincePaint;
    const platform::Progress progress = [&](qint64 done, qint64 total) {
        if (done != 0 && done != total && sincePaint.elapsed() < 50)
            return true;
        sincePaint.restart();
        ++run.repaints;
        return true;
    };
    const catalog::BulkGoods wholeShop{catalog::GoodsScope::WholeShop, {}, 0};
    for (const bool link : {true, false}) {
        sincePaint.start();
        QElapsedTimer clock;
        clock.start();
        catalog::linkGoods(db, catalog::AssignmentTable::Param, paramId, catalog::goodsOfScope(db, wholeShop),
                           link, progress);
        (link ? run.assignMs : run.resetMs) = msSince(clock);
        const qint64 links = linksOf(db, paramId);
        if (links != (link ? goods : 0))
            throw platform::Failure(
                u"%1 of %2 goods hold the parameter after the %3"_s.arg(links).arg(goods).arg(
                    link ? u"assignment"_s : u"reset"_s));
    }
    return run;
}

// `peakMb`: the process's peak resident memory during the program's side.
void printRow(const char *caption, qint64 rows, double oursMs, double rawMs, qint64 differing, double peakMb)
{
    std::printf("%-44s %9lld %10.1f %10.1f %12.0f %7.2f %9lld %8.0f\n", caption, static_cast<long long>(rows),
                oursMs, rawMs, double(rows) / (oursMs / 1000.0), oursMs / rawMs,
                static_cast<long long>(differing), peakMb);
}

// A bulk run walks every goods once: its bound grows with the shop, from the
// full-scale figure (a shop four times the size has four times the time).
// `peakMb`: the figure's own peak, taken when it ran.
void printTarget(const char *figure, double seconds, double ms, double scale, double peakMb)
{
    const double bound = seconds * std::max(1.0, scale);
    std::printf("target %s (under %.0f s at full scale, %.0f s at this scale): %.1f s %s\n", figure, seconds,
                bound, ms / 1000.0, bench::verdict(ms / 1000.0 < bound, peakMb));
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
    // The seeded shop, copied afresh for each side of each round.
    const QString seeded = workDir + u"/seeded"_s;
    const QString ours = workDir + u"/ours"_s;
    const QString raw = workDir + u"/raw"_s;
    if (!copyShop(source, seeded))
        throw platform::Failure(u"cannot copy the shop"_s);

    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(seeded), u"ours"_s);
    const bench::BulkExtrasMade made = bench::addBulkExtras(db);
    const qint64 goods = scalarOf(db, u"SELECT count(*) FROM store"_s);
    const qint64 values = scalarOf(db, u"SELECT count(*) FROM store_add WHERE status < 4"_s);
    const qint64 paramId = busiestParameter(db);
    const qint64 linkedBefore = linksOf(db, paramId);
    std::printf("Seeded: %lld goods, %lld parameter values, %lld kits with %lld components\n",
                static_cast<long long>(goods), static_cast<long long>(values),
                static_cast<long long>(made.kits), static_cast<long long>(made.components));
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);

    // Figure (a), alternated with its script, each on its own fresh copy of
    // the seeded shop, best of three on both sides: one run of a whole-shop
    // batch swings with the disk and the memory it meets. The last round's
    // copies are compared and go on to figure (b).
    std::printf("(a) and its raw script alternated, each on a fresh copy, best of %d on both sides\n", kRounds);
    double oursMs = 0, oursCpuMs = 0, oursPeakMb = 0, rawMs = 0, rawCpuMs = 0;
    qint64 gaugeCalls = 0;
    catalog::BulkRunResult result;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString &copy : {ours, raw}) {
            QFile::remove(core::db::shopDatabaseFile(copy));
            if (!copyShop(seeded, copy))
                throw platform::Failure(u"cannot copy the seeded shop"_s);
        }
        db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);
        gaugeCalls = 0;
        catalog::BulkRunCallbacks callbacks;
        callbacks.progress = [&](qint64, qint64) {
            ++gaugeCalls;
            return true;
        };
        callbacks.askClash = [](const QString &) { return true; };
        bench::restartPeakMemory();
        QElapsedTimer clock;
        clock.start();
        double cpu = bench::cpuSeconds();
        result = catalog::runBulkModification(db, {catalog::GoodsScope::WholeShop, {}, 0}, options(), callbacks);
        const double roundMs = msSince(clock);
        const double roundCpuMs = (bench::cpuSeconds() - cpu) * 1000;
        oursPeakMb = std::max(oursPeakMb, bench::peakMemoryMb());
        cpu = bench::cpuSeconds();
        const double roundRawMs = runScript(core::db::shopDatabaseFile(raw), script());
        const double roundRawCpuMs = (bench::cpuSeconds() - cpu) * 1000;
        const bool first = round == 0;
        oursMs = first ? roundMs : std::min(oursMs, roundMs);
        oursCpuMs = first ? roundCpuMs : std::min(oursCpuMs, roundCpuMs);
        rawMs = first ? roundRawMs : std::min(rawMs, roundRawMs);
        rawCpuMs = first ? roundRawCpuMs : std::min(rawCpuMs, roundRawCpuMs);
        if (round + 1 < kRounds) {
            db = QSqlDatabase();
            core::db::closeShopDatabase(u"ours"_s);
        }
    }
    const qint64 differing = differences(db, core::db::shopDatabaseFile(raw));

    // Figure (b) touches only the links, so it runs on the same two copies.
    bench::restartPeakMemory();
    double cpu = bench::cpuSeconds();
    const LinkRun links = assignAndReset(db, paramId, goods);
    const double linkOursCpuMs = (bench::cpuSeconds() - cpu) * 1000;
    const double linkPeakMb = bench::peakMemoryMb();
    const double linkOursMs = links.assignMs + links.resetMs;
    cpu = bench::cpuSeconds();
    const double linkRawMs = runScript(core::db::shopDatabaseFile(raw), linkScript(paramId));
    const double linkRawCpuMs = (bench::cpuSeconds() - cpu) * 1000;
    const qint64 linkDiffering = linkDifferences(db, core::db::shopDatabaseFile(raw));
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);

    std::printf("%-44s %9s %10s %10s %12s %7s %9s %8s\n", "", "rows", "ours ms", "raw ms", "rows/s", "ratio",
                "differ", "peak MB");
    printRow("(a) whole shop: price, sale, rules, codes", goods + values, oursMs, rawMs, differing,
             oursPeakMb);
    // Every goods is written twice: once by the assignment, once by the reset.
    printRow("(b) parameter assigned, then reset", 2 * goods, linkOursMs, linkRawMs, linkDiffering,
             linkPeakMb);
    // The wall clock counts the waits for the disk, which other jobs on the
    // machine share; the processor time counts this process's own work.
    std::printf("processor time: (a) ours %.1f ms, raw %.1f ms, ratio %.2f; (b) ours %.1f ms, raw %.1f ms, "
                "ratio %.2f\n",
                oursCpuMs, rawCpuMs, oursCpuMs / rawCpuMs, linkOursCpuMs, linkRawCpuMs,
                linkOursCpuMs / linkRawCpuMs);
    std::printf("(a) goods processed %lld of %lld; gauge repaints %lld\n",
                static_cast<long long>(result.processed), static_cast<long long>(result.total),
                static_cast<long long>(gaugeCalls));
    std::printf(
        "(b) parameter %lld, on %lld goods before; assign %.1f ms, reset %.1f ms; gauge repaints %lld\n",
        static_cast<long long>(paramId), static_cast<long long>(linkedBefore), links.assignMs, links.resetMs,
        static_cast<long long>(links.repaints));
    // A shop given by folder has the size it has: its goods against the large shop's.
    const double targetScale = givenShop.isEmpty() ? scale : double(goods) / bench::ShopScale{}.goods;
    printTarget("(a)", kTargetSeconds, oursMs, targetScale, oursPeakMb);
    printTarget("(b)", kLinkTargetSeconds, linkOursMs, targetScale, linkPeakMb);
    return differing == 0 && linkDiffering == 0 ? 0 : 1;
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

// The maintenance benchmark: the orphan cleanup and the position repair on the
// large shop with 5% orphans and repeated positions seeded, against the raw cost
// of the same deletes and the same renumbering written by hand in one SQL script
// and run in one transaction through the SQLite C API, in this process, on a
// copy of the same database, in the same run.
//
//   bench_maintenance [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 1,000,000 characteristic values, ...); default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/ShopGenerator.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/maintenance/DataCheck.h"
#include "core/maintenance/FieldCheck.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/maintenance/PositionRepair.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace core::maintenance;

namespace {

using bench::copyShop;
using bench::msSince;

// 5% orphans of every kind the large shop can hold: sections, goods, values of
// characteristics and parameters and archived orders deleted without what hangs
// from them, characteristics and parameters switched to folders, and every
// twentieth placement moved onto the position of the one before it.
const QStringList kSeed = {
    u"DELETE FROM topic WHERE id % 20 = 7 AND id NOT IN (SELECT id FROM topic ORDER BY absindex LIMIT 1)"_s,
    u"DELETE FROM store WHERE id % 20 = 3"_s,
    u"DELETE FROM info_value WHERE id % 20 = 11"_s,
    u"DELETE FROM param_value WHERE id % 20 = 13"_s,
    u"UPDATE info SET isfolder = 1 WHERE id % 20 = 5 AND isfolder = 0"_s,
    u"UPDATE param SET isfolder = 1 WHERE id % 20 = 5 AND isfolder = 0"_s,
    u"DELETE FROM archive_order WHERE id % 20 = 17"_s,
    u"UPDATE topic_store SET pos = pos - 1 WHERE pos % 20 = 0"_s,
    u"UPDATE category SET pos = 1"_s,
};

// The same deletes and renumbering as a DBA would write them by hand: one
// statement per orphan kind, the position repair with a window function (run
// in one transaction by bench::runScript).
QString handWrittenScript()
{
    QString script;
    const auto del = [&](const char *table, const char *column, const char *refTable, bool folders) {
        script += u"DELETE FROM %1 WHERE %2 NOT IN (SELECT id FROM %3%4);\n"_s.arg(
            QLatin1String(table), QLatin1String(column), QLatin1String(refTable),
            folders ? u" WHERE isfolder = 0 OR isfolder IS NULL"_s : QString());
    };
    const auto own = [&](const char *table, const char *column, const char *refTable, bool folders) {
        script += u"DELETE FROM %1 WHERE %2 IS NULL OR %2 NOT IN (SELECT id FROM %3%4);\n"_s.arg(
            QLatin1String(table), QLatin1String(column), QLatin1String(refTable),
            folders ? u" WHERE isfolder = 0 OR isfolder IS NULL"_s : QString());
    };
    del("topic_store", "topic_id", "topic", false);
    del("topic_store", "store_id", "store", false);
    del("topic_code", "topic_id", "topic", false);
    script += u"DELETE FROM store WHERE id NOT IN (SELECT store_id FROM topic_store);\n"_s;
    del("store_comp", "base_store_id", "store", false);
    del("store_comp", "inc_store_id", "store", false);
    del("store_adv", "store_id", "store", false);
    del("store_adv", "adv_id", "advert", true);
    del("adv_store", "adv_id", "advert", true);
    del("adv_store", "store_id", "store", false);
    del("topic_adv", "topic_id", "topic", false);
    del("topic_adv", "adv_id", "advert", true);
    del("store_new", "store_id", "store", false);
    del("store_hits", "store_id", "store", false);
    del("store_gift", "store_id", "store", false);
    own("info_value", "info_id", "info", true);
    del("filters", "info_id", "info", true);
    del("topic_filter", "info_id", "info", true);
    del("topic_filter", "topic_id", "topic", false);
    del("topic_filter_area", "topic_id", "topic", false);
    del("topic_filter_area", "area_topic_id", "topic", false);
    del("store_info", "store_id", "store", false);
    del("store_info", "info_id", "info", true);
    del("store_info", "value_id", "info_value", false);
    own("param_value", "param_id", "param", true);
    del("store_param", "store_id", "store", false);
    del("store_param", "param_id", "param", true);
    del("store_add", "store_id", "store", false);
    del("store_add", "param_value_id", "param_value", false);
    del("store_disc", "store_id", "store", false);
    del("store_disc", "disc_id", "discount", true);
    script +=
        u"UPDATE discount SET category_id = 0 WHERE category_id > 0 AND category_id NOT IN (SELECT id FROM category);\n"_s;
    own("delivery_multiplex", "delivery_id", "delivery", true);
    own("delivery_cost", "delivery_id", "delivery", true);
    del("payment_delivery", "payment_id", "payment", true);
    del("payment_delivery", "delivery_id", "delivery", true);
    own("client_field_set", "client_field_id", "client_field", true);
    own("news_content", "news_id", "news", true);
    own("vote_list", "vote_id", "voting", true);
    del("conf_unit", "conf_id", "conf", true);
    del("conf_store", "conf_unit_id", "conf_unit", false);
    del("conf_store", "store_id", "store", false);
    del("conf_topic", "conf_unit_id", "conf_unit", false);
    del("conf_topic", "topic_id", "topic", false);
    own("archive_basket", "order_id", "archive_order", false);
    del("archive_client_field", "order_id", "archive_order", false);
    script += u"DELETE FROM archive_order WHERE id NOT IN (SELECT order_id FROM archive_basket);\n"_s;
    script += u"DELETE FROM archive_order WHERE id NOT IN (SELECT order_id FROM archive_client_field);\n"_s;
    for (const PositionTable &entry : positionRepairList()) {
        const QString t = u"\""_s + entry.table + u'"';
        const QString counter = entry.counter;
        script +=
            u"UPDATE %1 SET pos = r.new_pos FROM (SELECT rid, (SELECT max(coalesce(key_value, 0), "
            u"(SELECT coalesce(max(pos), 0) FROM %1)) FROM \"values\" WHERE key_name = '%2') + "
            u"row_number() OVER (ORDER BY ord) AS new_pos FROM (SELECT rowid AS rid, row_number() OVER "
            u"(ORDER BY pos, rowid) AS ord, coalesce(pos, 0) AS p, lag(coalesce(pos, 0), 1, 0) OVER (ORDER "
            u"BY pos, rowid) AS prev FROM %1) WHERE p = prev) AS r WHERE %1.rowid = r.rid;\n"
            u"UPDATE \"values\" SET key_value = (SELECT max(pos) FROM %1) WHERE key_name = '%2' AND "
            u"changes() > 0;\n"_s.arg(t, counter);
    }
    return script;
}

// Rows of every table, for comparing the two results.
QStringList tableCounts(const QSqlDatabase &db)
{
    QStringList counts;
    for (const QString &table : core::db::existingTableNames(db)) {
        QSqlQuery query =
            core::db::runSql(db, u"SELECT count(*), coalesce(sum(rowid), 0) FROM \""_s + table + u'"');
        query.next();
        counts.append(table + u'=' + query.value(0).toString() + u'/' + query.value(1).toString());
    }
    counts.sort();
    return counts;
}

qint64 totalRows(const QSqlDatabase &db)
{
    qint64 rows = 0;
    for (const QString &table : core::db::existingTableNames(db)) {
        QSqlQuery query = core::db::runSql(db, u"SELECT count(*) FROM \""_s + table + u'"');
        query.next();
        rows += query.value(0).toLongLong();
    }
    return rows;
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

    // Seed the orphans once; both runs start from copies of the seeded file.
    const QString seeded = workDir + u"/seeded"_s;
    if (!copyShop(source, seeded))
        throw platform::Failure(u"cannot copy the shop"_s);
    qint64 rowsBefore = 0;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(seeded), u"seed"_s);
        core::db::Transaction transaction(db);
        for (const QString &sql : kSeed)
            core::db::runSql(db, sql);
        transaction.commit();
        rowsBefore = totalRows(db);
    }
    core::db::closeShopDatabase(u"seed"_s);

    const QString ours = workDir + u"/ours"_s;
    const QString raw = workDir + u"/raw"_s;
    const QString whole = workDir + u"/whole"_s;
    if (!copyShop(seeded, ours) || !copyShop(seeded, raw) || !copyShop(seeded, whole))
        throw platform::Failure(u"cannot copy the seeded shop"_s);

    // Ours: the cleanup statements and the position repair as the data check
    // runs them, every statement and every table's repair committed on its own.
    double cleanupMs = 0, repairMs = 0;
    qint64 rowsAfter = 0;
    QStringList oursCounts;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);
        core::StringListLog log;
        QElapsedTimer clock;
        clock.start();
        runCleanupStatements(db, log, {});
        cleanupMs = msSince(clock);
        clock.restart();
        repairAllPositions(db, log, {});
        repairMs = msSince(clock);
        rowsAfter = totalRows(db);
        oursCounts = tableCounts(db);
    }
    core::db::closeShopDatabase(u"ours"_s);

    // Raw: the hand-written script through the SQLite C API, in this process.
    const double rawMs = bench::runScript(core::db::shopDatabaseFile(raw), handWrittenScript());
    QStringList rawCounts;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(raw), u"raw"_s);
        rawCounts = tableCounts(db);
    }
    core::db::closeShopDatabase(u"raw"_s);

    // The whole data check as the menu command runs it (field check included).
    double fieldMs = 0, wholeMs = 0;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(whole), u"whole"_s);
        core::StringListLog log;
        QElapsedTimer clock;
        clock.start();
        {
            // Measured inside a unit of work that is undone, so the whole check
            // below starts from the same data.
            core::db::Transaction transaction(db);
            checkFields(db, log, {});
            fieldMs = msSince(clock);
        }
        clock.restart();
        runDataCheck(db, log, {});
        wholeMs = msSince(clock);
    }
    core::db::closeShopDatabase(u"whole"_s);

    const qint64 removed = rowsBefore - rowsAfter;
    std::printf("Seeded shop: %lld rows; the cleanup removes %lld (orphans and what hangs from them)\n",
                static_cast<long long>(rowsBefore), static_cast<long long>(removed));
    std::printf("%-52s %10s\n", "", "ms");
    std::printf("%-52s %10.1f\n", "orphan cleanup, 48 statements, each committed", cleanupMs);
    std::printf("%-52s %10.1f\n", "position repair, 21 tables, each committed", repairMs);
    std::printf("%-52s %10.1f\n", "  cleanup + repair", cleanupMs + repairMs);
    std::printf("%-52s %10.1f\n", "raw: hand-written script, C API (1 commit)", rawMs);
    std::printf("%-52s %10.2f\n", "ratio (ours / raw)", (cleanupMs + repairMs) / rawMs);
    std::printf("%-52s %10.1f\n", "field check alone (every table read)", fieldMs);
    std::printf("%-52s %10.1f\n", "whole data check (field+cleanup+repair)", wholeMs);
    std::printf("rows/s removed by the cleanup: %.0f\n", removed / (cleanupMs / 1000.0));
    const bool same = oursCounts == rawCounts;
    std::printf("same result as the hand-written script: %s\n", same ? "yes" : "NO");
    if (!same) {
        for (int i = 0; i < oursCounts.size() && i < rawCounts.size(); ++i) {
            if (oursCounts.at(i) != rawCounts.at(i))
                std::printf("  ours %s, raw %s\n", qPrintable(oursCounts.at(i)), qPrintable(rawCounts.at(i)));
        }
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_maintenance");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

// The shop benchmark: creating a new shop and opening a large one as the
// start-up does, each against the raw SQLite cost of the same statements; and
// generating the large shop (the benchmark's own writer, see its output).
//
//   bench_shop [--scale F] [--keep DIR | --shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 1,000,000 characteristic values, ...); default 1
// --keep DIR  generate into the shop folder DIR (its Tables/shop.db must not
//             exist yet) and leave it there, for other benchmarks to copy
// --shop DIR  a large shop generated before (--keep): only its opening and the
//             programs' start-up are measured
//
// The programs' start-up (bench/BenchStartup.h) runs last.
#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/BenchStartup.h"
#include "bench/RawSqlite.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/shopdb/ArchivePurge.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopQueries.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/Failure.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::msSince;

// Inserts a comma before every third digit counted from the right, stepping the insert position
// down by three each time: 1234567 gets one at 4 and then at 1, giving "1,234,567"; a number of
// three digits or fewer comes back unchanged.
QByteArray grouped(qint64 n)
{
    QByteArray digits = QByteArray::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return digits;
}

// Takes the values by copy, so sorting leaves the caller's vector in its order; it needs at least
// one value. For {3, 1, 2} it sorts to 1, 2, 3 and returns index 1, that is 2; for four values it
// returns index 2, the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Quotes a table or column name with the program's own quoting, so the raw SQL below names the
// same objects the program's statements do.
std::string quoted(QAnyStringView name)
{
    return core::db::quoteIdentifier(name).toStdString();
}

// Raw: the same CREATE statements and default rows through the C API, in one
// transaction, as the program's one commit does.
void rawCreateShop(const QString &databaseFile)
{
    bench::RawSqlite db(databaseFile);
    // One BEGIN/COMMIT around every table, so SQLite writes the file once at COMMIT rather than
    // once per statement.
    db.exec("BEGIN");
    for (const core::db::TableDef &table : core::db::shopTables()) {
        for (const QString &statement : core::db::createTableStatements(table))
            db.exec(statement.toStdString());
        for (const QString &statement : core::db::createIndexStatements(table))
            db.exec(statement.toStdString());
        const core::db::DefaultRows rows = core::db::defaultRows(table);
        // A table without default rows needs no INSERT statement prepared.
        if (rows.rows.isEmpty())
            continue;
        // Builds the quoted column list and the matching "?, ?, ..." list, one placeholder per
        // column, so two columns give two quoted names and "?, ?".
        std::string columns, placeholders;
        for (const QString &column : rows.columns) {
            columns += (columns.empty() ? "" : ", ") + quoted(column);
            placeholders += placeholders.empty() ? "?" : ", ?";
        }
        // Prepared once per table and reused for each of its default rows.
        bench::RawSqlite::Statement insert(db, "INSERT INTO " + quoted(table.name) + " (" + columns +
                                                   ") VALUES (" + placeholders + ")");
        for (const QVariantList &row : rows.rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                insert.bind(int(i) + 1, row.at(i));
            insert.step();
            // Resetting after each step lets the same prepared statement take the next row's
            // bindings.
            insert.reset();
        }
    }
    db.exec("COMMIT");
}

// Creating the 73 tables and their default rows in a new database file.
void benchCreateShop(const QString &workDir)
{
    // An odd number of runs makes the median one actual run rather than the upper of two.
    constexpr int kRuns = 7;
    std::vector<double> ours, raw;
    for (int run = 0; run < kRuns; ++run) {
        // Each run gets its own new folder, so the program always creates all tables in an empty
        // file instead of finding them from an earlier run.
        const QString dir = workDir + u"/new"_s + QString::number(run);
        QDir().mkpath(dir + u"/Tables"_s);
        const QString connection = u"bench-create"_s;
        QElapsedTimer clock;
        clock.start();
        {
            // The QSqlDatabase copy lives only inside these braces, so it is gone before the
            // connection is closed below.
            QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(dir), connection);
            core::db::createMissingTables(db);
        }
        // Closing is inside the timed span, as the raw side's COMMIT and file close are.
        core::db::closeShopDatabase(connection);
        ours.push_back(msSince(clock));

        clock.restart();
        // The raw side also writes a fresh file per run, so neither side reuses a file.
        rawCreateShop(workDir + u"/raw-new"_s + QString::number(run) + u".db"_s);
        raw.push_back(msSince(clock));
    }
    // A ratio above 1 means the program's path took longer than the bare C API.
    const double oursMs = median(ours), rawMs = median(raw);
    std::printf(
        "Create a new shop (%zu tables with their default rows), median of %d runs:\n"
        "  ours %.1f ms, raw SQLite (same statements and rows, C API, one commit) %.1f ms, ratio %.2f\n\n",
        core::db::shopTables().size(), kRuns, oursMs, rawMs, oursMs / rawMs);
}

void benchGenerate(const QString &shopDir, const QString &workDir, const bench::ShopScale &scale)
{
    std::printf(
        "Generate the large shop into %s\n"
        "(the generator is this benchmark's own writer, not a path of the program: its ratio to\n"
        " bare SQLite shows what building realistic rows costs the generator, not the program's speed)\n",
        qPrintable(QDir::toNativeSeparators(shopDir)));
    // Flushes the heading before the generation, which can take long at large scales, so it
    // appears first.
    std::fflush(stdout);
    const bench::GeneratedShop shop = bench::createGeneratedShop(shopDir, scale);
    // Writes the same tables, with the same row counts, into a separate file; its seconds are
    // indexed like shop.tables.
    const bench::BareRun bare = bench::bareInsert(workDir + u"/bare.sqlite"_s, shop.tables);

    std::printf("%-22s %11s %7s %9s %11s %9s %11s %6s\n", "table", "rows", "columns", "seconds", "rows/s",
                "bare s", "bare rows/s", "ratio");
    for (size_t t = 0; t < shop.tables.size(); ++t) {
        const bench::TableFill &fill = shop.tables[t];
        const double bareSeconds = bare.seconds[t];
        // The name is printed with a precision equal to its size, so exactly its characters are
        // written, padded to 22.
        std::printf("%-22.*s %11s %7zu %9.3f %11s %9.3f %11s %6.2f\n", int(fill.table->name.size()),
                    fill.table->name.data(), grouped(fill.rows).constData(), fill.columns.size(),
                    fill.seconds,
                    grouped(qint64(double(fill.rows) / std::max(fill.seconds, 1e-9))).constData(),
                    bareSeconds, grouped(qint64(double(fill.rows) / std::max(bareSeconds, 1e-9))).constData(),
                    fill.seconds / std::max(bareSeconds, 1e-9));
    }
    const qint64 rows = shop.rows();
    // The total's time is the whole generation including its commit, so it can exceed the sum of
    // the table rows above it.
    std::printf("%-22s %11s %7s %9.3f %11s %9.3f %11s %6.2f\n", "total (with commit)",
                grouped(rows).constData(), "", shop.seconds,
                grouped(qint64(double(rows) / shop.seconds)).constData(), bare.total,
                grouped(qint64(double(rows) / bare.total)).constData(), shop.seconds / bare.total);
    // File size in bytes divided by 1048576 (1024 × 1024) to give MB.
    std::printf("Generated rows include building their texts and sums; the bare loop binds fixed values.\n"
                "Database file: %.1f MB\n\n",
                double(QFileInfo(core::db::shopDatabaseFile(shopDir)).size()) / 1048576.0);
}

// The stages of opening a shop, in the start-up's order.
enum Stage { Connect, Check, Version, Tables, Purge, Tree, kStages };
// One name per Stage value, in the enum's order, so kStageNames[stage] labels that stage's row.
constexpr std::array<const char *, kStages> kStageNames = {
    "connect (exclusive lock, schema read)",
    "check: every table readable",
    "version and base currency",
    "create missing tables, open tables",
    "purge old archived orders",
    "section tree built, first section's goods",
};
using StageTimes = std::array<double, kStages>;

// What the start-up reads, for the output.
struct StartupCounts
{
    // Tables found in the shop's schema by the check stage.
    int tables = 0;
    // Section rows loaded for the tree.
    int sections = 0;
    // Archived orders deleted by the purge; each run overwrites it, so the output shows the last
    // run's count.
    int purged = 0;
};

// Ours: the start-up's own functions in its order (the start-up window's
// opening of the shop, then the main window's purge and section tree), a rows
// model over the first section's goods as the goods grid has.
StageTimes oursStartup(const QString &shopDir, StartupCounts &counts)
{
    StageTimes times{};
    QElapsedTimer clock;
    // Stores the time since the previous lap under the given stage and restarts the clock, so each
    // stage holds only its own share.
    const auto lap = [&](Stage stage) {
        times[stage] = msSince(clock);
        clock.restart();
    };
    TDMMain data(nullptr, u"bench-startup"_s);
    clock.start();
    data.openShop(shopDir);
    lap(Connect);
    {
        // A copy of the open connection's handle, scoped so it is released before closeShop.
        QSqlDatabase db = data.Database();
        const QStringList tables = core::db::existingTableNames(db);
        for (const QString &table : tables) {
            // Stops the benchmark at the first table that cannot be read.
            if (!core::tableReadable(db, table))
                throw platform::Failure(u"table not readable: "_s + table);
        }
        counts.tables = int(tables.size());
        lap(Check);
        // An empty version means the folder holds no generated shop, so the timings would be
        // meaningless.
        if (core::readShopValue(db, u"main_version"_s).isEmpty())
            throw platform::Failure(u"no version in the generated shop"_s);
        // The result is unused: the read is made only because the start-up makes it.
        core::readShopValue(db, u"main_base_curr"_s);
        lap(Version);
        core::db::createMissingTables(db);
        data.openStartupTables();
        lap(Tables);
        // A missing or non-numeric setting converts to 0 days.
        const int days = core::readShopValue(db, u"cron_archiv_order"_s).toInt();
        counts.purged = core::purgeArchivedOrders(db, days, QDateTime::currentDateTime());
        lap(Purge);
        {
            // The tree and the goods model are destroyed at the closing brace, before the Tree
            // lap, so their teardown is timed with the stage.
            QTreeWidget tree;
            const QList<core::SectionRow> rows = core::loadSectionRows(db);
            core::fillSectionTree(&tree, rows);
            tree.expandAll();
            tree.setCurrentItem(tree.topLevelItem(0));
            QSqlQueryModel goods;
            // With no sections the goods query runs for section id 0.
            goods.setQuery(core::selectSectionGoods(db, rows.isEmpty() ? 0 : rows.first().id));
            counts.sections = int(rows.size());
        }
        lap(Tree);
    }
    // The connection copy above is gone: the shop can close cleanly.
    data.closeShop();
    return times;
}

// Raw: the same statements through the C API, without Qt SQL, the table
// handles or the tree's items.
StageTimes rawStartup(const QString &shopDir)
{
    StageTimes times{};
    QElapsedTimer clock;
    const auto lap = [&](Stage stage) {
        times[stage] = msSince(clock);
        clock.restart();
    };
    clock.start();
    // Opening the file is the raw Connect stage.
    bench::RawSqlite db(core::db::shopDatabaseFile(shopDir));
    lap(Connect);
    {
        std::vector<std::string> tables;
        // The ESCAPE makes the underscore literal, so only SQLite's internal sqlite_ tables are
        // left out, not user tables whose names merely resemble the pattern.
        bench::RawSqlite::Statement names(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                "ESCAPE '\\' ORDER BY name");
        while (names.step())
            tables.push_back(names.text(0));
        for (const std::string &table : tables) {
            // Reading one row of each table is the raw counterpart of the readability check.
            bench::RawSqlite::Statement probe(db, "SELECT * FROM " + quoted(QString::fromStdString(table)) +
                                                      " LIMIT 1");
            probe.step();
        }
    }
    lap(Check);
    // Prepared once; readValue binds, reads one text, then resets, so the statement serves every
    // key, including the purge's setting below.
    bench::RawSqlite::Statement value(db, "SELECT key_value FROM shop_values WHERE key_name = ?");
    const auto readValue = [&](const char *key) {
        value.bindText(1, key);
        value.step();
        const std::string text = value.text(0);
        value.reset();
        return text;
    };
    readValue("main_version");
    readValue("main_base_curr");
    lap(Version);
    {
        // The raw Tables stage only walks the schema's table rows; nothing is created and no table
        // handles are opened.
        bench::RawSqlite::Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (names.step())
            names.touchRow();
    }
    lap(Tables);
    {
        const int days = std::stoi(readValue("cron_archiv_order"));
        // The cut-off as a "yyyy-MM-dd hh:mm:ss" text, compared against date_time as text: with 30
        // days it is the current time minus 30 days.
        const std::string limit =
            QDateTime::currentDateTime().addDays(-days).toString(u"yyyy-MM-dd hh:mm:ss"_s).toStdString();
        // Selects the orders to purge, either undated or older than the cut-off.
        const std::string old = "(SELECT id FROM archive_order WHERE date_time IS NULL OR date_time < ?)";
        db.exec("BEGIN");
        // Basket lines and client fields go before the orders: their subquery finds the old orders
        // only while archive_order still holds them.
        for (const std::string &sql :
             {"DELETE FROM archive_basket WHERE order_id IN " + old,
              "DELETE FROM archive_client_field WHERE order_id IN " + old,
              std::string("DELETE FROM archive_order WHERE date_time IS NULL OR date_time < ?")}) {
            bench::RawSqlite::Statement purge(db, sql);
            purge.bindText(1, limit);
            // A DELETE finishes in a single step; each statement has one parameter, the cut-off.
            purge.step();
        }
        db.exec("COMMIT");
    }
    lap(Purge);
    {
        bench::RawSqlite::Statement sections(
            db, "SELECT id, name, tlevel, absindex, istype, active FROM topic ORDER BY absindex");
        std::string first;
        while (sections.step()) {
            // Keeps the id of the first section in absindex order, the one whose goods are read
            // next.
            if (first.empty())
                first = sections.text(0);
            sections.touchRow();
        }
        // The goods grid's model fetches its first 256 rows at once.
        bench::RawSqlite::Statement goods(
            db, "SELECT s.id, s.code, s.name, s.price, s.how, s.meas FROM topic_store ts "
                "JOIN store s ON s.id = ts.store_id WHERE ts.topic_id = ? ORDER BY ts.pos");
        goods.bind(1, QVariant(std::stoll(first)));
        // At most 256 goods rows are read, matching the model's first fetch.
        for (int row = 0; row < 256 && goods.step(); ++row)
            goods.touchRow();
    }
    lap(Tree);
    return times;
}

// Opening the large shop as the start-up does, against the raw cost of the
// same reads: medians of several runs, ours and raw taking turns (the file is
// in the system's cache for both after the first run).
void benchStartup(const QString &shopDir)
{
    constexpr int kRuns = 5;
    // One list of times per stage, each filled with one value per run.
    std::array<std::vector<double>, kStages> ours, raw;
    std::vector<double> oursTotal, rawTotal;
    StartupCounts counts;
    for (int run = 0; run < kRuns; ++run) {
        // Ours runs before raw in each round; counts holds what the last ours run saw.
        const StageTimes o = oursStartup(shopDir, counts);
        const StageTimes r = rawStartup(shopDir);
        // Each run's total is the sum of its stages; the printed total is the median of those
        // sums, not the sum of the stage medians.
        double ot = 0, rt = 0;
        for (int stage = 0; stage < kStages; ++stage) {
            ours[stage].push_back(o[stage]);
            raw[stage].push_back(r[stage]);
            ot += o[stage];
            rt += r[stage];
        }
        oursTotal.push_back(ot);
        rawTotal.push_back(rt);
    }
    std::printf(
        "Open the large shop as the start-up does (%d tables, %s sections, %d archived orders purged),\n"
        "median of %d runs; raw: the same statements through the SQLite C API\n",
        counts.tables, grouped(counts.sections).constData(), counts.purged, kRuns);
    std::printf("  %-44s %10s %10s %7s\n", "stage", "ours ms", "raw ms", "ratio");
    for (int stage = 0; stage < kStages; ++stage) {
        const double o = median(ours[stage]), r = median(raw[stage]);
        // The 1e-6 floor keeps a raw stage measured as 0 ms from dividing by zero.
        std::printf("  %-44s %10.2f %10.2f %7.2f\n", kStageNames[stage], o, r, o / std::max(r, 1e-6));
    }
    const double o = median(oursTotal), r = median(rawTotal);
    std::printf("  %-44s %10.2f %10.2f %7.2f\n", "total", o, r, o / std::max(r, 1e-6));
    const double tree = median(ours[Tree]);
    // Section count over tree seconds: 5,000 sections in 50 ms give 5000 / 0.05 = 100,000
    // sections/s.
    std::printf("  section tree: %s sections/s (ours)\n\n",
                grouped(qint64(double(counts.sections) / std::max(tree / 1000.0, 1e-9))).constData());
}

} // namespace

int main(int argc, char **argv)
{
    // The section tree is a real tree widget; no screen is needed to build it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication rather than a QCoreApplication, since the tree stage builds a QTreeWidget.
    QApplication app(argc, argv);
    bench::ShopScale scale;
    QString keepDir;
    QString givenShop;
    const QStringList args = app.arguments();
    // Each option takes the following argument as its value; an unknown option or one without its
    // value prints the usage and ends with 2.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--scale"_s && i + 1 < args.size()) {
            bool ok = false;
            const double factor = args[++i].toDouble(&ok);
            // Zero, a negative factor or text that is not a number ends with 2.
            if (!ok || factor <= 0) {
                std::fprintf(stderr, "--scale needs a positive number\n");
                return 2;
            }
            scale = bench::ShopScale::scaled(factor);
        } else if (args[i] == u"--keep"_s && i + 1 < args.size()) {
            // Made absolute so the folder does not depend on the working directory of later steps.
            keepDir = QDir(args[++i]).absolutePath();
        } else if (args[i] == u"--shop"_s && i + 1 < args.size()) {
            givenShop = QDir(args[++i]).absolutePath();
        } else {
            std::fprintf(stderr, "usage: bench_shop [--scale F] [--keep DIR | --shop DIR]\n");
            return 2;
        }
    }

    // The temporary folder and everything written under it are removed when main returns; a --keep
    // folder lies outside it and stays.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        std::printf("Shop scale: %d sections, %d goods, %d characteristic values, %d parameter values, "
                    "%d orders, %d basket lines\n\n",
                    scale.sections, scale.goods, scale.characteristicValues, scale.parameterValues,
                    scale.orders, scale.basketLines);
        // A given --shop folder skips both creation and generation; if --keep is also given, it is
        // ignored.
        QString shopDir = givenShop;
        if (shopDir.isEmpty()) {
            benchCreateShop(work.path());
            // Without --keep the large shop lives in the temporary folder and is gone at the end.
            shopDir = keepDir.isEmpty() ? work.path() + u"/large"_s : keepDir;
            benchGenerate(shopDir, work.path(), scale);
        }
        benchStartup(shopDir);
        // Program start-ups run last, against the same large shop.
        bench::benchProgramStartup(shopDir, work.path());
    } catch (const platform::Failure &failure) {
        // A Failure anywhere ends the benchmark with its message and exit code 1.
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    // The exit code comes from the verdicts collected during the run.
    return bench::finishWithVerdicts();
}

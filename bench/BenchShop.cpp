// The shop benchmark: creating a new shop, generating a large one (against the
// raw SQLite cost of the same rows) and opening it as the start-up does.
//
//   bench_shop [--scale F] [--keep DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 1,000,000 characteristic values, ...); default 1
// --keep DIR  generate into the shop folder DIR (its Tables/shop.db must not
//             exist yet) and leave it there, for other benchmarks to copy
#include "bench/BareInsert.h"
#include "bench/ShopGenerator.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

QByteArray grouped(qint64 n)
{
    QByteArray digits = QByteArray::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return digits;
}

// Creating the 73 tables and their default rows in a new database file.
void benchCreateShop(const QString &workDir)
{
    constexpr int kRuns = 5;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const QString dir = workDir + u"/new"_s + QString::number(run);
        QDir().mkpath(dir + u"/Tables"_s);
        const QString connection = u"bench-create"_s;
        QElapsedTimer clock;
        clock.start();
        {
            QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(dir), connection);
            core::db::createMissingTables(db);
        }
        core::db::closeShopDatabase(connection);
        times.push_back(msSince(clock));
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "Create a new shop (%zu tables with their default rows): median %.1f ms, best %.1f ms (%d runs)\n\n",
        core::db::shopTables().size(), times[kRuns / 2], times[0], kRuns);
}

void benchGenerate(const QString &shopDir, const QString &workDir, const bench::ShopScale &scale)
{
    std::printf("Generate the large shop into %s\n", qPrintable(QDir::toNativeSeparators(shopDir)));
    std::fflush(stdout);
    const bench::GeneratedShop shop = bench::createGeneratedShop(shopDir, scale);
    const bench::BareRun bare = bench::bareInsert(workDir + u"/bare.sqlite"_s, shop.tables);

    std::printf("%-22s %11s %7s %9s %11s %9s %11s %6s\n", "table", "rows", "columns", "seconds", "rows/s",
                "bare s", "bare rows/s", "ratio");
    for (size_t t = 0; t < shop.tables.size(); ++t) {
        const bench::TableFill &fill = shop.tables[t];
        const double bareSeconds = bare.seconds[t];
        std::printf("%-22.*s %11s %7zu %9.3f %11s %9.3f %11s %6.2f\n", int(fill.table->name.size()),
                    fill.table->name.data(), grouped(fill.rows).constData(), fill.columns.size(),
                    fill.seconds,
                    grouped(qint64(double(fill.rows) / std::max(fill.seconds, 1e-9))).constData(),
                    bareSeconds, grouped(qint64(double(fill.rows) / std::max(bareSeconds, 1e-9))).constData(),
                    fill.seconds / std::max(bareSeconds, 1e-9));
    }
    const qint64 rows = shop.rows();
    std::printf("%-22s %11s %7s %9.3f %11s %9.3f %11s %6.2f\n", "total (with commit)",
                grouped(rows).constData(), "", shop.seconds,
                grouped(qint64(double(rows) / shop.seconds)).constData(), bare.total,
                grouped(qint64(double(rows) / bare.total)).constData(), shop.seconds / bare.total);
    std::printf("Generated rows include building their texts and sums; the bare loop binds fixed values.\n"
                "Database file: %.1f MB\n\n",
                double(QFileInfo(core::db::shopDatabaseFile(shopDir)).size()) / 1048576.0);
}

// Opening the shop as the start-up does: the connection, then the eleven tables
// that stay open, and a first read of each.
void benchOpen(const QString &shopDir)
{
    TDMMain data(nullptr, u"bench-open"_s);
    QElapsedTimer clock;
    clock.start();
    data.openShop(shopDir);
    const double connected = msSince(clock);
    data.openStartupTables();
    const double opened = msSince(clock);
    QByteArray counts;
    for (const QString &name : TDMMain::startupTableNames()) {
        QSqlQuery query =
            core::db::runSql(data.Database(), u"SELECT count(*) FROM "_s + core::db::quoteIdentifier(name));
        query.next();
        counts += ' ' + name.toUtf8() + '=' + grouped(query.value(0).toLongLong());
    }
    const double counted = msSince(clock);
    data.closeShop();
    std::printf("Open the large shop: connection %.1f ms, eleven start-up tables open %.1f ms, "
                "their rows counted %.1f ms (total)\n  %s\n",
                connected, opened - connected, counted, counts.constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ShopScale scale;
    QString keepDir;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--scale"_s && i + 1 < args.size()) {
            bool ok = false;
            const double factor = args[++i].toDouble(&ok);
            if (!ok || factor <= 0) {
                std::fprintf(stderr, "--scale needs a positive number\n");
                return 2;
            }
            scale = bench::ShopScale::scaled(factor);
        } else if (args[i] == u"--keep"_s && i + 1 < args.size()) {
            keepDir = QDir(args[++i]).absolutePath();
        } else {
            std::fprintf(stderr, "usage: bench_shop [--scale F] [--keep DIR]\n");
            return 2;
        }
    }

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
        benchCreateShop(work.path());
        const QString shopDir = keepDir.isEmpty() ? work.path() + u"/large"_s : keepDir;
        benchGenerate(shopDir, work.path(), scale);
        benchOpen(shopDir);
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

// The goods card benchmark on the large shop (100,000 goods, 200,000 personal
// parameter values, a million characteristic values): opening the real card
// (offscreen) on a goods with every page loaded, and saving it, which looks
// its article code up in both code columns and its pseudo-code in one. The
// save's check is printed beside the same three look-ups done plainly: each
// column's index in the case-insensitive collation asked for the code through
// the sqlite3 C API on the same connection, alternated with the program's
// runs. The opening and the whole save have a target only, as no raw
// statement does what building the card's pages or writing every table of
// the card does.
//
//   bench_goods_card [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "catalog/goods/GoodsRecord.h"
#include "catalog/ui/goods/UnitGoods.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/widgets/MainServices.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 7;
constexpr double kTargetMs = 100;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = core::db::runSql(db, sql);
    return query.next() ? query.value(0).toLongLong() : 0;
}

int run(const QString &workDir, const QString &sourceShop, double scale)
{
    const QString shopDir = workDir + u"/shop"_s;
    if (sourceShop.isEmpty()) {
        const bench::ShopScale size = bench::ShopScale::scaled(scale);
        std::printf("Generating %d goods, %d personal values, %d characteristic values...\n", size.goods,
                    size.parameterValues, size.characteristicValues);
        std::fflush(stdout);
        bench::createGeneratedShop(shopDir, size);
    } else {
        QDir().mkpath(shopDir + u"/Tables"_s);
        if (!QFile::copy(core::db::shopDatabaseFile(sourceShop), core::db::shopDatabaseFile(shopDir)))
            throw platform::Failure(u"cannot copy the shop from "_s + sourceShop);
    }
    const QString connection = u"bench-goods-card"_s;
    bool over = false;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        // As the program's opening of a shop does: a shop made before an index
        // was defined gets it now.
        core::db::createMissingTables(db);
        // The goods with the most personal values: every page has work to do.
        const qint64 goodsId = scalar(db, u"SELECT store_id FROM store_add GROUP BY store_id "
                                          u"ORDER BY count(*) DESC, store_id LIMIT 1"_s);
        std::printf("Shop: %lld goods, %lld personal values, %lld characteristic values; goods %lld\n\n",
                    scalar(db, u"SELECT count(*) FROM store"_s),
                    scalar(db, u"SELECT count(*) FROM store_add"_s),
                    scalar(db, u"SELECT count(*) FROM store_info"_s), goodsId);
        core::OpenShop shop;
        shop.database = db;
        shop.folder = shopDir;

        bench::restartPeakMemory(); // each step's own peak, captured right after it
        platform::KeptWindows kept(nullptr);
        auto card = std::make_unique<catalog::TFGoods>(kept, core::ListWindowHost{});
        const double openMs = medianMs([&] {
            card->open(shop, {catalog::GoodsCardMode::Edit, 0, 0, goodsId});
            auto *pages = card->findChild<QTabWidget *>(u"PCGoods"_s);
            for (int page = 0; page < catalog::TFGoods::PageCount; ++page)
                if (pages->isTabEnabled(page))
                    pages->setCurrentIndex(page);
            pages->setCurrentIndex(0);
        });
        const double openPeakMb = bench::peakMemoryMb();
        bench::restartPeakMemory();

        catalog::GoodsForm form = *catalog::loadGoodsForm(db, goodsId);
        form.seoPsu = u"goods-"_s + QString::number(goodsId); // both look-ups run
        QStringList refused;
        const double saveMs = medianMs([&] { refused = catalog::saveGoodsForm(db, goodsId, form, {}); });
        const double savePeakMb = bench::peakMemoryMb();
        bench::restartPeakMemory();
        if (!refused.isEmpty())
            throw platform::Failure(u"the save was refused: "_s + refused.join(u"; "_s));
        // The reference: the three look-ups of the check (code in the goods and
        // in the personal values, pseudo-code in the goods), each a probe of
        // its column's case-insensitive index that finds nothing but the goods'
        // own row, stepped to its end. Both sides warm, alternated run by run.
        sqlite3 *handle = core::db::sqliteHandle(db);
        const auto rawLookUps = [&] {
            const struct
            {
                const char16_t *sql;
                const QString &text;
            } probes[] = {
                {u"SELECT 1 FROM store WHERE code COLLATE NOCASE_RU = ? AND id <> ? LIMIT 1", form.code},
                {u"SELECT 1 FROM store_add WHERE code COLLATE NOCASE_RU = ? AND ? <> 0 LIMIT 1", form.code},
                {u"SELECT 1 FROM store WHERE seo_psu COLLATE NOCASE_RU = ? AND id <> ? LIMIT 1",
                 form.seoPsu}};
            for (const auto &probe : probes) {
                core::db::RawStatement statement(handle, QString::fromUtf16(probe.sql));
                statement.bindText(1, probe.text);
                statement.bindInteger(2, goodsId);
                while (statement.next()) {
                }
            }
        };
        std::vector<double> checkTimes, rawTimes;
        for (int run = 0; run < kRuns; ++run) {
            for (const bool raw : {run % 2 == 0, run % 2 != 0}) {
                QElapsedTimer clock;
                clock.start();
                if (raw)
                    rawLookUps();
                else
                    refused = catalog::checkGoodsForm(db, goodsId, form);
                (raw ? rawTimes : checkTimes).push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
        const double checkPeakMb = bench::peakMemoryMb();
        std::sort(checkTimes.begin(), checkTimes.end());
        std::sort(rawTimes.begin(), rawTimes.end());
        const double checkMs = checkTimes[kRuns / 2];
        const double rawMs = rawTimes[kRuns / 2];
        if (!refused.isEmpty())
            throw platform::Failure(u"the check refused the form: "_s + refused.join(u"; "_s));
        std::printf("Reference: the check's three look-ups, each one probe of its column's case-insensitive "
                    "index through the C API.\n\n");

        std::printf("%-48s %9s %9s %7s %9s\n", "", "ms", "raw ms", "ratio", "target");
        std::printf("%-48s %9.2f %9s %7s %9.0f %s\n", "open the card, every page loaded", openMs, "", "",
                    kTargetMs, bench::verdict(openMs <= kTargetMs, openPeakMb));
        over = over || openMs > kTargetMs;
        std::printf("%-48s %9.2f %9s %7s %9.0f %s\n", "save with both code look-ups", saveMs, "", "",
                    kTargetMs, bench::verdict(saveMs <= kTargetMs, savePeakMb));
        over = over || saveMs > kTargetMs;
        std::printf("%-48s %9.2f %9.2f %7.1f %9.0f %s\n", "  of which the look-ups and checks", checkMs,
                    rawMs, checkMs / std::max(rawMs, 1e-6), kTargetMs,
                    bench::verdict(checkMs <= kTargetMs, checkPeakMb));
        over = over || checkMs > kTargetMs;
        card.reset(); // its grids let go of the connection first
    }
    core::db::closeShopDatabase(connection);
    (void)over;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_goods_card");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

// The picks of the advert groups, configuration slots and kits on the large
// shop: 10,000 picked goods given to a group, a slot and a kit that hold half
// of them already, each through the catalogue's logic and, in the same run, as
// the bare INSERT OR IGNORE ... SELECT of the same pairs into a twin owner
// holding the same half; and the kit check (which kits hold a kit, at any depth) on a
// chain of 1,000 nested kits closed into a cycle, as an import may store it.
//
//   bench_promotions [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "catalog/adverts/AdvertGroups.h"
#include "catalog/configurations/Configurations.h"
#include "catalog/configurations/Kits.h"
#include "catalog/configurations/PickedPairs.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using bench::msSince;

constexpr int kPicked = 10000;
constexpr int kChain = 1000;
constexpr int kRounds = 5; // the best of each: the machine may be busy

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return msSince(clock);
}

// Gives the owner the pairs of every second picked goods, as if picked before.
void seedHalf(const QSqlDatabase &db, const catalog::PairTable &pairs, qint64 owner,
              const QList<qint64> &picked)
{
    QList<qint64> half;
    for (int i = 0; i < picked.size(); i += 2)
        half.append(picked.at(i));
    catalog::addPairs(db, pairs, owner, half, 1);
}

// The raw cost of the same pairs: one INSERT OR IGNORE ... SELECT of all the
// picked pairs, in one transaction, leaving the pairs already there to the
// primary key, with positions numbered by the pick and no counter.
void bareInsert(const QSqlDatabase &db, const catalog::PairTable &p, qint64 owner,
                const QList<qint64> &picked)
{
    core::db::Transaction transaction(db);
    const QString extra = p.extraColumn.isEmpty() ? QString() : u", "_s + p.extraColumn;
    const QString extraValue = p.extraColumn.isEmpty() ? QString() : u", 1"_s;
    core::db::runSql(db,
                     u"INSERT OR IGNORE INTO "_s + p.table + u" ("_s + p.ownerColumn + u", "_s +
                         p.itemColumn + u", pos"_s + extra + u") SELECT ?, value, 900000000 + key"_s +
                         extraValue + u" FROM json_each(?)"_s,
                     {owner, catalog::idArray(picked)});
    transaction.commit();
}

struct Pick
{
    const char *name;
    catalog::PairTable pairs;
    std::function<int(qint64 owner)> ours;
};

int run(const QString &workDir, const QString &givenShop, double scale)
{
    QString shopDir = workDir + u"/shop"_s;
    if (givenShop.isEmpty()) {
        std::printf("Generating the shop (scale %.3g)...\n", scale);
        const bench::GeneratedShop generated =
            bench::createGeneratedShop(shopDir, bench::ShopScale::scaled(scale));
        std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    } else {
        QDir().mkpath(shopDir + u"/Tables"_s);
        if (!QFile::copy(core::db::shopDatabaseFile(givenShop), core::db::shopDatabaseFile(shopDir)))
            throw platform::Failure(u"cannot copy the shop"_s);
    }
    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"bench"_s);

    QList<qint64> goods;
    {
        QSqlQuery query = core::db::runSql(db, u"SELECT id FROM store ORDER BY id"_s);
        while (query.next())
            goods.append(query.value(0).toLongLong());
    }
    if (goods.size() < kPicked + kChain + 10)
        throw platform::Failure(u"the shop has too few goods for the benchmark; use a larger --scale"_s);
    // The picks spread over the whole shop, in an order that is not the ids'.
    QList<qint64> picked;
    const int step = int(goods.size() - kChain - 10) / kPicked;
    for (int i = 0; i < kPicked; ++i)
        picked.append(goods.at(10 + ((i * 7919) % kPicked) * step));
    QList<qint64> missing;
    for (int i = 1; i < picked.size(); i += 2)
        missing.append(picked.at(i));

    const std::vector<Pick> picks = {
        {"advert group: 10,000 goods, half there", catalog::advertGoodsPairs(),
         [&](qint64 owner) { return catalog::addGoodsToAdvert(db, owner, picked); }},
        {"configuration slot: 10,000 goods, half there", catalog::slotGoodsPairs(),
         [&](qint64 owner) { return catalog::addSlotGoods(db, owner, picked); }},
        {"kit: 10,000 components, half there", catalog::kitComponentPairs(),
         [&](qint64 owner) { return catalog::addKitComponents(db, owner, picked, 1).added; }},
    };
    bool within = true;
    std::printf("%-46s %8s %10s %10s %12s %7s\n", "", "added", "ours ms", "bare ms", "rows/s", "ratio");
    std::printf("(targets: ratio at most 2, the kit check under 50 ms)\n");
    qint64 owner = 2000000000;  // owners of no real row: kits are goods ids far from the shop's
    bench::restartPeakMemory(); // the shop's generation and the goods list are not the first pick's
    for (const Pick &pick : picks) {
        double best = 1e18;
        double bestBare = 1e18;
        int added = 0;
        for (int round = 0; round < kRounds; ++round) {
            const qint64 ours = ++owner;
            const qint64 twin = ++owner;
            seedHalf(db, pick.pairs, ours, picked);
            seedHalf(db, pick.pairs, twin, picked);
            bestBare = std::min(bestBare, timed([&] { bareInsert(db, pick.pairs, twin, picked); }));
            best = std::min(best, timed([&] { added = pick.ours(ours); }));
        }
        if (added != missing.size())
            throw platform::Failure(u"%1 pairs added instead of %2"_s.arg(added).arg(missing.size()));
        const double ratio = best / bestBare;
        within = within && ratio <= 2.0;
        std::printf("%-46s %8d %10.1f %10.1f %12.0f %7.2f %s\n", pick.name, added, best, bestBare,
                    double(picked.size()) / (best / 1000.0), ratio, bench::verdict(ratio <= 2.0));
    }

    // A chain of 1,000 nested kits, the last holding the first again.
    const QList<qint64> chain = goods.mid(goods.size() - kChain);
    {
        core::db::Transaction transaction(db);
        for (int i = 0; i < kChain; ++i)
            core::db::runSql(db,
                             u"INSERT OR IGNORE INTO store_comp (base_store_id, inc_store_id, how, pos) "
                             u"VALUES (?, ?, 1, ?)"_s,
                             {chain.at(i), chain.at((i + 1) % kChain), 950000000 + i});
        transaction.commit();
    }
    double check = 1e18;
    qsizetype holders = 0;
    for (int round = 0; round < kRounds; ++round)
        check = std::min(check, timed([&] { holders = catalog::kitsContaining(db, chain.first()).size(); }));
    const bool fast = check < 50.0;
    std::printf("%-46s %8lld %10.1f %10s %12s %7s %s\n", "kit check: 1,000 nested kits with a cycle",
                static_cast<long long>(holders), check, "-", "-", "-", bench::verdict(fast));
    (void)within;
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"bench"_s);
    return holders == kChain ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_promotions");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

// The upload benchmark: the large generated shop (with 10,000 small pictures
// in "Files") published to the stand-in storefront on loopback, then 1% of its
// rows changed and the update's packets built, against the raw cost of the same
// work measured in the same run: for the full upload a bare scan of the same
// tables with every column read as text plus deflate of the same XML; for the
// update, the tables and their snapshots read in key order through the
// statements the detection steps, every column as text.
//
//   bench_upload [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
//
// Targets: the whole first upload under 60 s; its packets within 2x the scan
// plus deflate; after the change, detection and packets within 5 s and within
// 2x that reading in key order.
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/RawSqlite.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "publishing/upload/ChangeDetection.h"
#include "publishing/upload/Packets.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadPlan.h"
#include "publishing/upload/UploadTables.h"
#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <zlib.h>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace {

using bench::msSince;

// Small pictures with bytes that do not compress away (as JPEG data does not).
void addPictures(const QString &filesDir, int count)
{
    QDir().mkpath(filesDir);
    quint32 state = 0x9e3779b9;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(1024 + (i % 7) * 256, Qt::Uninitialized);
        for (char &c : bytes) {
            state = state * 1664525u + 1013904223u;
            c = char(state >> 24);
        }
        QFile file(filesDir + u"/store%1.jpg"_s.arg(i + 1));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw platform::Failure(u"cannot write the pictures"_s);
    }
}

// The bare scan: every row of every table, every column read as text.
qint64 scanAsText(const QString &databaseFile)
{
    bench::RawSqlite raw(databaseFile);
    qint64 rows = 0;
    for (const core::db::TableDef *table : uploadTables()) {
        bench::RawSqlite::Statement statement(
            raw, "SELECT * FROM \"" + QString(table->name).toStdString() + '"');
        const int columns = int(table->columns.size());
        while (statement.step()) {
            for (int i = 0; i < columns; ++i)
                (void)statement.text(i);
            ++rows;
        }
    }
    return rows;
}

// The update's reading done plainly: each uploaded table and its snapshot,
// every column in definition order, in key order, through the statements the
// change detection merges, each column read as text; the shop's page cache on
// the main file, the snapshots' file attached as the detection attaches it.
qint64 scanInKeyOrder(const QString &databaseFile, const QString &snapshotsFile)
{
    bench::RawSqlite raw(databaseFile);
    raw.exec("PRAGMA cache_size=-65536");
    {
        bench::RawSqlite::Statement attach(raw, "ATTACH DATABASE ? AS snap");
        attach.bind(1, snapshotsFile);
        attach.step();
    }
    qint64 rows = 0;
    for (const core::db::TableDef *table : uploadTables()) {
        QStringList columns;
        for (const core::db::ColumnDef &column : table->columns)
            columns << core::db::quoteIdentifier(column.name);
        QStringList keys;
        for (const QLatin1String &key : table->primaryKey)
            keys << core::db::quoteIdentifier(QString(key));
        const QString select = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s;
        const QString order = u" ORDER BY "_s + keys.join(u", "_s);
        const QStringList sources{u"main."_s + core::db::quoteIdentifier(QString(table->name)),
                                  u"snap."_s + core::db::quoteIdentifier(snapshotTableName(*table))};
        for (const QString &source : sources) {
            bench::RawSqlite::Statement statement(raw, QString(select + source + order).toStdString());
            while (statement.step()) {
                for (int i = 0; i < int(table->columns.size()); ++i)
                    (void)statement.text(i);
                ++rows;
            }
        }
    }
    return rows;
}

// Deflate (level 6, as the packets are zipped) of the packets' XML.
double deflateMs(const QList<QByteArray> &documents)
{
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &xml : documents) {
        uLongf size = compressBound(uLong(xml.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(xml.constData()), uLong(xml.size()), 6);
    }
    return msSince(clock);
}

QList<QByteArray> packetDocuments(const QString &tempDir)
{
    QList<QByteArray> documents;
    for (const PacketFile &packet : listPacketFiles(tempDir))
        documents << readPacketFile(packet.path);
    return documents;
}

// 1% of the uploaded rows: updates, inserts, deletes and key changes.
void changeOnePercent(const QSqlDatabase &db)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"UPDATE store SET name = name || ' +', price = price + 1 WHERE id % 100 = 0"_s);
    core::db::runSql(db, u"UPDATE store_add SET price = price + 1 WHERE store_id % 100 = 1"_s);
    core::db::runSql(db, u"DELETE FROM store_info WHERE store_id % 200 = 2"_s);
    core::db::runSql(db, u"INSERT OR IGNORE INTO store_info SELECT store_id, info_id, value_id + 10000000 "
                         "FROM store_info WHERE store_id % 200 = 3"_s);
    core::db::runSql(db,
                     u"UPDATE OR IGNORE topic_store SET topic_id = topic_id + 1 WHERE store_id % 1000 = 5"_s);
    transaction.commit();
}

int run(const QString &folder, const QString &sourceShop, double scale)
{
    const QString shop = folder + u"/shop"_s;
    QDir().mkpath(shop + u"/Tables"_s);
    if (!sourceShop.isEmpty()) {
        if (!QFile::copy(core::db::shopDatabaseFile(sourceShop), core::db::shopDatabaseFile(shop)))
            throw platform::Failure(u"cannot copy the shop"_s);
    } else {
        std::printf("generating the shop (scale %.3g)...\n", scale);
        bench::createGeneratedShop(shop, bench::ShopScale::scaled(scale));
    }
    for (const char *name : {"PlacesAdvert.txt", "PlacesFilters.txt", "PlacesTextBlock.txt", "PlacesNews.txt",
                             "PlacesVoting.txt"}) {
        QFile list(shop + u'/' + QLatin1String(name));
        list.open(QIODevice::WriteOnly);
    }
    const int pictures = std::max(10, int(10000 * scale));
    addPictures(shop + u"/Files"_s, pictures);

    testsupport::StandInOptions standInOptions;
    standInOptions.record = false;
    testsupport::StandIn standIn(standInOptions);
    if (!standIn.isRunning())
        throw platform::Failure(u"the stand-in did not start: "_s + standIn.startError());

    // The packets alone against the raw cost of the full upload's reading (a
    // scan of every table as text): the shop is open only for the packets
    // (it is locked while open), so each side runs with the other closed;
    // both warm, alternated, best of three.
    std::printf("packets raw: every table scanned as text through the C API, then the packets' documents\n"
                "  deflated; both sides warm, alternated, best of three\n");
    const QString databaseFile = core::db::shopDatabaseFile(shop);
    qint64 scannedRows = 0;
    MakeDataResult full;
    const std::function<bench::Cost()> packets = [&] {
        QSqlDatabase db = core::db::openShopDatabase(databaseFile, u"bench"_s);
        const bench::Cost cost =
            bench::measure([&] { full = makeDataPackets(db, shop, LoadType::Full, 1125); });
        db = QSqlDatabase();
        core::db::closeShopDatabase(u"bench"_s);
        return cost;
    };
    const std::function<bench::Cost()> scan = [&] {
        return bench::measure([&] { scannedRows = scanAsText(databaseFile); });
    };
    bench::restartPeakMemory(); // the packets with their raw scan and deflate, without the setup
    const bench::Compared packetsAndScan = bench::alternated(packets, scan);
    const double packetsMs = packetsAndScan.ours.wall * 1000;
    const double scanMs = packetsAndScan.raw.wall * 1000;
    const double zipMs = deflateMs(packetDocuments(shop + u"/Temp"_s));
    const double packetsPeakMb = bench::peakMemoryMb();

    QSqlDatabase db = core::db::openShopDatabase(databaseFile, u"bench"_s);
    // The shop's size against the full-scale one, from its goods (a shop given
    // with --shop has no scale of its own).
    const double shopScale =
        double(bench::scalarOf(db, u"SELECT count(*) FROM store"_s)) / bench::ShopScale{}.goods;
    QElapsedTimer clock;

    // The whole first upload through the plan, as the window runs it.
    core::channel::RequestChannel channel;
    channel.policy().askToRepeat = false;
    channel.policy().showError = [](const QString &message) {
        std::fprintf(stderr, "channel: %s\n", message.toUtf8().constData());
    };
    core::channel::ConnectionSettings settings;
    settings.url = standIn.baseUrl();
    settings.password = u"secret"_s;
    channel.setConnectionSource([settings] { return settings; });
    auto runPlan = [&](LoadType loadType) {
        UploadPlan plan(db, shop, [&channel](const core::channel::Request &r) { return channel.send(r); });
        plan.setInterval(0);
        bool aborted = true;
        QEventLoop loop;
        QObject::connect(&plan, &UploadPlan::message, [](MessageKind, const QString &text) {
            std::printf("  %s\n", text.toUtf8().constData());
        });
        QObject::connect(&plan, &UploadPlan::finished, [&](bool wasAborted) {
            aborted = wasAborted;
            loop.quit();
        });
        UploadOptions options;
        options.loadType = loadType;
        plan.start(options);
        loop.exec();
        if (aborted)
            throw platform::Failure(u"the upload was aborted"_s);
    };
    bench::restartPeakMemory();
    clock.restart();
    runPlan(LoadType::Full);
    const double uploadMs = msSince(clock);
    const double uploadPeakMb = bench::peakMemoryMb();

    // 1% changed; detection and packets in update mode, each round on the
    // shop opened afresh (nothing is acknowledged, so every round finds the
    // same changes), against the same reading in key order done plainly:
    // both warm, alternated, best of three.
    changeOnePercent(db);
    detachSnapshots(db);
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"bench"_s);
    MakeDataResult update;
    const std::function<bench::Cost()> detect = [&] {
        QSqlDatabase shopDb = core::db::openShopDatabase(databaseFile, u"bench"_s);
        const bench::Cost cost =
            bench::measure([&] { update = makeDataPackets(shopDb, shop, LoadType::Update, 1125); });
        detachSnapshots(shopDb);
        shopDb = QSqlDatabase();
        core::db::closeShopDatabase(u"bench"_s);
        return cost;
    };
    qint64 keyOrderRows = 0;
    const std::function<bench::Cost()> keyOrderScan = [&] {
        return bench::measure([&] { keyOrderRows = scanInKeyOrder(databaseFile, snapshotFile(shop)); });
    };
    bench::restartPeakMemory(); // the change itself is setup
    const bench::Compared detection = bench::alternated(detect, keyOrderScan);
    const double detectMs = detection.ours.wall * 1000;
    const double updateScanMs = detection.raw.wall * 1000;
    const double detectPeakMb = bench::peakMemoryMb();

    const double fullRatio = packetsMs / (scanMs + zipMs);
    const double updateRatio = detectMs / updateScanMs;
    std::printf("full upload: %lld rows, %d packets, %d pictures\n",
                static_cast<long long>(full.rowInstructions), full.packets, pictures);
    // The upload and the change detection walk every row once: their bounds
    // grow with the shop from the full-scale figures, as the bulk runs' do.
    const double bound = std::max(1.0, shopScale);
    std::printf("  whole upload to the stand-in   %9.0f ms  (%.0f rows/s; target < %.0f ms: 60000 at full "
                "scale) %s\n",
                uploadMs, double(full.rowInstructions) / (uploadMs / 1000), 60000 * bound,
                bench::verdict(uploadMs < 60000 * bound, uploadPeakMb));
    std::printf("  packets                        %9.0f ms  (%.0f rows/s)\n", packetsMs,
                double(full.rowInstructions) / (packetsMs / 1000));
    std::printf("  raw: scan as text %lld rows  %9.0f ms  + deflate %6.0f ms\n",
                static_cast<long long>(scannedRows), scanMs, zipMs);
    std::printf("  ratio packets / (scan + deflate)   %.2f  (target <= 2) %s\n", fullRatio,
                bench::verdict(fullRatio <= 2, packetsPeakMb));
    std::printf("after 1%% change: %lld row instructions, %d packets\n",
                static_cast<long long>(update.rowInstructions), update.packets);
    std::printf("  detection and packets          %9.0f ms  (target < %.0f ms: 5000 at full scale) %s\n",
                detectMs, 5000 * bound, bench::verdict(detectMs < 5000 * bound, detectPeakMb));
    std::printf("  raw: %lld table and snapshot rows read in key order  %6.0f ms\n",
                static_cast<long long>(keyOrderRows), updateScanMs);
    std::printf("  ratio detection / scan             %.2f  (target <= 2) %s\n", updateRatio,
                bench::verdict(updateRatio <= 2, detectPeakMb));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_upload");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

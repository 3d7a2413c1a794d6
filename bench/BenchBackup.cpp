// The local backup and restore benchmark: the large shop plus 20,000 files in
// "Files", backed up and restored as the program does it, against the raw cost
// of the same work measured in the same run:
//   backup:  libzip archiving the same files plus a copy of the database file;
//   restore: libzip extracting the same archive plus SQLite's quick_check of
//            its database.
// It also reports the longest time the progress stood still.
//
//   bench_backup [--scale F] [--files N]
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/maintenance/ShopBackup.h"
#include "core/maintenance/ShopRestore.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace core::maintenance;

namespace {

// Rounds of each side, alternated; the best of each counts.
constexpr int kRounds = 3;

double secondsSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Pictures and pages are already compressed or small: random bytes with a
// text-like head, 2 to 14 KB each.
void makeFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    std::mt19937_64 random(0x0540);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes("<html><body>page " + QByteArray::number(i) + "</body></html>");
        const int size = 2048 + int(random() % 12288);
        bytes.reserve(size);
        while (bytes.size() < size)
            bytes.append(char(random() & 0xff));
        QFile file(folder + u"/store%1.jpg"_s.arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw platform::Failure(u"cannot write "_s + file.fileName());
    }
}

// Measures the longest pause between progress changes.
struct Gauge
{
    QElapsedTimer clock;
    double lastChange = 0;
    double longestPause = 0;
    int changes = 0;
    void start()
    {
        clock.start();
        lastChange = 0;
        longestPause = 0;
        changes = 0;
    }
    void moved()
    {
        const double now = secondsSince(clock);
        longestPause = std::max(longestPause, now - lastChange);
        lastChange = now;
        ++changes;
    }
    void finish() { longestPause = std::max(longestPause, secondsSince(clock) - lastChange); }
};

double rawBackup(const QString &shop, const QStringList &names, const QString &archive,
                 const QString &scratch)
{
    QElapsedTimer clock;
    clock.start();
    const QString copy = scratch + u"/shop-copy.db"_s;
    QFile::remove(copy);
    if (!QFile::copy(core::db::shopDatabaseFile(shop), copy))
        throw platform::Failure(u"cannot copy the database"_s);
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        throw platform::Failure(u"cannot create the raw archive"_s);
    const auto add = [z](const QString &name, const QString &path) {
        zip_source_t *source = zip_source_file(z, QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    };
    for (const QString &name : names)
        add(name, shop + u'/' + name);
    add(u"Tables/shop.db"_s, copy);
    if (zip_close(z) < 0)
        throw platform::Failure(u"cannot write the raw archive"_s);
    return secondsSince(clock);
}

double rawRestore(const QString &archive, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z)
        throw platform::Failure(u"cannot open the archive"_s);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        const QString path = folder + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        zip_file_t *entry = zip_fopen_index(z, zip_uint64_t(i), 0);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        zip_int64_t n = 0;
        while ((n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            out.write(buffer.constData(), n);
        zip_fclose(entry);
    }
    zip_close(z);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder + u"/Tables/shop.db"_s).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    // The check reads the goods' code indexes, which are in the shop's
    // collation: without it SQLite stops at once and the raw side does less.
    core::db::registerNoCaseCollation(db);
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void *text, int, char **values, char **) {
            *static_cast<std::string *>(text) = values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    if (verdict != "ok")
        throw platform::Failure(u"the plain check found the restored shop unsound: "_s +
                                QString::fromStdString(verdict));
    return secondsSince(clock);
}

int run(const QString &work, double scale, int files)
{
    const QString shop = work + u"/shop"_s;
    std::printf("generating the shop (scale %.2f) and %d files...\n", scale, files);
    bench::createGeneratedShop(shop, bench::ShopScale::scaled(scale));
    makeFiles(shop + u"/Files"_s, files);
    for (const QString &name :
         {u"Shop.ini"_s, u"FormDesign.ini"_s, u"Templates/index.html"_s, u"Templates/Template1/descr.html"_s,
          u"FR/order.fr3"_s, u"XLReport/price.xlsx"_s}) {
        QDir().mkpath(QFileInfo(shop + u'/' + name).path());
        QFile file(shop + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(name == u"Shop.ini"_s ? "[System]\nStatus=Login\n" : "template");
    }
    const qint64 dbBytes = QFileInfo(core::db::shopDatabaseFile(shop)).size();
    std::printf("database %.1f MB\n", double(dbBytes) / 1e6);

    const QString connection = u"bench"_s;
    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), connection);

    // Each side runs three times, alternating, and the best run counts: the
    // disk's write-back of one run must not be charged to the next.
    const QString archive = work + u"/Local.zip"_s;
    const QStringList names = backupFileNames(shop, BackupKind::WithFiles);
    double backup = 1e9, rawB = 1e9, backupPause = 0;
    int backupSteps = 0;
    bench::restartPeakMemory(); // the shop's generation and its files are not the backup's
    for (int round = 0; round < kRounds; ++round) {
        ::sync();
        rawB = std::min(rawB, rawBackup(shop, names, work + u"/raw.zip"_s, work));
        ::sync();
        Gauge gauge;
        gauge.start();
        makeShopBackup(db, shop, archive, BackupKind::WithFiles, [&](qint64, qint64) {
            gauge.moved();
            return true;
        });
        gauge.finish();
        backup = std::min(backup, secondsSince(gauge.clock));
        backupPause = std::max(backupPause, gauge.longestPause);
        backupSteps = gauge.changes;
    }
    std::printf("backup:  %.2f s (%.1f MB archive), raw libzip + database copy %.2f s, ratio %.2f (target <= "
                "1.3) %s; "
                "longest pause of the gauge %.2f s over %d steps\n",
                backup, double(QFileInfo(archive).size()) / 1e6, rawB, backup / rawB,
                bench::verdict(backup <= 1.3 * rawB), backupPause, backupSteps);

    // Restore: staged beside the shop and swapped in, as the command does.
    db = QSqlDatabase();
    core::db::closeShopDatabase(connection);
    RestoreCheck check{QString::fromLatin1(vb::kVersionText), {}, {}};
    double restore = 1e9, staged = 0, removal = 0, rawR = 1e9, restorePause = 0, stagePause = 0;
    int restoreSteps = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString rawFolder = work + u"/raw-restore"_s;
        ::sync(); // each run starts with nothing of the one before still to be written
        rawR = std::min(rawR, rawRestore(archive, rawFolder));
        QDir(rawFolder).removeRecursively();
        ::sync();
        Gauge gauge;
        gauge.start();
        const QString staging = stageShopRestore(archive, shop, check, [&](qint64, qint64) {
            gauge.moved();
            return true;
        });
        const double stagedNow = secondsSince(gauge.clock);
        exchangeShopFolder(shop, staging);
        const double usable = secondsSince(gauge.clock);
        gauge.moved();
        stagePause = std::max(stagePause, gauge.longestPause);
        // The window removes the old shop's files in steps like these while
        // the restored shop is already open.
        while (!removeOldShopFolder(shop, 100))
            gauge.moved();
        gauge.finish();
        if (usable < restore) {
            restore = usable;
            staged = stagedNow;
            removal = secondsSince(gauge.clock) - usable;
        }
        restorePause = std::max(restorePause, gauge.longestPause);
        restoreSteps = gauge.changes;
    }
    std::printf(
        "restore: %.2f s until the restored shop is in place (unpacked and checked in %.2f s), "
        "raw libzip extraction + quick_check %.2f s, ratio %.2f (target <= 1.5) %s; the old shop's files "
        "then removed in steps in %.2f s; longest pause of the gauge %.2f s until the shop is in place, "
        "%.2f s in all, over %d steps\n",
        restore, staged, rawR, restore / rawR, bench::verdict(restore <= 1.5 * rawR), removal, stagePause,
        restorePause, restoreSteps);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    double scale = 1.0;
    int files = 20000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--scale"_s && i + 1 < args.size())
            scale = args[++i].toDouble();
        else if (args[i] == u"--files"_s && i + 1 < args.size())
            files = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: bench_backup [--scale F] [--files N]\n");
            return 2;
        }
    }
    QTemporaryDir work;
    if (!work.isValid() || scale <= 0 || files < 0) {
        std::fprintf(stderr, "bad arguments or no temporary folder\n");
        return 1;
    }
    try {
        return bench::finishWithVerdicts(run(work.path(), scale, files));
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

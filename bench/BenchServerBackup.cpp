// The server database backup and restore against the storefront stand-in on
// loopback: 1,000,000 rows in four of the backed-up tables, read into the
// backup file and then sent back. The backup is set against curl fetching the
// same chunks plus a pugixml parse of them, then libzip deflating the same
// document and reading it back (the backup's own check); the restore against libzip reading
// the file's document, pugixml parsing it and curl posting the very request
// bodies the restore sent: each the same work done plainly, in the same run. Resident memory is printed
// before and after: both directions hold one chunk, so it stays flat.
//
//   bench_server_backup [--scale F]
//
// --scale F   the rows relative to 1,000,000; default 1
//
// Targets: the backup and the restore each under 30 s at full scale (a batch
// over every row: the bound grows with the rows, 120 s at --scale 4) and at
// most twice their plain work. Beside each figure: the
// processor seconds of this process and of the stand-in, so that a run where
// the stand-in's share dominates shows it.
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "core/channel/ChannelRequest.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"
#include "publishing/server/ServerBackup.h"
#include "tests/storefront/client/StandIn.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace publishing::server;

namespace {

// curl running every request of its config file; false when it failed or did
// not end within ten minutes.
bool runCurl(const QString &curl, const QString &configPath)
{
    QProcess process;
    process.start(curl, {u"-s"_s, u"-K"_s, configPath});
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

double secondsSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// VmRSS of this process in MB.
double residentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Processor seconds (user and system) of this process's children: the stand-in.
double childrenCpuSeconds()
{
    double ticks = 0;
    QFile children(u"/proc/self/task/%1/children"_s.arg(::getpid()));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &pid : children.readAll().simplified().split(' ')) {
        QFile stat(u"/proc/"_s + QString::fromLatin1(pid) + u"/stat"_s);
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
            continue;
        // Fields 14 and 15 (utime, stime) follow the name in parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// One control request replaces the table with `rows` rows (values go as JSON
// strings, as the seed reads them): integral columns
// take the row number (keys stay unique), the others a short text.
void seed(const testsupport::StandIn &standIn, const QString &table, qint64 rows)
{
    const core::db::TableDef *def = core::db::findShopTable(table);
    if (!def)
        throw platform::Failure(u"no table "_s + table);
    QByteArray body = "{\"tables\":{\"" + table.toUtf8() + "\":{\"columns\":[";
    for (std::size_t c = 0; c < def->columns.size(); ++c)
        body +=
            (c ? ",\"" : "\"") + QByteArray(def->columns[c].name.data(), def->columns[c].name.size()) + '"';
    body += "],\"rows\":[";
    for (qint64 i = 1; i <= rows; ++i) {
        body += i > 1 ? ",[" : "[";
        for (std::size_t c = 0; c < def->columns.size(); ++c) {
            const QByteArray n = QByteArray::number(i);
            body += (c ? "," : "") + QByteArray(def->columns[c].isIntegral() ? "\"" : "\"value ") + n + '"';
        }
        body += ']';
    }
    body += "]}}}";
    const QByteArray reply = standIn.control("POST", "store/seed", body);
    if (reply != "OK")
        throw platform::Failure(u"the stand-in refused the seed of "_s + table + u": "_s +
                                QString::fromUtf8(reply));
}

// curl fetching the chunks the backup read, then pugixml parsing each reply.
double curlAndParse(const QString &url, const QString &folder,
                    const QList<std::pair<QString, qint64>> &tables, int chunk)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty())
        return -1;
    QFile config(folder + u"/chunks.curl"_s);
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    QTextStream out(&config);
    int files = 0;
    for (const auto &[table, rows] : tables) {
        for (qint64 first = 1; first <= rows; first += chunk) {
            if (files)
                out << "next\n";
            out << "url = \"" << url << "\"\nform = \"code=secret\"\nform = \"command=GET_TABLE_DATA\"\n"
                << "form-string = \"values=" << table << ";*;" << first << ';' << chunk << "\"\n"
                << "output = \"" << folder << "/chunk" << files++ << "\"\n";
        }
    }
    out.flush();
    config.close();
    QElapsedTimer clock;
    clock.start();
    if (!runCurl(curl, config.fileName()))
        return -1;
    for (int i = 0; i < files; ++i) {
        QFile file(folder + u"/chunk"_s + QString::number(i));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        QByteArray reply = file.readAll();
        const qsizetype xml = reply.indexOf('<');
        pugi::xml_document doc;
        if (xml < 0 || !doc.load_buffer(reply.constData() + xml, std::size_t(reply.size() - xml)))
            return -1;
        file.remove();
    }
    return secondsSince(clock);
}

// The backup's document as the archive holds it (the plain forms read it).
QByteArray archivedDocument(const QString &zipPath)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray xml;
    zip_stat_t stat;
    if (zip_stat(z, "Data.xml", 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *entry = zip_fopen(z, "Data.xml", 0)) {
            xml.resize(qsizetype(stat.size));
            if (zip_fread(entry, xml.data(), stat.size) != zip_int64_t(stat.size))
                xml.clear();
            zip_fclose(entry);
        }
    }
    zip_close(z);
    return xml;
}

// The restore's plain form, first half: libzip reads the archive's one
// document and pugixml parses it (what checking the file needs). False when
// either fails.
bool unzipAndParse(const QString &zipPath)
{
    const QByteArray xml = archivedDocument(zipPath);
    pugi::xml_document doc;
    return !xml.isEmpty() && doc.load_buffer(xml.constData(), std::size_t(xml.size()));
}

// The backup's plain form, second half: the document written to a file,
// deflated into an archive by libzip at zlib's normal level, then read back
// and parsed (the backup checks its archive with the restore's reader before
// it keeps it). Seconds, or -1 when any step fails.
double writeZipAndCheck(const QByteArray &document, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    const QString xmlPath = folder + u"/plain-Data.xml"_s;
    const QString zipPath = folder + u"/plain-backup.zip"_s;
    {
        QFile xml(xmlPath);
        if (!xml.open(QIODevice::WriteOnly) || xml.write(document) != document.size())
            return -1;
    }
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return -1;
    zip_source_t *source = zip_source_file(z, QFile::encodeName(xmlPath).constData(), 0, -1);
    const zip_int64_t index = source ? zip_file_add(z, "Data.xml", source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        zip_discard(z);
        return -1;
    }
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    if (zip_close(z) != 0) {
        zip_discard(z);
        return -1;
    }
    const bool read = unzipAndParse(zipPath);
    const double seconds = secondsSince(clock);
    QFile::remove(xmlPath);
    QFile::remove(zipPath);
    return read ? seconds : -1;
}

// The restore's plain form, second half: curl posting the given request
// bodies one after another on one connection. Seconds, or -1 without curl or
// on a failure.
double curlPost(const QString &folder, const QList<std::pair<QString, core::channel::MultipartBody>> &posts)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty())
        return -1;
    QFile config(folder + u"/posts.curl"_s);
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    QTextStream out(&config);
    for (qsizetype i = 0; i < posts.size(); ++i) {
        const QString bodyPath = folder + u"/post"_s + QString::number(i);
        QFile body(bodyPath);
        if (!body.open(QIODevice::WriteOnly) || body.write(posts[i].second.toBytes()) < 0)
            return -1;
        if (i)
            out << "next\n";
        out << "url = \"" << posts[i].first
            << "\"\nheader = \"Content-Type: " << QString::fromLatin1(posts[i].second.contentType())
            << "\"\ndata-binary = \"@" << bodyPath << "\"\noutput = \"/dev/null\"\n";
    }
    out.flush();
    config.close();
    QElapsedTimer clock;
    clock.start();
    if (!runCurl(curl, config.fileName()))
        return -1;
    const double seconds = secondsSince(clock);
    for (qsizetype i = 0; i < posts.size(); ++i)
        QFile::remove(folder + u"/post"_s + QString::number(i));
    return seconds;
}

int run(const QString &folder, double scale)
{
    const qint64 total = std::max<qint64>(4, qint64(1000000 * scale));
    testsupport::StandInOptions options;
    options.record = false;
    testsupport::StandIn standIn(options);
    if (!standIn.isRunning())
        throw platform::Failure(u"the stand-in did not start: "_s + standIn.startError());
    const QStringList tables{u"archive_order"_s, u"archive_basket"_s, u"client"_s, u"client_field_value"_s};
    QList<std::pair<QString, qint64>> seeded;
    std::printf("seeding %lld rows...\n", static_cast<long long>(total));
    for (const QString &table : tables) {
        seeded.append({table, total / 4});
        seed(standIn, table, total / 4);
    }

    core::channel::RequestChannel channel;
    channel.policy().askToRepeat = false;
    channel.policy().showError = [](const QString &message) {
        std::fprintf(stderr, "channel: %s\n", message.toUtf8().constData());
    };
    core::channel::ConnectionSettings settings;
    settings.url = standIn.baseUrl();
    settings.password = u"secret"_s;
    channel.setConnectionSource([settings] { return settings; });
    const core::channel::SendRequest send = [&channel](const core::channel::Request &r) {
        return channel.send(r);
    };
    const QString version = QString::fromLatin1(vb::kVersionText);
    const std::vector<bool> all(backupGroups().size(), true);

    const double rssBefore = residentMb();
    double ourCpu = bench::cpuSeconds();
    double standInCpu = childrenCpuSeconds();
    const auto cpuSplit = [&] {
        const double ours = bench::cpuSeconds() - ourCpu, theirs = childrenCpuSeconds() - standInCpu;
        ourCpu += ours;
        standInCpu += theirs;
        return std::pair{ours, theirs};
    };
    // Each step's own peak memory: the seeding above is the benchmark's, not the program's.
    bench::restartPeakMemory();
    QElapsedTimer clock;
    clock.start();
    ServerBackup backup(send, kDefaultChunkRows);
    TableSizes sizes;
    if (!backup.run(all, sizes, version))
        throw platform::Failure(u"the backup failed"_s);
    const QString zip = folder + u"/backup.zip"_s;
    backup.writeArchive(zip);
    const double backupS = secondsSince(clock);
    const auto backupCpu = cpuSplit();
    const double rssBackup = residentMb();
    const double backupPeakMb = bench::peakMemoryMb();

    bench::restartPeakMemory();
    clock.restart();
    double readS = 0;
    {
        BackupFile file(zip, version);
        readS = secondsSince(clock);
        if (!file.restore(send, all, version))
            throw platform::Failure(u"the restore failed"_s);
    }
    const double restoreS = secondsSince(clock);
    const auto restoreCpu = cpuSplit();
    const double rssRestore = residentMb();
    const double restorePeakMb = bench::peakMemoryMb();

    // The restore's requests, to be sent again plainly: kept by a second
    // restore outside the clock, since keeping them all would weigh on the
    // timed one's memory, which holds one part at a time.
    QList<core::channel::Request> restoreRequests;
    const core::channel::SendRequest recordAndSend = [&](const core::channel::Request &r) {
        restoreRequests.append(r);
        return channel.send(r);
    };
    if (!BackupFile(zip, version).restore(recordAndSend, all, version))
        throw platform::Failure(u"the second restore failed"_s);
    cpuSplit(); // the second restore's processor time is no one's figure

    qint64 rowsRead = 0;
    for (const auto &size : sizes)
        rowsRead += size.rows;
    const double fetchS =
        curlAndParse(standIn.baseUrl() + kBackupScript.toString(), folder, seeded, kDefaultChunkRows);
    const double zipS = writeZipAndCheck(archivedDocument(zip), folder);
    const double baseS = fetchS >= 0 && zipS >= 0 ? fetchS + zipS : -1;
    QList<std::pair<QString, core::channel::MultipartBody>> posts;
    for (const core::channel::Request &r : std::as_const(restoreRequests))
        posts.append({standIn.baseUrl() + r.scriptPath,
                      core::channel::buildRequestBody(r.fields, settings, channel.policy())});
    restoreRequests.clear();
    double restoreBaseS = -1;
    {
        QElapsedTimer plain;
        plain.start();
        if (!unzipAndParse(zip))
            throw platform::Failure(u"libzip and pugixml could not read the backup file"_s);
        const double unzipS = secondsSince(plain);
        const double postS = curlPost(folder, posts);
        if (postS >= 0)
            restoreBaseS = unzipS + postS;
    }

    std::printf("rows %lld (read %lld), backup file %.1f MB\n", static_cast<long long>(total),
                static_cast<long long>(rowsRead), double(QFile(zip).size()) / 1e6);
    const double bound = 30 * std::max(1.0, scale);
    auto report = [&](const char *what, double s, std::pair<double, double> cpu, const char *plain,
                      double plainS, double peakMb) {
        std::printf("%-8s %7.2f s   target < %.0f s %s\n", what, s, bound, bench::verdict(s < bound, peakMb));
        if (plainS > 0)
            std::printf("%-8s %7.2f s   %s %7.2f s   ratio %.2f   target <= 2 %s\n", what, s, plain, plainS,
                        s / plainS, bench::verdict(s <= 2 * plainS, peakMb));
        else
            std::printf("%-8s curl not available or failed: no ratio   target <= 2 %s\n", what,
                        bench::verdict(false, peakMb));
        std::printf("         processor: ours %.2f s, the stand-in's %.2f s\n", cpu.first, cpu.second);
    };
    std::printf("backup's plain form: curl fetching the same chunks, pugixml parsing each reply, then libzip "
                "deflating the same document and reading it back for a parse\n");
    report("backup", backupS, backupCpu, "curl+parse+zip", baseS, backupPeakMb);
    std::printf(
        "restore's plain form: libzip reading the document, pugixml parsing it, curl posting the same "
        "%lld request bodies\n",
        qint64(posts.size()));
    report("restore", restoreS, restoreCpu, "unzip+parse+curl", restoreBaseS, restorePeakMb);
    std::printf("         of the restore, reading and checking the file %.2f s\n", readS);
    std::printf("resident memory: before %.1f MB, after backup %.1f MB, after restore %.1f MB\n", rssBefore,
                rssBackup, rssRestore);
    std::printf("rows read by the backup: %lld of %lld %s\n", static_cast<long long>(rowsRead),
                static_cast<long long>(total), bench::verdict(rowsRead == total, backupPeakMb));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_server_backup");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder([&](const QString &folder) { return run(folder, options->scale); });
}

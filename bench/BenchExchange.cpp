// The catalogue exports on the large shop: 20,000 goods with an extended
// description, 10,000 goods pictures (a tenth of them made from shared source
// pictures with a frame). Timed: the KX5 export of the catalogue's top section
// (every goods, a million characteristic values) with source pictures, and the
// KX6 export of the whole catalogue, each with the orphan cleanup it runs
// first. Each is compared with the raw cost of the same work in the same run:
// the same rows read by statements of its own and written by hand as a
// document encoded the same way, and the same files copied. Beside each
// export stands its own rise in memory: the peak while it ran above what was
// resident when it began, which must stay under a bound that does not grow
// with the shop (the exports write the file as they read it).
//
//   bench_exchange [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; the
//             described goods and the pictures scale with it; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/BenchKx5Import.h"
#include "bench/DescriptionSeed.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "bench/exchange/BenchPadded.h"
#include "bench/exchange/BenchTsv.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Export.h"
#include "exchange/kx6/Kx6Export.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include <malloc.h>

using namespace Qt::StringLiterals;
using bench::Cost;
using bench::measure;

namespace {

constexpr int kDescribed = 20000;
constexpr int kPictures = 10000;

// Holds when both the wall-clock and the processor-time ratio do.
void report(const char *what, qint64 goods, const Cost &ours, const Cost &raw, double stepPeakMb)
{
    const double wall = ours.wall / raw.wall;
    const double cpu = ours.cpu / raw.cpu;
    std::printf(
        "%-40s %7lld goods %7.2f s %8.0f goods/s | wall ratio %.2f, processor time %6.2f s, raw %5.2f s: "
        "ratio %.2f (target 3: %s)\n",
        what, static_cast<long long>(goods), ours.wall, double(goods) / ours.wall, wall, ours.cpu, raw.cpu,
        cpu, bench::verdict(wall <= 3 && cpu <= 3, stepPeakMb));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw platform::Failure(u"cannot write "_s + path);
}

// Goods pictures for the first goods; every tenth was made from one of a few
// hundred source pictures, with a frame.
void addPictures(const QSqlDatabase &db, const QString &shopDir, const QString &sourceDir, int count)
{
    QDir().mkpath(shopDir + u"/Files"_s);
    QDir().mkpath(sourceDir);
    QByteArray bytes(2048, 'x');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    writeBytes(sourceDir + u"/frame.png"_s, bytes);
    core::db::Transaction transaction(db);
    QSqlQuery insert = core::db::prepare(
        db,
        u"INSERT OR REPLACE INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, "
        u"icon_x, icon_y, icon_w, icon_h, pos_center, border_url, color_trans, color_back, border_width) "
        u"VALUES (?, 'store', ?, ?, 0, 0, 400, 300, 0, 0, 120, 90, 1, ?, 0, 16777215, 2)"_s);
    QSqlQuery ids = core::db::runSql(db, u"SELECT id FROM store ORDER BY id LIMIT ?"_s, {count});
    int n = 0;
    while (ids.next()) {
        const qint64 id = ids.value(0).toLongLong();
        writeBytes(shopDir + u"/Files/store%1.jpg"_s.arg(id), bytes);
        if (n % 10 == 0) {
            const QString source = sourceDir + u"/source%1.jpg"_s.arg(n % 300);
            if (!QFile::exists(source))
                writeBytes(source, bytes);
            insert.addBindValue(u"store%1"_s.arg(id));
            insert.addBindValue(id);
            insert.addBindValue(source);
            insert.addBindValue(QString(sourceDir + u"/frame.png"_s));
            core::db::execPrepared(insert);
        }
        ++n;
    }
    transaction.commit();
}

// The files an export copied (its picture folder), listed outside the timing.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(found.next());
    return files;
}

void rawCopies(const QStringList &files, const QString &target)
{
    QDir().mkpath(target);
    int n = 0;
    for (const QString &file : files) {
        if (!QFile::copy(file, target + u"/%1.jpg"_s.arg(++n)))
            throw platform::Failure(u"cannot copy "_s + file);
    }
}

// The bound on an export's own rise in memory, whatever the shop's size. Most
// of it is SQLite's: the shop connection's page cache, which an export reading
// a shop larger than that fills up to its 64 MiB (67 MB, set when the shop is
// opened), and the lists of goods ids its statements build, each held in a
// cache of its own of 2 MB and spilled to a temporary file beyond (some 14 MB
// in all). The export's own working set is a few MB: one goods and its rows,
// the writer's pieces of 64 KB, the section tree and the picture records it
// looks up. A whole document held in memory would pass the bound at a few
// thousand goods.
constexpr double kExportRiseMb = 96;

// An export's own rise: its peak less what was resident when it began, and
// the part of it that SQLite's memory (mostly the page cache) took.
struct Rise
{
    double before = 0, peak = 0, sqliteMb = 0;
    double mb() const { return peak - before; }
};

Rise riseOf(const std::function<void()> &work)
{
    // The heap the steps before left free is handed back first: an export
    // that reused it would otherwise rise by nothing, whatever it held.
    malloc_trim(0);
    Rise rise;
    rise.before = bench::residentMemoryMb();
    const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    bench::restartPeakMemory();
    work();
    rise.peak = bench::peakMemoryMb();
    rise.sqliteMb = double(sqlite3_memory_highwater(0) - sqliteBefore) / 1e6;
    return rise;
}

void reportRise(const char *what, const Rise &rise, const QString &file)
{
    std::printf("%-40s %7.1f MB file, peak +%6.1f MB over %4.0f MB, SQLite +%5.1f MB (target %.0f MB at any "
                "scale: %s)\n",
                what, double(QFileInfo(file).size()) / 1e6, rise.mb(), rise.before, rise.sqliteMb,
                kExportRiseMb, bench::verdict(rise.mb() <= kExportRiseMb, rise.peak));
}

void appendEscaped(QByteArray &xml, const char *text, int size)
{
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        case '\r':
            xml += "&#13;";
            break;
        case '\n':
            xml += "&#10;";
            break;
        case '\t':
            xml += "&#9;";
            break;
        default:
            xml += c;
        }
    }
}

// An export's document written by hand over its own statements: every row
// of each statement becomes an element whose attributes are its columns, and
// the document is encoded in Windows-1251 and written, as the program's own
// file is.
void handWrittenDocument(const QSqlDatabase &db, const QList<std::pair<QByteArray, QString>> &statements,
                         const QString &file)
{
    sqlite3 *h = core::db::sqliteHandle(db);
    QByteArray xml = "<KX5 version=\"2.1\"><GoodsList>";
    for (const auto &[tag, sql] : statements) {
        core::db::RawStatement rows(h, sql);
        const int columns = sqlite3_column_count(rows.get());
        while (rows.next()) {
            xml += '<';
            xml += tag;
            for (int c = 0; c < columns; ++c) {
                xml += ' ';
                xml += sqlite3_column_name(rows.get(), c);
                xml += "=\"";
                appendEscaped(xml, reinterpret_cast<const char *>(sqlite3_column_text(rows.get(), c)),
                              sqlite3_column_bytes(rows.get(), c));
                xml += '"';
            }
            xml += "/>";
        }
    }
    xml += "</GoodsList></KX5>";
    writeBytes(file, platform::Win1251::encode(QString::fromUtf8(xml)));
}

// The statements of the hand-written references: the rows each export reads.
QList<std::pair<QByteArray, QString>> kx5Statements(const QString &goodsFilter)
{
    return {
        {"Info",
         u"SELECT id, tindex, name, descr, in_main, in_preview, in_family, isfolder FROM info ORDER BY absindex"_s},
        {"Value", u"SELECT info_id, id, name FROM info_value ORDER BY info_id, pos"_s},
        {"Topic", u"SELECT * FROM topic ORDER BY absindex"_s},
        {"Icon", u"SELECT * FROM icons"_s},
        {"Goods", u"SELECT * FROM store WHERE id "_s + goodsFilter + u" ORDER BY id"_s},
        {"Trait", u"SELECT store_id, info_id, value_id FROM store_info WHERE store_id "_s + goodsFilter +
                      u" ORDER BY store_id, info_id, value_id"_s},
        {"Place", u"SELECT store_id, topic_id, pos FROM topic_store WHERE store_id "_s + goodsFilter +
                      u" ORDER BY store_id, topic_id"_s},
        {"Set", u"SELECT base_store_id, inc_store_id, how FROM store_comp WHERE base_store_id "_s +
                    goodsFilter + u" ORDER BY base_store_id, pos"_s},
        {"Appendix", u"SELECT id, xml_data FROM store_apendix WHERE id "_s + goodsFilter + u" ORDER BY id"_s},
        {"Currency", u"SELECT id, name, multiplex, division FROM currency ORDER BY pos"_s},
        {"Provider", u"SELECT id, name, manager, email, phone FROM provider ORDER BY pos"_s},
    };
}

QList<std::pair<QByteArray, QString>> kx6Statements(const QString &goodsFilter)
{
    return {
        {"Info",
         u"SELECT id, tindex, name, descr, in_main, in_preview, isfolder FROM info ORDER BY absindex"_s},
        {"Value", u"SELECT info_id, id, name FROM info_value ORDER BY info_id, pos"_s},
        {"Topic",
         u"SELECT id, tindex, name, full_descr, link, title, descr, keywords, link_title, seo_psu, in_xml "
         u"FROM topic ORDER BY absindex"_s},
        {"Goods",
         u"SELECT id, name, code, descr, price, price_curr_id, disc_price, dprice_curr_id, prov_price, "
         u"pprice_curr_id, provider_id, meas, step_order, min_order, how, seo_title, seo_descr, "
         u"seo_keywords, seo_link, seo_alt, seo_psu, in_xml FROM store WHERE id "_s +
             goodsFilter + u" ORDER BY id"_s},
        {"Trait", u"SELECT store_id, info_id, value_id FROM store_info WHERE store_id "_s + goodsFilter +
                      u" ORDER BY store_id, info_id, value_id"_s},
        {"Place", u"SELECT store_id, topic_id, pos FROM topic_store WHERE store_id "_s + goodsFilter +
                      u" ORDER BY store_id, topic_id"_s},
        {"Appendix", u"SELECT id, xml_data FROM store_apendix WHERE id "_s + goodsFilter + u" ORDER BY id"_s},
        {"Currency", u"SELECT id, name, multiplex, division FROM currency ORDER BY pos"_s},
        {"Provider", u"SELECT id, name FROM provider ORDER BY pos"_s},
    };
}

int run(const QString &workDir, const QString &givenShop, double scale)
{
    const QString shop = workDir + u"/shop"_s;
    if (givenShop.isEmpty()) {
        std::printf("Generating the shop (scale %.3g)...\n", scale);
        const bench::GeneratedShop generated =
            bench::createGeneratedShop(shop, bench::ShopScale::scaled(scale));
        std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    } else {
        QDir().mkpath(shop + u"/Tables"_s);
        if (!QFile::copy(core::db::shopDatabaseFile(givenShop), core::db::shopDatabaseFile(shop)))
            throw platform::Failure(u"cannot copy the shop"_s);
    }
    const QString connection = u"exchange"_s;
    const auto withShop = [&](const std::function<void(const QSqlDatabase &)> &work) {
        {
            QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), connection);
            work(db);
        }
        core::db::closeShopDatabase(connection);
    };
    // The goods the exports write: those placed in a section.
    const QString inTopSql =
        u"IN (SELECT store_id FROM topic_store WHERE topic_id IN (SELECT id FROM topic))"_s;
    qint64 topSection = 0;
    qint64 goods = 0;
    withShop([&](const QSqlDatabase &db) {
        bench::seedDescriptions(db, shop, platform::Paths::dataDir(), std::max(1, int(kDescribed * scale)));
        addPictures(db, shop, workDir + u"/sources"_s, std::max(10, int(kPictures * scale)));
        QSqlQuery first =
            core::db::runSql(db, u"SELECT id FROM topic WHERE tlevel = 0 ORDER BY absindex LIMIT 1"_s);
        if (first.next())
            topSection = first.value(0).toLongLong();
        goods = bench::scalarOf(db, u"SELECT COUNT(*) FROM store WHERE id "_s + inTopSql);
    });
    const QDateTime now = QDateTime::currentDateTime();
    const QString title = u"Korvex Shop v5.4.0.1"_s;

    // KX5: the top section with source pictures.
    const QString kx5File = workDir + u"/kx5/goods.xml"_s;
    Cost ours;
    Rise rise;
    withShop([&](const QSqlDatabase &db) {
        exchange::kx5::BranchExport request{.db = db,
                                            .shopFolder = shop,
                                            .topicId = topSection,
                                            .file = kx5File,
                                            .withSources = true,
                                            .versionTitle = title,
                                            .now = now};
        QDir().mkpath(workDir + u"/kx5"_s);
        rise = riseOf([&] { ours = measure([&] { exchange::kx5::exportBranch(request, {}); }); });
    });
    Cost raw;
    withShop([&](const QSqlDatabase &db) {
        // The files to copy are the ones the export copied, listed outside
        // the timing; the document is written by hand over its own statements.
        const QStringList files = filesUnder(exchange::pictureFolderOf(kx5File));
        const Cost write =
            measure([&] { handWrittenDocument(db, kx5Statements(inTopSql), workDir + u"/raw-kx5.xml"_s); });
        const Cost copy = measure([&] { rawCopies(files, workDir + u"/raw-kx5-files"_s); });
        std::printf("  KX5: %lld files; reading and writing by hand %.2f s, copying %.2f s\n",
                    static_cast<long long>(files.size()), write.wall, copy.wall);
        raw = {write.wall + copy.wall, write.cpu + copy.cpu};
    });
    report("KX5 export of the top section", goods, ours, raw, rise.peak);
    reportRise("KX5 export: its own rise in memory", rise, kx5File);
    bench::benchKx5Import(workDir, kx5File);

    // KX6: the whole catalogue.
    const QString kx6File = workDir + u"/kx6/all.xml"_s;
    withShop([&](const QSqlDatabase &db) {
        exchange::kx6::CatalogueExport request{
            .db = db, .shopFolder = shop, .file = kx6File, .versionTitle = title, .now = now};
        QDir().mkpath(workDir + u"/kx6"_s);
        rise = riseOf([&] { ours = measure([&] { exchange::kx6::exportCatalogue(request, {}); }); });
    });
    withShop([&](const QSqlDatabase &db) {
        const QStringList files = filesUnder(exchange::pictureFolderOf(kx6File));
        const Cost write =
            measure([&] { handWrittenDocument(db, kx6Statements(inTopSql), workDir + u"/raw-kx6.xml"_s); });
        const Cost copy = measure([&] { rawCopies(files, workDir + u"/raw-kx6-files"_s); });
        std::printf("  KX6: %lld files; reading and writing by hand %.2f s, copying %.2f s\n",
                    static_cast<long long>(files.size()), write.wall, copy.wall);
        raw = {write.wall + copy.wall, write.cpu + copy.cpu};
    });
    report("KX6 export of the catalogue", goods, ours, raw, rise.peak);
    reportRise("KX6 export: its own rise in memory", rise, kx6File);
    bench::benchTsv(workDir, shop);
    bench::benchPaddedMemory(workDir, kx5File, workDir + u"/tsv-update.txt"_s);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peak") == 0) {
        QCoreApplication child(argc, argv);
        return bench::peakOfReading(child.arguments().mid(2));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_exchange");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

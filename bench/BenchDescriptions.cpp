// The descriptions benchmark: 20,000 goods of the large shop get an extended
// description (2-6 pictures, some enlarged, 1-3 KB of text). Timed: the bulk
// modification re-rendering all of them with one font option (documents
// changed in one transaction, pages written after the commit), and the batch
// description maker over them (texts from files, no pictures formed). Each is
// compared with the raw cost of the same work in the same run: an SQLite scan of
// the documents, a pugixml parse of each, and writing as many files of the
// same bytes.
//
//   bench_descriptions [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; the
//             number of described goods scales with it; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/DescriptionSeed.h"
#include "bench/RawSqlite.h"
#include "bench/ShopGenerator.h"
#include "catalog/descriptions/BulkDescriptions.h"
#include "catalog/descriptions/DescrMaker.h"
#include "catalog/descriptions/DescrPage.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <pugixml.hpp>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;
using bench::Cost;
using bench::measure;
namespace descr = catalog::descriptions;

namespace {

constexpr int kDescribed = 20000;

class QuietLog : public descr::MakerLog
{
public:
    void clear() override {}
    void add(const QString &) override { ++lines; }
    qint64 lines = 0;
};

// The raw cost: scan the documents, parse each, write a page file of its bytes.
void rawWork(const QString &shopDir, const QString &outDir)
{
    QDir().mkpath(outDir);
    bench::RawSqlite raw(core::db::shopDatabaseFile(shopDir));
    bench::RawSqlite::Statement scan(raw, "SELECT id, xml_data FROM store_apendix");
    int parsed = 0;
    while (scan.step()) {
        const std::string id = scan.text(0);
        const std::string xml = scan.text(1);
        pugi::xml_document doc;
        if (doc.load_buffer(xml.data(), xml.size()))
            ++parsed;
        QFile file(outDir + u"/apendix"_s + QString::fromStdString(id) + u".htm"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), qint64(xml.size())) < 0)
            throw platform::Failure(u"cannot write a raw page"_s);
    }
    if (parsed == 0)
        throw platform::Failure(u"no document parsed"_s);
}

void report(const char *what, int goods, const Cost &ours, const Cost &raw)
{
    std::printf("%-44s %6d goods %7.2f s %8.0f goods/s | processor time %6.2f s, raw %5.2f s: ratio %.2f "
                "(target 3)\n",
                what, goods, ours.wall, goods / ours.wall, ours.cpu, raw.cpu, ours.cpu / raw.cpu);
}

int run(const QString &workDir, const QString &givenShop, double scale)
{
    QString shop = workDir + u"/shop"_s;
    if (givenShop.isEmpty()) {
        std::printf("Generating the shop (scale %.3g)...\n", scale);
        const bench::GeneratedShop generated = bench::createGeneratedShop(shop, bench::ShopScale::scaled(scale));
        std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    } else {
        QDir().mkpath(shop + u"/Tables"_s);
        if (!QFile::copy(core::db::shopDatabaseFile(givenShop), core::db::shopDatabaseFile(shop)))
            throw platform::Failure(u"cannot copy the shop"_s);
    }
    const int count = std::max(1, int(kDescribed * scale));
    const QString connection = u"descr"_s;
    const QString texts = workDir + u"/texts"_s;
    QList<std::pair<qint64, QString>> goods; // id, name
    bench::SeededDescriptions seeded;
    // The shop is opened with an exclusive lock: each step opens it and closes
    // it again, so the raw side can read the same file in between.
    const auto withShop = [&](const std::function<void(const QSqlDatabase &)> &work) {
        {
            QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), connection);
            work(db);
        }
        core::db::closeShopDatabase(connection);
    };
    withShop([&](const QSqlDatabase &db) {
        seeded = bench::seedDescriptions(db, shop, platform::Paths::dataDir(), count);
        QSqlQuery q = core::db::runSql(
            db, u"SELECT id, name, code FROM store WHERE id IN (SELECT id FROM store_apendix) ORDER BY id"_s);
        QDir().mkpath(texts);
        while (q.next()) {
            goods.append({q.value(0).toLongLong(), q.value(1).toString()});
            const QString article = q.value(2).toString();
            if (descr::isPlainFileName(article)) {
                QFile f(texts + u'/' + article + u".htm"_s);
                if (f.open(QIODevice::WriteOnly))
                    f.write(platform::Win1251::encode(u"<p>Описание товара "_s + article + u" из файла.</p>"_s));
            }
        }
    });
    std::printf("  %lld goods described\n", static_cast<long long>(goods.size()));

    // The bulk modification's re-render: one font option for every described goods.
    Cost raw = measure([&] { rawWork(shop, workDir + u"/raw1"_s); });
    Cost ours;
    // The program works on the open shop: opening it is not part of the cost.
    withShop([&](const QSqlDatabase &db) { ours = measure([&] {
        descr::BulkDescriptionOptions options;
        options.setFontTitle = true;
        options.fontTitle = u"Verdana"_s;
        options.sizeTitle = u"5"_s;
        core::StringListLog failures;
        descr::BulkDescriptionStep step(db, shop, options, &failures);
        {
            core::db::Transaction transaction(db);
            for (const auto &[id, name] : goods) {
                QString descrText;
                step.apply(id, name, descrText);
            }
            transaction.commit();
        }
        step.writePages();
        if (!failures.lines().isEmpty())
            std::printf("  %lld goods failed, first: %s\n", static_cast<long long>(failures.lines().size()),
                        failures.lines().constFirst().toUtf8().constData());
    }); });
    report("bulk modification re-render (one font)", int(goods.size()), ours, raw);

    // The batch maker over the same goods: texts from files, no pictures.
    raw = measure([&] { rawWork(shop, workDir + u"/raw2"_s); });
    descr::MakerResult made;
    withShop([&](const QSqlDatabase &db) { ours = measure([&] {
        descr::DescrMakerSettings s;
        s.onlyTopicId = seeded.sectionId;
        s.textFromFiles = true;
        s.textFolder = texts;
        s.formPictures = false;
        s.layout.templateType = 2;
        s.display = {u"0"_s, u"0"_s, u"500"_s, u"400"_s};
        QuietLog log;
        made = descr::runDescrMaker(db, shop, s, log);
    }); });
    report("batch description maker (texts from files)", made.made, ours, raw);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_descriptions");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

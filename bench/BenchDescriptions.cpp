// The descriptions benchmark: 20,000 goods of the large shop get an extended
// description (2-6 pictures, some enlarged, 1-3 KB of text). Timed: the bulk
// modification re-rendering all of them with one font option (documents
// changed in one transaction, pages written after the commit), and the batch
// description maker over them (texts from files, no pictures formed). Each is
// compared with the raw cost of the same work in the same run, by hand over
// SQLite's C API, pugixml and plain system calls: the documents read, changed
// and stored again in one transaction, each enlarged picture's header read
// for its size, each text file read, and as many page files written.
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
#include "bench/PeakMemory.h"
#include "bench/RawSqlite.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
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

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

std::string serialized(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return std::move(out).str();
}

void writeRawPage(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd < 0 || ::close(fd) != 0 || !written)
        throw platform::Failure(u"cannot write a raw page"_s);
}

// Reads the head of a picture file, where its size stands.
void readPictureHead(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char head[1024];
    if (::pread(fd, head, sizeof head, 0) < 0)
        std::perror("raw picture head");
    ::close(fd);
}

// The raw cost of the re-render: every document read, parsed, given the font
// option, its enlarged pictures' heads read, stored again in one transaction, and a page
// file of its bytes written.
void rawRerender(const QString &shopDir, const QString &outDir)
{
    QDir().mkpath(outDir);
    const std::string pages = QFile::encodeName(outDir).toStdString();
    const QByteArray files = QFile::encodeName(shopDir + u"/Files/"_s);
    bench::RawSqlite raw(core::db::shopDatabaseFile(shopDir));
    std::vector<std::pair<std::string, std::string>> documents; // id, xml
    {
        bench::RawSqlite::Statement scan(raw, "SELECT id, xml_data FROM store_apendix");
        while (scan.step())
            documents.emplace_back(scan.text(0), scan.text(1));
    }
    raw.exec("BEGIN");
    bench::RawSqlite::Statement store(raw, "UPDATE store_apendix SET xml_data = ? WHERE id = ?");
    for (const auto &[id, xml] : documents) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size()))
            throw platform::Failure(u"a document does not parse"_s);
        pugi::xml_node root = doc.document_element();
        root.attribute("font_title") ? root.attribute("font_title").set_value("Verdana")
                                     : root.append_attribute("font_title").set_value("Verdana");
        root.attribute("size_title") ? root.attribute("size_title").set_value("5")
                                     : root.append_attribute("size_title").set_value("5");
        // A page links an enlarged picture in a window of its size.
        for (const pugi::xml_node image : root.child("Images").children("Image"))
            if (image.attribute("type").as_int() == descr::EnlargedPicture)
                readPictureHead(files + image.attribute("code").value() + ".jpg");
        const std::string bytes = serialized(doc);
        store.bindText(1, bytes);
        store.bindText(2, id);
        store.step();
        store.reset();
        writeRawPage(pages + "/apendix" + id + ".htm", bytes);
    }
    raw.exec("COMMIT");
}

struct DescribedGoods
{
    qint64 id = 0;
    QString name;
    QString article;
};

// The raw cost of the batch maker: each goods' text file read and decoded, a
// document made of it and stored in place of the old one with the goods row's
// display fields, all in one transaction, and a page file written.
void rawMake(const QString &shopDir, const QString &texts, const QList<DescribedGoods> &goods,
             const QString &outDir)
{
    QDir().mkpath(outDir);
    const std::string pages = QFile::encodeName(outDir).toStdString();
    bench::RawSqlite raw(core::db::shopDatabaseFile(shopDir));
    raw.exec("BEGIN");
    bench::RawSqlite::Statement drop(raw, "DELETE FROM store_apendix WHERE id = ?");
    bench::RawSqlite::Statement display(
        raw, "UPDATE store SET apendix_type = 2, xpos = 0, ypos = 0, w = 500, h = 400 "
             "WHERE id = ?");
    bench::RawSqlite::Statement insert(raw, "INSERT INTO store_apendix (id, xml_data) VALUES (?, ?)");
    for (const DescribedGoods &g : goods) {
        QString text = u" "_s;
        QFile file(texts + u'/' + g.article + u".htm"_s);
        if (file.open(QIODevice::ReadOnly))
            text = platform::Win1251::decode(file.readAll());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Appendix");
        root.append_attribute("title").set_value(g.name.toUtf8().constData());
        root.append_child("Images");
        root.append_child("Description").text().set(text.toUtf8().constData());
        const std::string bytes = serialized(doc);
        const std::string id = std::to_string(g.id);
        for (bench::RawSqlite::Statement *statement : {&drop, &display}) {
            statement->bindText(1, id);
            statement->step();
            statement->reset();
        }
        insert.bindText(1, id);
        insert.bindText(2, bytes);
        insert.step();
        insert.reset();
        writeRawPage(pages + "/apendix" + id + ".htm", bytes);
    }
    raw.exec("COMMIT");
}

void report(const char *what, int goods, const Cost &ours, const Cost &raw)
{
    const double ratio = ours.cpu / std::max(raw.cpu, 1e-6);
    std::printf("%-44s %6d goods %7.2f s %8.0f goods/s | processor time %6.2f s, raw %5.2f s: ratio %.2f "
                "(target 3) %s\n",
                what, goods, ours.wall, goods / ours.wall, ours.cpu, raw.cpu, ratio,
                bench::verdict(ratio <= 3));
}

int run(const QString &workDir, const QString &givenShop, double scale)
{
    QString shop = workDir + u"/shop"_s;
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
    const int count = std::max(1, int(kDescribed * scale));
    const QString connection = u"descr"_s;
    const QString texts = workDir + u"/texts"_s;
    QList<DescribedGoods> goods;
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
            const QString article = q.value(2).toString();
            goods.append({q.value(0).toLongLong(), q.value(1).toString(), article});
            if (descr::isPlainFileName(article)) {
                QFile f(texts + u'/' + article + u".htm"_s);
                if (f.open(QIODevice::WriteOnly))
                    f.write(
                        platform::Win1251::encode(u"<p>Описание товара "_s + article + u" из файла.</p>"_s));
            }
        }
    });
    std::printf("  %lld goods described\n", static_cast<long long>(goods.size()));
    bench::restartPeakMemory(); // generating, seeding and writing the texts are not the re-render's

    // The bulk modification's re-render: one font option for every described goods.
    // Both sides repeat the same change, so each round does the same work:
    // alternated after a warm round each, best of three on both sides.
    std::printf("  (each ratio: best of three alternated rounds on both sides, processor time; the raw side\n"
                "   does the same reads, document changes, writes and page files through the C API)\n");
    // The program works on the open shop: opening it is not part of the cost.
    auto rerender = [&] {
        Cost ours;
        withShop([&](const QSqlDatabase &db) {
            ours = measure([&] {
                descr::BulkDescriptionOptions options;
                options.setFontTitle = true;
                options.fontTitle = u"Verdana"_s;
                options.sizeTitle = u"5"_s;
                core::StringListLog failures;
                descr::BulkDescriptionStep step(db, shop, options, &failures);
                {
                    core::db::Transaction transaction(db);
                    for (const DescribedGoods &g : goods) {
                        QString descrText;
                        step.apply(g.id, g.name, descrText);
                    }
                    transaction.commit();
                }
                step.writePages();
                if (!failures.lines().isEmpty())
                    std::printf("  %lld goods failed, first: %s\n",
                                static_cast<long long>(failures.lines().size()),
                                failures.lines().constFirst().toUtf8().constData());
            });
        });
        return ours;
    };
    bench::Compared compared = bench::alternated(
        std::function<Cost()>(rerender),
        std::function<Cost()>([&] { return measure([&] { rawRerender(shop, workDir + u"/raw1"_s); }); }));
    report("bulk modification re-render (one font)", int(goods.size()), compared.ours, compared.raw);

    // The batch maker over the same goods: texts from files, no pictures.
    descr::MakerResult made;
    auto maker = [&] {
        Cost ours;
        withShop([&](const QSqlDatabase &db) {
            ours = measure([&] {
                descr::DescrMakerSettings s;
                s.onlyTopicId = seeded.sectionId;
                s.textFromFiles = true;
                s.textFolder = texts;
                s.formPictures = false;
                s.layout.templateType = 2;
                s.display = {u"0"_s, u"0"_s, u"500"_s, u"400"_s};
                QuietLog log;
                made = descr::runDescrMaker(db, shop, s, log);
            });
        });
        return ours;
    };
    compared =
        bench::alternated(std::function<Cost()>(maker), std::function<Cost()>([&] {
                              return measure([&] { rawMake(shop, texts, goods, workDir + u"/raw2"_s); });
                          }));
    report("batch description maker (texts from files)", made.made, compared.ours, compared.raw);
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

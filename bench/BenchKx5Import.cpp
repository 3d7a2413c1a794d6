// The KX5 import of the whole-catalogue file the export benchmark wrote, into
// a new shop whose characteristics, sections, currencies and suppliers came by
// drag copy. Timed: reading the file into the model (against the bare pugixml
// parse of its bytes), checking it and building the trees (against the same
// checks and trees walked over that bare parse), and reading with the run
// (against that parse plus bare prepared inserts of the same rows in one
// transaction, and copies of the same files), the data check the run starts
// with printed apart.
#include "bench/BenchKx5Import.h"

#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "catalog/CatalogServices.h"
#include "core/base/OperationLog.h"
#include "core/maintenance/DataCheck.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopTables.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5Drag.h"
#include "exchange/kx5/Kx5Import.h"
#include "exchange/kx5/Kx5Reader.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Xml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;
using bench::Cost;
using bench::measure;
namespace kx5 = exchange::kx5;

namespace bench {
namespace {

Cost plus(const Cost &a, const Cost &b)
{
    return {a.wall + b.wall, a.cpu + b.cpu};
}

// The check and the trees done plainly over a parsed document: every element
// of the kinds the check demands has its id, parent and name read, the id
// parsed and kept once per kind, the other demanded attributes looked up, and
// the sections' and characteristics' rows gathered under their parents.
// Returns a count of what it found, so that nothing is optimised away.
qint64 plainCheckAndTrees(const pugi::xml_document &document)
{
    qint64 faults = 0, looked = 0;
    std::unordered_map<std::string, std::unordered_set<long long>> seen;
    std::unordered_map<long long, std::vector<std::pair<long long, std::string>>> infoTree, topicTree;
    static const char *const demanded[] = {"name", "parent_id", "template_type", "type", "icon_file"};
    auto walk = [&](auto &self, pugi::xml_node node) -> void {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string tag = child.name();
            if (const pugi::xml_attribute id = child.attribute("id")) {
                char *end = nullptr;
                const long long value = std::strtoll(id.value(), &end, 10);
                if (end == id.value() || *end || value < 1 || !seen[tag].insert(value).second)
                    ++faults;
                if (tag == "Info" || tag == "Topic")
                    (tag == "Info" ? infoTree : topicTree)[child.attribute("parent_id").as_llong()]
                        .emplace_back(value, child.attribute("name").value());
            }
            for (const char *name : demanded)
                looked += child.attribute(name) ? 1 : 0;
            self(self, child);
        }
    };
    walk(walk, document);
    return faults + looked + qint64(infoTree.size() + topicTree.size());
}

// Holds when both the wall-clock and the processor-time ratio do.
void line(const char *what, qint64 goods, const Cost &ours, const Cost &raw, double target, double stepPeakMb)
{
    const double wall = ours.wall / raw.wall;
    const double cpu = ours.cpu / raw.cpu;
    std::printf(
        "%-40s %7lld goods %7.2f s %8.0f goods/s | wall ratio %.2f, processor time %6.2f s, raw %5.2f s: "
        "ratio %.2f (target %.0f: %s)\n",
        what, static_cast<long long>(goods), ours.wall, double(goods) / ours.wall, wall, ours.cpu, raw.cpu,
        cpu, target, bench::verdict(wall <= target && cpu <= target, stepPeakMb));
}

// Every top node of the file's tree or list dragged to the end of the shop's.
exchange::profiles::LinkList dragAll(kx5::LinkPage page, const kx5::Kx5File &file, const QSqlDatabase &db,
                                     const kx5::PictureSources &pictures)
{
    for (int i = 0; i < page.right().size(); ++i) {
        if (page.right().at(i).depth != 0)
            continue;
        if (page.kind() == kx5::LinkPageKind::Info || page.kind() == kx5::LinkPageKind::Topic)
            kx5::copyDraggedBranch(page, i, -1, file, db, pictures);
        else
            kx5::copyDraggedRow(page, i, file, db);
    }
    return page.lines();
}

qint64 rows(const QSqlDatabase &db, const QString &table)
{
    return bench::scalarOf(db, u"SELECT COUNT(*) FROM "_s + table);
}

} // namespace

void benchKx5Import(const QString &workDir, const QString &kx5File)
{
    QFile input(kx5File);
    if (!input.open(QIODevice::ReadOnly))
        throw platform::Failure(u"cannot read "_s + kx5File);
    const QByteArray bytes = input.readAll();
    input.close();

    // Reading against the bare parse; the check and the trees against the same
    // checks and trees over the bare parse. Both sides warm, alternated, best
    // of three on each.
    std::printf(
        "  (reading: against the bare pugixml parse of the bytes; check and trees: against the same ids,\n"
        "   parents and names read, ids kept once per kind and rows gathered under their parents, walked\n"
        "   over that parse; each side warm, alternated, best of three)\n");
    kx5::Kx5File file;
    // Each step's peak is read right after it: the lines are printed once all have run.
    bench::restartPeakMemory();
    const bench::Compared reading =
        bench::alternated([&] { file = kx5::readKx5File(kx5File); },
                          [&] {
                              const pugi::xml_document document =
                                  platform::Xml::parse(bytes, platform::Xml::Encoding::Windows1251);
                              (void)document;
                          });
    const double readPeakMb = bench::peakMemoryMb();
    const pugi::xml_document parsed = platform::Xml::parse(bytes, platform::Xml::Encoding::Windows1251);
    bench::restartPeakMemory();
    qint64 plainFaults = 0;
    const bench::Compared checking = bench::alternated(
        [&] {
            if (!kx5::checkKx5File(file).isEmpty())
                throw platform::Failure(u"the exported file does not pass the check"_s);
            (void)kx5::incomingInfoTree(file);
            (void)kx5::incomingTopicTree(file);
            (void)kx5::incomingList(file.currencies);
            (void)kx5::incomingList(file.providers);
        },
        [&] { plainFaults = plainCheckAndTrees(parsed); });
    const double checkPeakMb = bench::peakMemoryMb();
    (void)plainFaults;
    const Cost read = reading.ours, parse = reading.raw;
    line("KX5 import: reading the file into the model", file.goods.size(), read, parse, 2, readPeakMb);
    line("KX5 import: check and trees", file.goods.size(), checking.ours, checking.raw, 2, checkPeakMb);
    line("KX5 import: reading, check and trees", file.goods.size(), plus(read, checking.ours),
         plus(parse, checking.raw), 2, std::max(readPeakMb, checkPeakMb));

    // A new shop, filled by drag copies.
    const QString shop = workDir + u"/kx5import"_s;
    QDir().mkpath(shop + u"/Tables"_s);
    core::prepareShopFolder(shop, platform::Paths::dataDir());
    const QString connection = u"kx5import"_s;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), connection);
        core::db::createMissingTables(db);
        const kx5::PictureSources pictures{shop, exchange::pictureFolderOf(kx5File), true,
                                           workDir + u"/kx5sources"_s};
        exchange::profiles::Kx5Links links;
        const Cost drags = measure([&] {
            links.info =
                dragAll({kx5::LinkPageKind::Info, kx5::existingInfoTree(db), kx5::incomingInfoTree(file)},
                        file, db, pictures);
            links.topic =
                dragAll({kx5::LinkPageKind::Topic, kx5::existingTopicTree(db), kx5::incomingTopicTree(file)},
                        file, db, pictures);
            links.currency =
                dragAll({kx5::LinkPageKind::Currency, kx5::existingList(db, kx5::LinkPageKind::Currency),
                         kx5::incomingList(file.currencies)},
                        file, db, pictures);
            links.provider =
                dragAll({kx5::LinkPageKind::Provider, kx5::existingList(db, kx5::LinkPageKind::Provider),
                         kx5::incomingList(file.providers)},
                        file, db, pictures);
        });
        std::printf(
            "  drag copies: %lld characteristics, %lld sections, %lld currencies, %lld suppliers in %.2f s\n",
            static_cast<long long>(links.info.size()), static_cast<long long>(links.topic.size()),
            static_cast<long long>(links.currency.size()), static_cast<long long>(links.provider.size()),
            drags.wall);

        core::StringListLog log;
        const Cost dataCheck = measure([&] { core::maintenance::runDataCheck(db, log); });
        std::printf("  data check before the run: %.2f s\n", dataCheck.wall);

        const QStringList tables = {u"store"_s,      u"store_info"_s, u"topic_store"_s,  u"store_comp"_s,
                                    u"info_value"_s, u"icons"_s,      u"store_apendix"_s};
        QList<qint64> before;
        for (const QString &table : tables)
            before.append(rows(db, table));
        const QString files = shop + u"/Files"_s;
        const qint64 filesBefore = QDir(files).count();

        kx5::Kx5ImportResult result;
        // The run's own peak, not the drag copies' nor the data check's; the line adds the reading's.
        bench::restartPeakMemory();
        const Cost run = measure([&] {
            const catalog::GoodsImportAid aid = catalog::goodsImportAid({.folder = shop, .database = db});
            result = kx5::runKx5Import({db, &file, links, pictures}, aid,
                                       {[](const QString &) { return true; }, {}});
        });
        const double runPeakMb = bench::peakMemoryMb();

        // The raw cost: the parse, the same rows inserted bare, the same files copied.
        std::vector<TableFill> fills;
        for (int i = 0; i < tables.size(); ++i) {
            const core::db::TableDef *table = core::db::findShopTable(tables.at(i));
            TableFill fill{table, {}, rows(db, tables.at(i)) - before.at(i), 0};
            // The bare insert writes one fixed text into every text column,
            // so a text key (the picture code of `icons`) is left out.
            for (int c = tables.at(i) == u"icons"_s ? 1 : 0; c < int(table->columns.size()); ++c)
                fill.columns.push_back(c);
            fills.push_back(std::move(fill));
        }
        const Cost inserts = measure([&] { bareInsert(workDir + u"/kx5bare.db"_s, fills); });
        QStringList copied;
        for (QDirIterator it(exchange::pictureFolderOf(kx5File), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            copied.append(it.next());
        const Cost copies = measure([&] {
            QDir().mkpath(workDir + u"/kx5bare-files"_s);
            int n = 0;
            for (const QString &path : std::as_const(copied))
                QFile::copy(path, workDir + u"/kx5bare-files/%1"_s.arg(++n));
        });
        std::printf(
            "  run: %d goods, %d values, %lld files; raw parse %.2f s, inserts %.2f s, copies %.2f s\n",
            result.goods, result.values, static_cast<long long>(QDir(files).count() - filesBefore),
            parse.wall, inserts.wall, copies.wall);
        // The run includes reading the file into the model, as the raw side
        // includes its parse.
        line("KX5 import: reading and the run", result.goods, plus(read, run),
             plus(plus(parse, inserts), copies), 3, std::max(readPeakMb, runPeakMb));
    }
    core::db::closeShopDatabase(connection);
}

} // namespace bench

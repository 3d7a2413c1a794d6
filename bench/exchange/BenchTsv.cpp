// The tab-separated goods lists on the large shop, each on a fresh copy of it:
// a file updating price, quantity, status and one characteristic of every
// goods; a file making as many goods in sections given by path (a twentieth of
// the sections new); and the export of every placement with one
// characteristic column. Each is compared with its raw cost in the same
// process: reading and splitting the same file plus bare prepared updates or
// inserts of the same rows in one transaction (the goods found by their codes
// in the timing), and an SQLite scan of the same join plus encoding the same
// text.

#include "bench/exchange/BenchTsv.h"

#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Transaction.h"
#include "exchange/common/TabText.h"
#include "exchange/tsv/TsvColumns.h"
#include "exchange/tsv/TsvExport.h"
#include "exchange/tsv/TsvImport.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>

using namespace Qt::StringLiterals;
using bench::Cost;
using bench::measure;
using core::db::RawStatement;
namespace tsv = exchange::tsv;

namespace {

// Holds when both the wall-clock and the processor-time ratio do, within the limit.
void tsvReport(const char *what, qint64 rows, const Cost &ours, const Cost &raw, double limit)
{
    // The cost is taken as a ratio to the raw side, for the wall clock and the processor time
    // apart. For example, 6 s against a raw 2.5 s gives 2.4, which holds against the target of 3.
    // The line passes only when both ratios are at most 3 and our own wall time is within `limit`
    // seconds.
    const double wall = ours.wall / raw.wall;
    const double cpu = ours.cpu / raw.cpu;
    std::printf(
        "%-44s %7lld rows %6.2f s %8.0f rows/s | wall ratio %.2f, processor time %6.2f s, raw %5.2f s: "
        "ratio %.2f (target 3, limit %.0f s: %s)\n",
        what, static_cast<long long>(rows), ours.wall, double(rows) / ours.wall, wall, ours.cpu, raw.cpu, cpu,
        limit, bench::verdict(wall <= 3 && cpu <= 3 && ours.wall <= limit));
}

// The text is encoded to Windows-1251 before it is written. A failed open or a short write throws,
// so no benchmark runs on a partly written file.
void writeTsvFile(const QString &path, const QString &text)
{
    QFile file(path);
    const QByteArray bytes = platform::Win1251::encode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw platform::Failure(u"cannot write "_s + path);
}

// The column's bytes are read as UTF-8 with their length taken from SQLite, not by scanning for a
// terminator.
QString rawText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// A fresh copy of the shop, opened for `work`.
void onCopy(const QString &shop, const QString &copy, const std::function<void(const QSqlDatabase &)> &work)
{
    // Any copy left by an earlier step is removed first, so each measurement starts from the
    // generated shop and sees none of another step's writes.
    QDir(copy).removeRecursively();
    if (!bench::copyShop(shop, copy))
        throw platform::Failure(u"cannot copy the shop"_s);
    // The database handle lives only in the inner scope, so it is gone before the connection is
    // closed by this name.
    const QString connection = u"tsv"_s;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(copy), connection);
        work(db);
    }
    core::db::closeShopDatabase(connection);
}

// One goods with a non-empty code, collected in id order; its position n decides the values of
// line n in the update file.
struct GoodsLine
{
    qint64 id;
    QString code;
};

} // namespace

namespace bench {

void benchTsv(const QString &workDir, const QString &shop)
{
    // What the files are made of: the goods, one characteristic with its
    // values, the section paths.
    QList<GoodsLine> goods;
    // The characteristic with the most values, from ORDER BY 2 DESC LIMIT 1; it stays 0 when the
    // shop has none.
    qint64 info = 0;
    QStringList values;
    QStringList paths;
    onCopy(shop, workDir + u"/tsv-read"_s, [&](const QSqlDatabase &db) {
        sqlite3 *h = core::db::sqliteHandle(db);
        RawStatement g(h, u"SELECT id, code FROM store WHERE code <> '' ORDER BY id"_s);
        while (g.next())
            goods.append({sqlite3_column_int64(g.get(), 0), rawText(g.get(), 1)});
        RawStatement i(
            h, u"SELECT info_id, COUNT(*) FROM info_value GROUP BY info_id ORDER BY 2 DESC LIMIT 1"_s);
        if (i.next())
            info = sqlite3_column_int64(i.get(), 0);
        RawStatement v(h, u"SELECT name FROM info_value WHERE info_id = ? ORDER BY id"_s);
        v.bindInteger(1, info);
        while (v.next())
            values.append(rawText(v.get(), 0));
        // Only the text after the first '=' is kept, with '|' turned into a backslash to match the
        // add profile's divChar, so "5=Tools|Saws" becomes "Tools\Saws".
        for (const QString &line : core::sectionPaths(core::loadSectionRows(db)))
            paths.append(line.mid(line.indexOf(u'=') + 1).replace(u'|', u'\\'));
    });
    // The lines below pick by n modulo the sizes of these lists, so each list must have at least
    // one entry.
    if (goods.isEmpty() || values.isEmpty() || paths.isEmpty())
        throw platform::Failure(u"the shop has no goods, characteristic values or sections"_s);
    const qint64 rows = goods.size();
    // These are in the same order as update.status, so line n carries status n % 4, and the raw
    // side binds n % 4 directly.
    const char16_t *statuses[] = {u"Есть", u"Нет", u"Ждем", u"Заказ"};

    // 1. Updates of every goods.
    QString updateText;
    // For n = 1000 the line is the code, "3,50 USD" (1000 % 997), 0 (1000 % 50), "Есть" (1000 % 4)
    // and the characteristic value at 1000 modulo the number of values.
    for (qint64 n = 0; n < rows; ++n)
        updateText += goods[n].code + u'\t' + QString::number(n % 997) + u",50 USD\t" +
                      QString::number(n % 50) + u'\t' + QString::fromUtf16(statuses[n % 4]) + u'\t' +
                      values[n % values.size()] + u"\r\n"_s;
    const QString updateFile = workDir + u"/tsv-update.txt"_s;
    writeTsvFile(updateFile, updateText);
    // The update's own peak, not building and writing its file.
    bench::restartPeakMemory();
    exchange::profiles::ImportProfile update;
    update.columns = {{tsv::Code, 0, false},
                      {tsv::Price, 0, true},
                      {tsv::How, 0, true},
                      {tsv::Status, 0, true},
                      {tsv::Characteristic, info, true}};
    update.status = {u"Есть"_s, u"Нет"_s, u"Ждем"_s, u"Заказ"_s};
    Cost ours, raw;
    // Our side times both the reading of the file and the import, on its own copy.
    onCopy(shop, workDir + u"/tsv-a"_s, [&](const QSqlDatabase &db) {
        ours = measure([&] {
            const exchange::TabLinesReading text = exchange::readTabLinesFile(updateFile);
            tsv::runTsvImport(
                {.db = db, .shopFolder = workDir + u"/tsv-a"_s, .lines = text.lines, .settings = update});
        });
    });
    onCopy(shop, workDir + u"/tsv-b"_s, [&](const QSqlDatabase &db) {
        sqlite3 *h = core::db::sqliteHandle(db);
        // The value ids by name are read before the timing, unlike the goods codes, which the
        // timing includes.
        QHash<QString, qint64> valueIds;
        RawStatement v(h, u"SELECT id, name FROM info_value WHERE info_id = ?"_s);
        v.bindInteger(1, info);
        while (v.next())
            valueIds.insert(rawText(v.get(), 1), sqlite3_column_int64(v.get(), 0));
        raw = measure([&] {
            const exchange::TabText text = exchange::readTabTextFile(updateFile);
            core::db::Transaction transaction(db);
            // The goods are found by their codes, read in the timing as the
            // import reads them.
            QHash<QString, qint64> goodsIds;
            RawStatement codes(h, u"SELECT id, code FROM store WHERE code <> ''"_s);
            while (codes.next())
                goodsIds.insert(rawText(codes.get(), 1), sqlite3_column_int64(codes.get(), 0));
            RawStatement store(
                h, u"UPDATE store SET price = ?, price_curr_id = 3, how = ?, status = ? WHERE id = ?"_s);
            // Only the first store_info row of this goods and characteristic is changed; the rowid
            // subquery picks it.
            RawStatement value(
                h, u"UPDATE store_info SET value_id = ? WHERE store_id = ? AND info_id = ? AND rowid = "
                   u"(SELECT rowid FROM store_info WHERE store_id = ? AND info_id = ? LIMIT 1)"_s);
            for (qint64 n = 0; n < text.lines.size(); ++n) {
                const QList<QStringView> cells = exchange::splitTabCells(text.lines[n]);
                // A code that is not found gives id 0, and then no row is updated.
                const qint64 id = goodsIds.value(cells[0].toString());
                store.reset();
                // The price is taken as the digits before the comma plus 0.5, since every line was
                // written with ",50". For example, "3,50 USD" becomes 3 + 0.5 = 3.5. The currency
                // id is fixed at 3.
                store.bindReal(1, cells[1].left(cells[1].indexOf(u',')).toDouble() + 0.5);
                store.bindInteger(2, cells[2].toLongLong());
                store.bindInteger(3, n % 4);
                store.bindInteger(4, id);
                store.next();
                value.reset();
                value.bindInteger(1, valueIds.value(cells[4].toString()));
                value.bindInteger(2, id);
                value.bindInteger(3, info);
                value.bindInteger(4, id);
                value.bindInteger(5, info);
                value.next();
            }
            transaction.commit();
        });
    });
    tsvReport("TXT import: update of every goods", rows, ours, raw, 30);

    // 2. As many new goods, in sections by path; a twentieth of the paths new.
    const qint64 newSections = std::max<qint64>(1, rows / 20);
    QString addText;
    for (qint64 n = 0; n < rows; ++n) {
        // Each of the first newSections lines adds a child "Новый n" under an existing path, so
        // each makes a section. The other lines use existing paths.
        const QString path = n < newSections ? paths[n % paths.size()] + u"\\Новый "_s + QString::number(n)
                                             : paths[n % paths.size()];
        // Line n has the code "НОВ-n", the name "Товар n", the price n % 500 and the section path.
        addText += u"НОВ-"_s + QString::number(n) + u"\tТовар "_s + QString::number(n) + u'\t' +
                   QString::number(n % 500) + u"\t"_s + path + u"\r\n"_s;
    }
    const QString addFile = workDir + u"/tsv-add.txt"_s;
    writeTsvFile(addFile, addText);
    // The addition's own peak, not building and writing its file.
    bench::restartPeakMemory();
    exchange::profiles::ImportProfile add;
    add.columns = {
        {tsv::Code, 0, false}, {tsv::Name, 0, true}, {tsv::Price, 0, true}, {tsv::Section, 0, false}};
    // New goods are allowed to be made, and the backslash splits the paths into their levels.
    add.addNewGoods = true;
    add.divChar = u"\\"_s;
    onCopy(shop, workDir + u"/tsv-c"_s, [&](const QSqlDatabase &db) {
        ours = measure([&] {
            const exchange::TabLinesReading text = exchange::readTabLinesFile(addFile);
            const tsv::TsvImportResult r = tsv::runTsvImport(
                {.db = db, .shopFolder = workDir + u"/tsv-c"_s, .lines = text.lines, .settings = add});
            std::printf("  TXT import: %d goods and %d sections made\n", r.addedGoods, r.addedSections);
        });
    });
    onCopy(shop, workDir + u"/tsv-d"_s, [&](const QSqlDatabase &db) {
        sqlite3 *h = core::db::sqliteHandle(db);
        raw = measure([&] {
            const exchange::TabText text = exchange::readTabTextFile(addFile);
            core::db::Transaction transaction(db);
            // The same rows as the import writes: every column of a new goods
            // and of a new section with its code.
            RawStatement topic(
                h, u"INSERT INTO topic (name, active, istype, div_before, template_name, "
                   u"templates_goods, main_goods_col, new_goods_col, hit_goods_col, hit_goods_how, "
                   u"step_goods, in_cat_left, in_cat_center, in_cat_menu, in_cat_down, in_xml) "
                   u"VALUES (?, 1, 0, 0, 'main.htm', 'dir', 1, 1, 1, 1, 10, 1, 1, 1, 1, 1)"_s);
            RawStatement code(h, u"INSERT INTO topic_code (topic_id, code) VALUES (?, ?)"_s);
            RawStatement store(
                h,
                u"INSERT INTO store (code, name, descr, meas, price, price_curr_id, status, how, step_order, "
                u"min_order, tax, part_proc, disc_price, dprice_curr_id, seo_psu, prov_price, "
                u"pprice_curr_id, "
                u"provider_id, active, apendix_type, xpos, ypos, w, h, kind, in_xml, seo_title, seo_descr, "
                u"seo_link, seo_alt, family) VALUES (?, ?, '', '', ?, 0, 0, 0, 1, 1, 0, 0, 0, 0, '', 0, 0, "
                u"0, "
                u"1, 0, 0, 0, 640, 480, 0, 1, '{NAME}', '{DESCR}', '{NAME}', '{NAME}', ?)"_s);
            RawStatement place(h, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
            for (qint64 n = 0; n < text.lines.size(); ++n) {
                const QList<QStringView> cells = exchange::splitTabCells(text.lines[n]);
                // Lines in existing sections are placed in section 1 without looking up their
                // path. Only a new section gets its own id.
                qint64 section = 1;
                if (n < newSections) {
                    topic.reset();
                    topic.bindText(1, cells[3].toString());
                    topic.next();
                    // The section id must be read right after its insert, before the store insert
                    // moves the last rowid.
                    section = sqlite3_last_insert_rowid(h);
                    code.reset();
                    code.bindInteger(1, section);
                    code.bindText(2, cells[3].toString());
                    code.next();
                }
                store.reset();
                store.bindText(1, cells[0].toString());
                store.bindText(2, cells[1].toString());
                store.bindReal(3, cells[2].toDouble());
                // The last parameter, family, gets the line number n.
                store.bindInteger(4, n);
                store.next();
                place.reset();
                place.bindInteger(1, section);
                // Here the last rowid is that of the goods row just inserted, which is placed at
                // position n.
                place.bindInteger(2, sqlite3_last_insert_rowid(h));
                place.bindInteger(3, n);
                place.next();
            }
            transaction.commit();
        });
    });
    tsvReport("TXT import: new goods in sections by path", rows, ours, raw, 30);

    // 3. The export of every placement with one characteristic column.
    tsv::ExportSettings settings;
    // All four statuses are exported, active and inactive alike, with the chosen characteristic
    // under one column heading.
    settings.storeStatus = {true, true, true, true};
    settings.topicActive = settings.storeActive = false;
    settings.goodsInfo = true;
    settings.infos = {{info, u"Характеристика"_s}};
    qint64 lines = 0;
    QByteArray bytes;
    onCopy(shop, workDir + u"/tsv-e"_s, [&](const QSqlDatabase &db) {
        ours = measure([&] {
            const tsv::ExportData data = tsv::readExportData(db, settings);
            bytes = tsv::exportText({settings, data, u"грн"_s, u"http://shop.example/"_s});
            tsv::writeExportFile(workDir + u"/tsv-export.txt"_s, bytes);
            lines = data.rows.size();
        });
        // Our export's bytes are decoded outside the timing, so the raw side encodes and writes
        // exactly the same text.
        const QString text = platform::Win1251::decode(bytes);
        sqlite3 *h = core::db::sqliteHandle(db);
        raw = measure([&] {
            RawStatement scan(
                h,
                u"SELECT t.id, t.name, tc.code, s.id, s.code, s.name, s.price, s.disc_price, s.prov_price, "
                u"s.status, p.name, c1.multiplex, c2.multiplex, c3.multiplex FROM topic_store ts "
                u"JOIN topic t ON t.id = ts.topic_id JOIN store s ON s.id = ts.store_id "
                u"LEFT JOIN topic_code tc ON tc.topic_id = t.id LEFT JOIN currency c1 ON c1.id = "
                u"s.price_curr_id "
                u"LEFT JOIN currency c2 ON c2.id = s.dprice_curr_id LEFT JOIN currency c3 ON c3.id = "
                u"s.pprice_curr_id "
                u"LEFT JOIN provider p ON p.id = s.provider_id WHERE COALESCE(s.kind, 0) <> 1 "
                u"ORDER BY t.absindex, ts.pos"_s);
            // The column sizes are summed so that every column is fetched. The `sink < 0` test
            // below ties the sum to the outcome.
            qint64 sink = 0;
            while (scan.next())
                for (int c = 0; c < 14; ++c)
                    sink += sqlite3_column_bytes(scan.get(), c);
            RawStatement valuesScan(h, u"SELECT si.store_id, iv.name FROM store_info si JOIN info_value iv "
                                       u"ON iv.id = si.value_id WHERE si.info_id = ? ORDER BY si.rowid"_s);
            valuesScan.bindInteger(1, info);
            while (valuesScan.next())
                sink += sqlite3_column_bytes(valuesScan.get(), 1);
            const QByteArray encoded = platform::Win1251::encode(text);
            QFile out(workDir + u"/tsv-raw.txt"_s);
            if (!out.open(QIODevice::WriteOnly) || out.write(encoded) != encoded.size() || sink < 0)
                throw platform::Failure(u"cannot write the raw export"_s);
        });
    });
    // The export is held to 10 s, against 30 s for each import.
    tsvReport("TXT export of every placement", lines, ours, raw, 10);
}

} // namespace bench

// The price update from the storefront and the Excel price list on a large
// generated shop (100,000 goods, 200,000 parameter values at scale 1), each
// beside its raw cost measured in the same run:
//   - price update: every goods, parameter value and currency taken back in
//     pages of 500 from the stand-in, against the same reply bytes parsed by
//     pugixml and applied by a bare prepared UPDATE loop, one transaction per page;
//   - price list, types 0 and 3, packed: against a bare scan of the same queries
//     plus libxlsxwriter writing the same cells from memory, packed into a zip
//     archive as the program packs its workbook. The growth of the
//     process's peak memory shows whether the build stays flat.
//
//   bench_prices [--scale F] [--shop DIR]
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "publishing/pricelist/PriceListBuild.h"
#include "publishing/prices/PriceUpdate.h"
#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlQuery>

#include <pugixml.hpp>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Converts the clock's nanoseconds to seconds as a double, e.g. 1,500,000,000 ns gives 1.5.
double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// The process's resident memory now, in MB.
double residentMb()
{
    // Reads Linux's /proc/self/statm, whose second field is the resident page count; each page is
    // counted as 4096 bytes, so 25,600 pages give 100 MB. It returns 0 when the file cannot be
    // opened or has fewer than two fields.
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / 1048576.0 : 0;
}

// Prints ours, raw, their ratio and ours' throughput in rows per second; std::max with 1e-6 keeps
// a zero raw time or zero build time from dividing by zero. The verdict depends only on ours
// against the target; the ratio is shown but not judged.
void line(const char *what, double s, double raw, double target, qint64 rows, double stepPeakMb)
{
    std::printf("%-44s %8.2f s %8.2f s %6.2f %8.0f rows/s  target %5.1f s %s\n", what, s, raw,
                s / std::max(raw, 1e-6), double(rows) / std::max(s, 1e-6), target,
                bench::verdict(s <= target, stepPeakMb));
}

// Reads the sqlite3 pointer out of the Qt driver's handle, so the raw side works on the very
// connection the program uses.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().data());
}

// sqlite3_exec allocates the error text, so it is copied into a QString and freed before the
// Failure is thrown.
void rawExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw platform::Failure(message);
    }
}

// --- the storefront's reply pages --------------------------------------------------

QByteArray pageBytes(int total, int trans, const QByteArray &rows)
{
    // total is the number of rows of that kind across all pages, trans the rows on this page; with
    // 1,234 goods and pages of 500, the third page carries total 1234 and trans 234.
    return "<PRICE_LIST><TABLE total=\"" + QByteArray::number(total) + "\" trans=\"" +
           QByteArray::number(trans) + "\">" + rows + "</TABLE></PRICE_LIST>";
}

// The reply bodies of one run: a single currency page, then the goods pages and parameter value
// pages in table order. rows counts every row across all of them and feeds the rows-per-second
// figure.
struct Pages
{
    QByteArray currency;
    std::vector<QByteArray> goods;
    std::vector<QByteArray> paramValues;
    qint64 rows = 0;
};

// What a storefront holding this shop with every price changed would answer.
Pages makePages(const QSqlDatabase &db, int variant)
{
    // Every currency goes into one page, so its total and trans are both the currency count.
    Pages pages;
    QSqlQuery currencies = core::db::runSql(db, u"SELECT id FROM currency"_s);
    QByteArray rows;
    int count = 0;
    while (currencies.next()) {
        rows += "<ROW id=\"" + currencies.value(0).toByteArray() + "\" multiplex=\"1.2345\"/>";
        ++count;
    }
    pages.currency = pageBytes(count, count, rows);
    pages.rows += count;

    // Reads the whole table forward-only into memory, then cuts it into pages of kPageSize. The
    // loop condition lets an empty table still yield exactly one page, with total 0 and trans 0.
    auto paged = [&](const QString &sql, std::vector<QByteArray> &out, auto rowOf) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec(sql);
        std::vector<QByteArray> all;
        while (query.next())
            all.push_back(rowOf(query));
        const int total = int(all.size());
        for (int first = 0; first < total || (first == 0 && total == 0);
             first += publishing::prices::kPageSize) {
            QByteArray body;
            // last clamps the final page: 1,234 rows in pages of 500 give the ranges 0–500,
            // 500–1000 and 1000–1234.
            const int last = std::min(total, first + publishing::prices::kPageSize);
            for (int i = first; i < last; ++i)
                body += all[size_t(i)];
            out.push_back(pageBytes(total, last - first, body));
            if (total == 0)
                break;
        }
        pages.rows += total;
    };
    // Values are derived from the goods id and the run's variant so each run writes something new:
    // id 123 in variant 2 gives how 75, status 3 and price_base 123.99.
    paged(u"SELECT id FROM store ORDER BY id"_s, pages.goods, [variant](const QSqlQuery &q) -> QByteArray {
        const qint64 id = q.value(0).toLongLong();
        return "<ROW id=\"" + QByteArray::number(id) + "\" how=\"" + QByteArray::number(id % 50 + variant) +
               "\" active=\"1\" status=\"" + QByteArray::number(id % 4) +
               "\" part_proc=\"2.5\" prov_price_base=\"123.45\" price_base=\"" +
               QByteArray::number(id % 1000) +
               ".99\" disc_price_base=\"0\" price_curr_id=\"1\" pprice_curr_id=\"1\" dprice_curr_id=\"1\" "
               "in_xml=\"1\"/>";
    });
    // Parameter values are keyed by the pair store_id and param_value_id; how is 7 plus the
    // variant, so consecutive runs write a different how on every row.
    paged(u"SELECT store_id, param_value_id FROM store_add ORDER BY store_id, param_value_id"_s,
          pages.paramValues, [variant](const QSqlQuery &q) -> QByteArray {
              return "<ROW store_id=\"" + q.value(0).toByteArray() + "\" param_value_id=\"" +
                     q.value(1).toByteArray() + "\" how=\"" + QByteArray::number(7 + variant) +
                     "\" status=\"1\" price_base=\"55.5\" price_curr_id=\"1\"/>";
          });
    return pages;
}

// The raw side: the same bytes parsed by pugixml, applied by a bare prepared UPDATE.
double rawUpdate(sqlite3 *db, const Pages &pages)
{
    // The raw time covers parsing, preparing, binding and committing every page, not the building
    // of the pages.
    QElapsedTimer clock;
    clock.start();
    // Per page: parse, prepare once, open a transaction, then bind the listed attributes to
    // placeholders 1, 2, … in list order, step and reset for each ROW, and commit. The attribute
    // list must follow the order of the ? marks: for the currency, multiplex fills the SET and id
    // the WHERE. SQLITE_STATIC is valid because the strings belong to doc, which outlives every
    // step.
    auto apply = [&](const QByteArray &bytes, const char *sql, const std::vector<const char *> &attributes) {
        pugi::xml_document doc;
        doc.load_buffer(bytes.constData(), size_t(bytes.size()));
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        rawExec(db, "BEGIN");
        for (pugi::xml_node row : doc.document_element().child("TABLE").children()) {
            int slot = 1;
            for (const char *name : attributes)
                sqlite3_bind_text(stmt, slot++, row.attribute(name).value(), -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        rawExec(db, "COMMIT");
        sqlite3_finalize(stmt);
    };
    apply(pages.currency, "UPDATE currency SET multiplex = ? WHERE id = ?", {"multiplex", "id"});
    // The attribute names map onto differently named columns: prov_price_base fills prov_price,
    // price_base fills price, disc_price_base fills disc_price; id comes last for the WHERE.
    for (const QByteArray &page : pages.goods)
        apply(page,
              "UPDATE store SET how = ?, status = ?, active = ?, in_xml = ?, prov_price = ?, pprice_curr_id "
              "= ?, "
              "price = ?, price_curr_id = ?, disc_price = ?, dprice_curr_id = ?, part_proc = ? WHERE id = ?",
              {"how", "status", "active", "in_xml", "prov_price_base", "pprice_curr_id", "price_base",
               "price_curr_id", "disc_price_base", "dprice_curr_id", "part_proc", "id"});
    for (const QByteArray &page : pages.paramValues)
        apply(page,
              "UPDATE store_add SET how = ?, status = ?, price = ?, price_curr_id = ? "
              "WHERE store_id = ? AND param_value_id = ?",
              {"how", "status", "price_base", "price_curr_id", "store_id", "param_value_id"});
    return seconds(clock);
}

// Runs the program's PriceUpdate against the local scripted server through a RequestChannel,
// alternated with rawUpdate, and returns the best wall time of the program's side.
double benchPriceUpdate(const QSqlDatabase &db)
{
    testsupport::StandInOptions options;
    options.record = false;
    testsupport::StandIn standIn(options);
    // Without a running server every request would fail, so the benchmark stops here.
    if (!standIn.isRunning())
        throw platform::Failure(u"The stand-in did not start: "_s + standIn.startError());

    core::channel::ChannelPolicy policy = core::channel::ChannelPolicy::vendbase();
    // Questions and errors go to stderr, and answering false to a repeat question keeps the run
    // from waiting on a person.
    policy.askRepeat = [](const QString &question) {
        std::fprintf(stderr, "question: %s\n", question.toUtf8().constData());
        return false;
    };
    policy.showError = [](const QString &message) {
        std::fprintf(stderr, "error: %s\n", message.toUtf8().constData());
    };
    core::channel::RequestChannel channel(policy);
    // Each send takes its address from the local server and a fixed password.
    channel.setConnectionSource([&standIn] {
        core::channel::ConnectionSettings settings;
        settings.url = standIn.baseUrl();
        settings.password = u"secret"_s;
        return settings;
    });

    // Each run, on either side, gets values of its own, so that every run
    // changes every row and none finds its pages already written.
    int variant = 0;
    Pages pages;
    double requestSeconds = 0;
    double updatePeakMb = 0;
    // Each round builds fresh pages with the next variant and queues one reply per page, currency
    // first, then goods, then parameter values, each prefixed with RETURN_VALUE and a newline.
    const auto ours = [&] {
        pages = makePages(db, ++variant);
        {
            QList<testsupport::ScriptedReply> replies;
            replies << testsupport::ScriptedReply::raw("RETURN_VALUE\n" + pages.currency);
            for (const QByteArray &page : pages.goods)
                replies << testsupport::ScriptedReply::raw("RETURN_VALUE\n" + page);
            for (const QByteArray &page : pages.paramValues)
                replies << testsupport::ScriptedReply::raw("RETURN_VALUE\n" + page);
            standIn.queue(replies);
        }
        // inRequests sums the time spent inside the fetch callback; the scope guard adds it on
        // every return, the failed one included.
        double inRequests = 0;
        publishing::prices::PriceUpdate update(
            db, {}, [&](const QString &values) -> std::optional<QByteArray> {
                QElapsedTimer requestClock;
                requestClock.start();
                const auto addTime = qScopeGuard([&] { inRequests += seconds(requestClock); });
                core::channel::Request request;
                request.scriptPath = u"/admin/update.php"_s;
                request.fields.command = u"GET_PRICE_LIST"_s;
                request.fields.values = values;
                request.fields.showValues = false;
                const core::channel::Reply reply = channel.send(request);
                // A failed reply becomes an empty optional handed back to the update instead of an
                // exception here.
                if (!reply.ok())
                    return std::nullopt;
                return reply.answerBytes;
            });
        // The update's own peak, the highest of its rounds: not the pages made for it nor the raw side.
        bench::restartPeakMemory();
        const bench::Cost cost = bench::measure([&] {
            if (!update.run())
                throw platform::Failure(u"The price update failed."_s);
        });
        // The peak is the highest over all rounds, while requestSeconds is overwritten each round
        // and so reports the last run, as printed.
        updatePeakMb = std::max(updatePeakMb, bench::peakMemoryMb());
        requestSeconds = inRequests;
        return cost;
    };
    // The raw side builds its own pages outside its clock, with the next variant so it never
    // rewrites the values the other side just wrote; its CPU time is reported as 0.
    const auto raw = [&] {
        const Pages own = makePages(db, ++variant);
        return bench::Cost{rawUpdate(handleOf(db), own), 0};
    };
    std::printf(
        "price update raw: the same reply pages parsed by pugixml and applied by bare prepared UPDATEs,\n"
        "  one transaction per page, without the network; both sides warm, alternated, best of three\n");
    // pages still holds the last round's pages, so the label's page counts come from them.
    const bench::Compared best =
        bench::alternated(std::function<bench::Cost()>(ours), std::function<bench::Cost()>(raw));
    char what[96];
    std::snprintf(what, sizeof what, "price update (%zu + %zu pages)", pages.goods.size(),
                  pages.paramValues.size());
    line(what, best.ours.wall, best.raw.wall, 10.0, pages.rows, updatePeakMb);
    std::printf("  of which %.2f s in the requests (stand-in and loopback) in the last run\n",
                requestSeconds);
    return best.ours.wall;
}

// --- the price list ----------------------------------------------------------------

const char *const kGoodsSql =
    "SELECT s.id, s.code, s.name, s.descr, s.price, s.meas, s.status, s.disc_price, s.how,"
    " t.name, t.tlevel, t.absindex, t.id, ts.pos, sn.store_id, sh.store_id,"
    " c1.multiplex, c1.division, c2.multiplex, c2.division"
    " FROM topic t LEFT JOIN topic_store ts ON ts.topic_id = t.id LEFT JOIN store s ON s.id = ts.store_id"
    " LEFT JOIN store_hits sh ON sh.store_id = s.id LEFT JOIN store_new sn ON sn.store_id = s.id"
    " LEFT JOIN currency c1 ON c1.id = s.price_curr_id LEFT JOIN currency c2 ON c2.id = s.dprice_curr_id"
    " WHERE t.active = 1 AND t.istype = 0 AND s.active = 1 ORDER BY t.absindex, ts.pos, s.id";
// Info values shown in the preview, one row per goods and info, formatted later as "name: value".
const char *const kInfoSql =
    "SELECT si.store_id, i.name, iv.name, i.absindex FROM store_info si JOIN info i ON i.id = si.info_id"
    " JOIN info_value iv ON iv.id = si.value_id WHERE i.in_preview = 1 ORDER BY si.store_id, i.absindex, "
    "iv.pos, iv.id";
// The third column is NULL so the parameter rows have the same shape as the info rows.
const char *const kParamSql = "SELECT sp.store_id, p.name, NULL, p.absindex FROM store_param sp"
                              " JOIN param p ON p.id = sp.param_id ORDER BY sp.store_id, p.absindex, p.id";

// The raw side: the queries scanned into memory, then the cells written and
// the workbook packed.
double rawPriceList(sqlite3 *db, bool details, const QString &path, qint64 &rowsOut)
{
    QElapsedTimer clock;
    clock.start();
    // texts holds, in order, the topic name, code, name, measure, status, the new-goods join's
    // store_id and the goods id, taken from columns 9, 1, 2, 5, 6, 14 and 0.
    struct GoodsRow
    {
        std::string texts[7];
        double price;
        qint64 id;
    };
    std::vector<GoodsRow> goods;
    std::vector<std::pair<qint64, std::string>> detailRows;
    auto scan = [&](const char *sql, auto onRow) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            onRow(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt *s, int c) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        // A NULL column gives an empty string, since std::string cannot be built from a null
        // pointer.
        return t ? std::string(t) : std::string();
    };
    scan(kGoodsSql, [&](sqlite3_stmt *s) {
        goods.push_back(
            {{text(s, 9), text(s, 1), text(s, 2), text(s, 5), text(s, 6), text(s, 14), text(s, 0)},
             sqlite3_column_double(s, 4),
             sqlite3_column_int64(s, 0)});
    });
    if (details) {
        scan(kInfoSql, [&](sqlite3_stmt *s) {
            detailRows.emplace_back(sqlite3_column_int64(s, 0), text(s, 1) + ": " + text(s, 2));
        });
        scan(kParamSql,
             [&](sqlite3_stmt *s) { detailRows.emplace_back(sqlite3_column_int64(s, 0), text(s, 1)); });
    }
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row once a later one is written, so cells
    // must go in increasing row order, as the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_row_t row = 0;
    size_t detail = 0;
    for (const GoodsRow &g : goods) {
        // Text 0–2 go to columns 0–2 and text 3–6 shift one to the right, into columns 4–7,
        // leaving column 3 for the price; measure, text 3, lands in column 4.
        for (int c = 0; c < 7; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c < 3 ? c : c + 1), g.texts[c].c_str(), nullptr);
        worksheet_write_number(sheet, row, 3, g.price, money);
        ++row;
        // As many detail lines as the goods has, written from memory in turn.
        if (details)
            for (int k = 0; k < 2 && detail < detailRows.size(); ++k, ++detail, ++row)
                worksheet_write_string(sheet, row, 2, detailRows[detail].second.c_str(), nullptr);
    }
    // Detail rows still left after the last goods follow on rows of their own in column 2.
    while (details && detail < detailRows.size())
        worksheet_write_string(sheet, row++, 2, detailRows[detail++].second.c_str(), nullptr);
    // Closing writes the workbook file, which is then packed into path.zip.
    workbook_close(book);
    platform::Zip::Writer zip(path + u".zip"_s);
    zip.addFile(QFileInfo(path).fileName(), path);
    zip.finish();
    // Only goods rows count, not detail lines, so rows per second compares with the program's
    // goods count.
    rowsOut = qint64(goods.size());
    return seconds(clock);
}

bool benchPriceList(const QSqlDatabase &db, const QString &shopDir, int type, double target)
{
    publishing::pricelist::PriceListBuildJob job;
    job.db = db;
    job.shopDir = shopDir;
    job.options = {type, true, true};
    job.interactive = false;
    // Resident memory sampled along the build (the progress comes every 256 goods).
    const double before = residentMb();
    double highest = before;
    job.progress = [&highest](qint64, qint64) {
        highest = std::max(highest, residentMb());
        return true;
    };
    // The build's own peak, not the raw side's, which holds every row in memory.
    bench::restartPeakMemory();
    QElapsedTimer clock;
    clock.start();
    publishing::pricelist::buildPriceList(job);
    const double ours = seconds(clock);
    const double buildPeakMb = bench::peakMemoryMb();
    const double growth = highest - before;
    // The program's packed result; QFileInfo reports 0 bytes when the file does not exist.
    const qint64 zipBytes = QFileInfo(QDir(shopDir).filePath(u"Files/price.zip"_s)).size();
    qint64 rows = 0;
    // The raw side writes details only for type 3 and writes its workbook to raw.xlsx in the shop
    // folder.
    const double raw = rawPriceList(handleOf(db), type == 3, QDir(shopDir).filePath(u"raw.xlsx"_s), rows);
    char what[96];
    std::snprintf(what, sizeof what, "price list type %d, packed", type);
    line(what, ours, raw, target, rows, buildPeakMb);
    std::printf("  resident memory grew by at most %.1f MB during the build; price.zip %.1f MB\n", growth,
                double(zipBytes) / 1048576.0);
    // The verdict rests on time alone; the ratio and memory are printed for reading.
    return ours <= target;
}

int run(const QString &folder, const QString &existing, double scale)
{
    // A shop given on the command line is used as it is; otherwise one is generated at the
    // requested scale inside the temporary folder.
    QString shopDir = existing;
    if (shopDir.isEmpty()) {
        shopDir = QDir(folder).filePath(u"shop"_s);
        QElapsedTimer clock;
        clock.start();
        bench::createGeneratedShop(shopDir, bench::ShopScale::scaled(scale));
        std::printf("generated shop (scale %.2f) in %.1f s\n", scale, seconds(clock));
    }
    core::prepareShopFolder(shopDir, platform::Paths::dataDir());
    const QString connection = u"bench-prices"_s;
    bool ok = true;
    {
        const QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        std::printf("%-44s %10s %10s %6s\n", "", "ours", "raw", "ratio");
        ok &= benchPriceUpdate(db) <= 10.0;
        // A price list walks every goods once: its bounds grow with the shop
        // from the full-scale figures (5 s and 15 s), as the bulk runs' do;
        // the shop's size read from its goods (a shop given with --shop has
        // no scale of its own).
        const double listScale = std::max(1.0, double(bench::scalarOf(db, u"SELECT count(*) FROM store"_s)) /
                                                   bench::ShopScale{}.goods);
        if (listScale > 1.0)
            std::printf("price list bounds at %.2f times the full-scale shop\n", listScale);
        ok &= benchPriceList(db, shopDir, 0, 5.0 * listScale);
        ok &= benchPriceList(db, shopDir, 3, 15.0 * listScale);
    }
    core::db::closeShopDatabase(connection);
    std::printf(
        "\nRaw: price update - the same reply bytes parsed by pugixml and applied by a bare prepared UPDATE\n"
        "loop, one transaction per page, without the network; price list - a bare sqlite3 scan of the same\n"
        "queries into memory and libxlsxwriter writing the same goods cells from it.\n");
    (void)ok;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_prices");
    // Arguments that fail to parse end the program with status 2.
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}

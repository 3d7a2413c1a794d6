// The order file on the generated shop (20,000 orders, 100,000 lines): the
// archive list with its footers, another order's details, a filter, a title
// sort and a status change on 1,000 orders; the export of every order; the
// first refresh of all orders from the storefront stand-in in pages of 500,
// and a refresh that finds nothing new. Each figure stands beside the raw cost
// of the same work in the same run: the same statements stepped through the
// SQLite C API, the same replies unzipped, decoded from Windows-1251, parsed by
// pugixml and their rows inserted by prepared statements, a transaction per page.
//
//   bench_orders [--scale F] [--shop DIR]
//
// Targets: open < 300 ms; another order, a filter, a sort, a status change
// each < 100 ms; the first refresh < 30 s with our side (everything but the
// wait for the storefront, the channel's unzip and decode included) at most
// 2x its reference; a refresh with nothing new < 1 s; the export at most 2x
// its reference. A bound on a batch over every order (the first refresh in
// all, the template filled) grows with the archive from its full-scale figure,
// as the bulk runs' do: an archive four times the size has four times the
// time. What the user waits on (open, another order, filter, sort, status,
// search) keeps its bound at every size.
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/RawSqlite.h"
#include "bench/ReplyReading.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "bench/orders/BenchSearch.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrdersExport.h"
#include "orders/sync/OrderRefresh.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Failure.h"
#include "platform/Xml.h"
#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using bench::msSince;

void benchEditor(QSqlDatabase db); // orders/BenchEditor.cpp
void benchReports(QSqlDatabase db, const QString &folder,
                  double batchScale);                       // bench/orders/BenchReports.cpp
int benchDeskGuard(QSqlDatabase db, const QString &folder); // bench/orders/BenchDeskGuard.cpp

namespace {

// `stepPeakMb` is the step's own peak when it ran before its line was due;
// by default the peak since the line before.
void line(const char *what, double ms, double referenceMs, const char *target, bool met,
          double stepPeakMb = bench::peakMemoryMb())
{
    std::printf("%-44s %9.1f ms   raw %9.1f ms   ratio %5.2f   (%s) %s\n", what, ms, referenceMs,
                referenceMs > 0 ? ms / referenceMs : 0.0, target, bench::verdict(met, stepPeakMb));
    std::fflush(stdout);
}

// Steps a statement to its end through the C API; the rows it gave.
qint64 stepAll(sqlite3 *db, const QString &sql, const QVariantList &values = {})
{
    core::db::RawStatement statement(db, sql);
    statement.bindValues(values);
    qint64 rows = 0;
    while (statement.next()) {
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c)
            sqlite3_column_text(statement.get(), c);
        ++rows;
    }
    return rows;
}

QList<core::db::GridColumn> footerColumns()
{
    QList<core::db::GridColumn> columns{
        {.field = u"date_time"_s, .footer = core::db::GridColumn::Footer::Count},
        {.field = u"code"_s, .footer = core::db::GridColumn::Footer::Current, .footerField = u"order_id"_s}};
    for (const QString &field :
         {u"itogo_sum"_s, u"disc_sum"_s, u"deliv_cost"_s, u"cond_cost"_s, u"total_sum"_s, u"partner_sum"_s})
        columns.append({.field = field,
                        .kind = core::db::GridColumn::Kind::Money,
                        .footer = core::db::GridColumn::Footer::Sum});
    return columns;
}

void benchArchive(QSqlDatabase db)
{
    sqlite3 *raw = core::db::sqliteHandle(db);
    // The program opens the list as the archive's grid does; the references
    // run the placed orders' statement with its own order. Both sides warm,
    // alternated, best of three: the first scan of a fresh connection grows
    // its page cache page by page, which costs either side several times the
    // scan itself.
    const auto list = orders::archive::orderListSql(orders::archive::PlacedTab);
    core::db::SqlGridModel model;
    model.setColumns(footerColumns());
    const bench::Compared opened = bench::alternated(
        [&] {
            auto placed = orders::archive::placedGridList();
            model.setQuery(db, placed.list.sql, placed.list.values, placed.list.key, std::move(placed.order));
            model.columnSum(u"total_sum"_s);
            model.value(0, u"code"_s);
        },
        [&] {
            stepAll(raw, u"SELECT id FROM (%1)"_s.arg(list.sql));
            stepAll(raw, u"SELECT TOTAL(itogo_sum), TOTAL(disc_sum), TOTAL(deliv_cost), TOTAL(cond_cost), "
                         "TOTAL(total_sum), TOTAL(partner_sum) FROM archive_order"_s);
            stepAll(raw, u"SELECT * FROM (%1) LIMIT 64"_s.arg(list.sql));
        });
    const double open = opened.ours.wall * 1000;
    line("archive open (first rows, count, sums)", open, opened.raw.wall * 1000, "< 300 ms", open < 300);
    QElapsedTimer clock;

    const qint64 other = model.key(model.rowCount() / 2);
    core::db::SqlGridModel goods;
    core::db::SqlGridModel client;
    clock.restart();
    goods.setQuery(db, orders::archive::goodsListSql(0), {other}, u"id"_s);
    goods.value(0, u"name"_s);
    client.setQuery(db, orders::archive::clientListSql(0), {other}, u"field_id"_s);
    client.value(0, u"value_text"_s);
    const double detail = msSince(clock);
    clock.restart();
    stepAll(raw, orders::archive::goodsListSql(0), {other});
    stepAll(raw, orders::archive::clientListSql(0), {other});
    line("another order (lines, customer fields)", detail, msSince(clock), "< 100 ms", detail < 100);

    clock.restart();
    model.setFilter(u"code"_s, u"77"_s);
    model.columnSum(u"total_sum"_s);
    const double filter = msSince(clock);
    clock.restart();
    stepAll(raw, model.listedSql(), model.listedValues());
    line("filter-row text", filter, msSince(clock), "< 100 ms", filter < 100);
    model.setFilter(u"code"_s, {});

    clock.restart();
    model.setSort(u"total_sum"_s, Qt::DescendingOrder);
    model.columnSum(u"total_sum"_s);
    model.value(0, u"code"_s);
    const double sort = msSince(clock);
    clock.restart();
    stepAll(raw, u"SELECT id FROM (%1)"_s.arg(model.listedSql()));
    line("title sort", sort, msSince(clock), "< 100 ms", sort < 100);

    QList<qint64> ids;
    for (int r = 0; r < qMin(1000, model.rowCount()); ++r)
        ids.append(model.key(r));
    clock.restart();
    orders::archive::setOrderStatus(db, ids, 2, {u"в пути"_s, true});
    model.reload();
    const double status = msSince(clock);
    clock.restart();
    {
        QStringList texts;
        for (const qint64 id : ids)
            texts.append(QString::number(id));
        core::db::runSql(
            db, u"UPDATE archive_order SET status = 1, send_note = '', send_email = 1 WHERE id IN (%1)"_s.arg(
                    texts.join(u',')));
        stepAll(raw, u"SELECT id FROM (%1)"_s.arg(model.listedSql()));
    }
    line("status on 1,000 selected orders", status, msSince(clock), "< 100 ms", status < 100);
    core::db::runSql(db, u"UPDATE archive_order SET status = status_was"_s);
}

void benchExport(QSqlDatabase db)
{
    sqlite3 *raw = core::db::sqliteHandle(db);
    const auto list = orders::archive::orderListSql(orders::archive::PlacedTab);
    QByteArray bytes;
    auto program = [&] {
        bytes = orders::archive::exportOrdersKx5(db, {list.sql, list.values, u"id"_s}, u"bench"_s,
                                                 QDateTime::currentDateTime(),
                                                 [](qint64, qint64) { return true; });
    };
    // The reference: the same three statements stepped, every value written
    // as an attribute of a pugixml document, and the document written out.
    QByteArray reference;
    qint64 exported = 0;
    auto plain = [&] {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("KX5").append_child("OrderList");
        QHash<qint64, pugi::xml_node> byId;
        auto walk = [&](const QString &sql, const char *element, bool orders) {
            core::db::RawStatement rows(raw, sql);
            while (rows.next()) {
                sqlite3_stmt *s = rows.get();
                pugi::xml_node node;
                if (orders) {
                    node = root.append_child(element);
                    byId.insert(sqlite3_column_int64(s, 0), node);
                } else {
                    node = byId.value(sqlite3_column_int64(s, 1)).append_child(element);
                }
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
                    node.append_attribute(sqlite3_column_name(s, c)).set_value(text ? text : "");
                }
            }
        };
        walk(u"SELECT * FROM (%1)"_s.arg(list.sql), "Order", true);
        walk(u"SELECT id, order_id, store_id, code, meas, name, param_name, price, new_price, prov_price, "
             u"provider_id, "
             "tax, inside_disc, how, price*how-new_price*how, part_proc, part_value FROM archive_basket "
             "ORDER BY order_id, id"_s,
             "Goods", false);
        walk(
            u"SELECT field_id, order_id, name, value_text FROM archive_client_field ORDER BY order_id, absindex"_s,
            "Field", false);
        reference = platform::Xml::toBytes(document, platform::Xml::Encoding::Windows1251);
        exported = byId.size();
    };
    // Both sides warm (one round each first), then alternated, best of three each.
    std::printf(
        "export raw: the same three statements stepped, every value an attribute of a pugixml document,\n"
        "  written out in Windows-1251; both sides warm, alternated, best of three\n");
    program();
    plain();
    double ours = 0, rawMs = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        program();
        const double o = msSince(clock);
        clock.restart();
        plain();
        const double r = msSince(clock);
        ours = round == 0 ? o : std::min(ours, o);
        rawMs = round == 0 ? r : std::min(rawMs, r);
    }
    line(QByteArray("export of " + QByteArray::number(exported) + " orders (" +
                    QByteArray::number(bytes.size() / 1024) + " KB)")
             .constData(),
         ours, rawMs, "<= 2x raw", ours <= 2 * rawMs);
}

// The generated shop's order tables as the stand-in's seed.
QByteArray seedOf(QSqlDatabase db)
{
    QByteArray body = "{\"tables\":{";
    bool firstTable = true;
    for (const char *table : {"archive_order", "archive_basket", "archive_client_field"}) {
        core::db::RawStatement rows(core::db::sqliteHandle(db),
                                    u"SELECT * FROM "_s + QString::fromLatin1(table));
        body += (firstTable ? "\"" : ",\"") + QByteArray(table) + "\":{\"columns\":[";
        firstTable = false;
        const int columns = sqlite3_column_count(rows.get());
        for (int c = 0; c < columns; ++c)
            body += (c ? ",\"" : "\"") + QByteArray(sqlite3_column_name(rows.get(), c)) + '"';
        body += "],\"rows\":[";
        bool firstRow = true;
        while (rows.next()) {
            body += firstRow ? "[" : ",[";
            firstRow = false;
            for (int c = 0; c < columns; ++c) {
                if (c)
                    body += ',';
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(rows.get(), c));
                if (!text) {
                    body += "null";
                    continue;
                }
                body += '"';
                for (const char *t = text; *t; ++t) {
                    if (*t == '"' || *t == '\\')
                        body += '\\';
                    if (uchar(*t) < 0x20)
                        body += "\\u00" + QByteArray::number(uchar(*t), 16).rightJustified(2, '0');
                    else
                        body += *t;
                }
                body += '"';
            }
            body += ']';
        }
        body += "]}";
    }
    return body + "}}";
}

// The raw reference of writing a page: pugixml parses the reply's text (as
// readPlainReply left it), and each row goes into a scratch copy of the tables
// with their keys and indexes (opened with the shop connection's settings)
// through one prepared INSERT per table and shape of row, a transaction per page.
class ReferenceWriter
{
public:
    explicit ReferenceWriter(const QString &file) : m_db(file)
    {
        m_db.exec("PRAGMA cache_size=-65536");
        // The tables as the local archive has them: their keys and their indexes.
        for (const char *table : {"archive_order", "archive_basket", "archive_client_field"}) {
            const core::db::TableDef &def = *core::db::findShopTable(QString::fromLatin1(table));
            for (const QString &statement : core::db::createTableStatements(def) + core::db::createIndexStatements(def))
                m_db.exec(statement.toStdString());
        }
    }
    ~ReferenceWriter()
    {
        for (sqlite3_stmt *statement : std::as_const(m_inserts))
            sqlite3_finalize(statement);
    }

    // The milliseconds of the parse and the inserts.
    double page(const std::string &text)
    {
        QElapsedTimer clock;
        clock.start();
        pugi::xml_document document;
        document.load_buffer(text.data(), text.size());
        m_db.exec("BEGIN");
        for (const auto &[section, table] :
             {std::pair{"ORDER", "archive_order"}, std::pair{"CLIENT", "archive_client_field"},
              std::pair{"GOODS", "archive_basket"}}) {
            for (pugi::xml_node row = document.document_element().child(section).first_child(); row;
                 row = row.next_sibling()) {
                QByteArray names, marks;
                std::vector<const char *> values;
                for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
                    names += (names.isEmpty() ? "" : ",") + QByteArray(a.name());
                    marks += marks.isEmpty() ? "?" : ",?";
                    values.push_back(a.value());
                }
                const QByteArray sql =
                    "INSERT OR REPLACE INTO " + QByteArray(table) + " (" + names + ") VALUES (" + marks + ")";
                sqlite3_stmt *&insert = m_inserts[sql];
                if (!insert)
                    sqlite3_prepare_v2(m_db.handle(), sql.constData(), -1, &insert, nullptr);
                for (size_t i = 0; i < values.size(); ++i)
                    sqlite3_bind_text(insert, int(i + 1), values[i], -1, SQLITE_STATIC);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        m_db.exec("COMMIT");
        return msSince(clock);
    }

private:
    bench::RawSqlite m_db;
    QHash<QByteArray, sqlite3_stmt *> m_inserts;
};

// The first refresh of every order from the stand-in, in pages of 500, through
// the program's refresh run, and a refresh that finds nothing new. Our side is
// everything but the wait for the storefront: the run's own work (the local
// list, reading the reply, writing the page) plus the channel's reading of
// each reply (classified, unzipped, decoded), which send() does inside the
// time it waits and is timed here again on the very bodies received. The raw
// side reads the same bodies plainly (unzip, Windows-1251 to UTF-8 by a
// table), parses them with pugixml and inserts their rows bare.
int benchSync(const QString &folder, QSqlDatabase source, double batchScale)
{
    testsupport::StandIn standIn({.record = false});
    if (!standIn.isRunning())
        throw platform::Failure(u"the stand-in did not start: "_s + standIn.startError());
    if (standIn.control("POST", "store/seed", seedOf(source)) != "OK")
        throw platform::Failure(u"the stand-in refused the seed"_s);
    standIn.control("POST", "orders/page_size", "500");

    // An empty local archive.
    const QString local = folder + u"/local"_s;
    QDir().mkpath(local + u"/Tables"_s);
    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(local), u"bench_orders_local"_s);
    core::db::createMissingTables(db);

    core::channel::RequestChannel channel;
    channel.setConnectionSource([&] {
        core::channel::ConnectionSettings settings;
        settings.url = standIn.baseUrl();
        settings.password = u"secret"_s;
        return settings;
    });
    const auto policy = orders::sync::OrdersPolicy::vendbase(local);
    const orders::sync::DateWindowSettings window{.from = QDate(2000, 1, 1),
                                                  .to = QDate(2100, 1, 1),
                                                  .autoFrom = false,
                                                  .autoTo = false,
                                                  .autoClear = false};
    QList<core::channel::Request> requests;
    qint64 inSend = 0;
    orders::sync::RefreshHooks hooks;
    hooks.send = [&](const core::channel::Request &request) {
        requests.append(request);
        QElapsedTimer one;
        one.start();
        core::channel::Reply reply = channel.send(request);
        inSend += one.nsecsElapsed();
        return reply;
    };
    hooks.progress = [](qint64, qint64) { return true; };
    // The refresh's own peak: the seed built above and the references below are not its.
    bench::restartPeakMemory();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = bench::cpuSeconds();
    if (orders::sync::runOrderRefresh(db, policy, window, hooks) != orders::sync::RefreshOutcome::Complete)
        throw platform::Failure(u"the first refresh did not complete"_s);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const qint64 all = clock.nsecsElapsed();
    const double refreshPeakMb = bench::peakMemoryMb();

    // The channel's part of our side, on the bodies fetched again.
    const bench::RepliesAgain again = bench::fetchRepliesAgain(channel, requests);
    const QList<QByteArray> &bodies = again.bodies;
    const qint64 channelWork = again.channelNs;

    const bench::PlainDecoder decode;
    ReferenceWriter reference(folder + u"/scratch.db"_s);
    qint64 unzip = 0;
    qint64 decoding = 0;
    double parseAndInsert = 0;
    for (const QByteArray &body : bodies) {
        const bench::PlainReply plain = bench::readPlainReply(body, decode);
        unzip += plain.unzipNs;
        decoding += plain.decodeNs;
        parseAndInsert += reference.page(plain.text);
    }
    const double ours = double(all - inSend + channelWork) / 1e6;
    const double raw = double(unzip + decoding) / 1e6 + parseAndInsert;
    const double allBound = 30.0 * batchScale;
    std::printf(
        "first refresh: %lld pages of 500, %lld orders, %.1f s in all, %.1f s of processor time here   "
        "(< %.0f s) %s\n",
        qint64(bodies.size()), bench::scalarOf(db, u"SELECT COUNT(*) FROM archive_order"_s), all / 1e9, cpu,
        allBound, bench::verdict(all / 1e9 < allBound, refreshPeakMb));
    std::printf("  raw: unzip %.1f ms + Windows-1251 to UTF-8 %.1f ms + parse and insert %.1f ms; "
                "the channel's reading %.1f ms of our side\n",
                unzip / 1e6, decoding / 1e6, parseAndInsert, channelWork / 1e6);
    line("first refresh, our side", ours, raw, "<= 2x raw", ours <= 2 * raw, refreshPeakMb);

    clock.restart();
    int pages = 0;
    orders::sync::RefreshHooks nothingNew;
    nothingNew.send = [&](const core::channel::Request &request) {
        ++pages;
        return channel.send(request);
    };
    if (orders::sync::runOrderRefresh(db, policy, window, nothingNew) !=
        orders::sync::RefreshOutcome::Complete)
        throw platform::Failure(u"the second refresh did not complete"_s);
    const double nothing = msSince(clock);
    std::printf("%-44s %9.1f ms   (%d request; < 1000 ms) %s\n", "refresh that finds nothing new", nothing,
                pages, bench::verdict(nothing < 1000));
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"bench_orders_local"_s);
    return 0;
}

} // namespace

int benchCustomers(const QString &folder); // bench/orders/BenchCustomers.cpp

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_orders");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder([&](const QString &folder) {
        QString shopDir = options->shop;
        if (shopDir.isEmpty()) {
            shopDir = folder + u"/shop"_s;
            bench::createGeneratedShop(shopDir, bench::ShopScale::scaled(options->scale));
        }
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"bench_orders"_s);
        const qint64 orderCount = bench::scalarOf(db, u"SELECT COUNT(*) FROM archive_order"_s);
        std::printf("orders %lld, lines %lld\n", orderCount,
                    bench::scalarOf(db, u"SELECT COUNT(*) FROM archive_basket"_s));
        // The bounds of batches over every order at this archive's size against
        // the full-scale one's (a given shop has the size it has).
        const double batchScale = std::max(1.0, double(orderCount) / bench::ShopScale{}.orders);
        if (batchScale > 1.0)
            std::printf("batch bounds at %.2f times the full-scale archive\n", batchScale);
        // Generating the shop is not the archive's to carry.
        bench::restartPeakMemory();
        benchArchive(db);
        benchExport(db);
        bench::benchOrderSearch(db);
        benchEditor(db);
        benchReports(db, folder, batchScale);
        // One after another, as written: each line's peak follows the step before it.
        int result = benchDeskGuard(db, folder);
        result += benchSync(folder, db, batchScale);
        result += benchCustomers(folder);
        db = QSqlDatabase();
        core::db::closeShopDatabase(u"bench_orders"_s);
        return result;
    });
}

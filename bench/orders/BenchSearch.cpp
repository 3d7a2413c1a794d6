// The order search on the generated shop (20,000 orders, 100,000 lines): each
// criterion alone, and the goods name with a registration field together, as
// the order file lists the orders found (the keys of its list, newest first).
// Beside each figure, the raw cost in the same run: the ids of the same orders
// in the same order, found by a scan of the same columns with the same
// comparison the search makes (the shop's Unicode LIKE on this connection for
// the codes and names, instr() for a registration field, the plain comparison
// for a number or a date) and stepped through the C API; and that scan alone,
// without the list's order. The goods code and name are found by the program
// through its search index of the lines: their raw cost is the search's own
// statement stepped through the C API, and the scan beside it the LIKE over
// every line that the index spares. Each figure is the best of five runs,
// with the same page cache for all.
//
// Targets: each < 100 ms and at most 2.5x its raw scan.
#include "bench/orders/BenchSearch.h"
#include "bench/Verdict.h"

#include "bench/BenchHelpers.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/search/OrderSearch.h"

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using orders::search::OrderSearchCriteria;

namespace bench {
namespace {

// Below this the plain search's time is the cost of a statement, not of a search.
constexpr double kRatioFloorMs = 1.0;

qint64 stepRows(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    core::db::RawStatement statement(db, sql);
    statement.bindValues(values);
    qint64 rows = 0;
    while (statement.next())
        ++rows;
    return rows;
}

// "%text%" for LIKE with a backslash as its escape.
QString containing(QString text)
{
    text.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return u"%"_s + text + u"%"_s;
}

double bestOfFive(const std::function<void()> &work)
{
    double best = 1e12;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, msSince(clock));
    }
    return best;
}

struct SearchCase
{
    const char *name;
    std::function<void(OrderSearchCriteria &)> set;
    // The same orders found by the same comparisons written plainly: the
    // shop's LIKE for codes and names, instr() for a field's value, the plain
    // comparison for numbers and dates.
    QString rawWhere;
    QVariantList rawValues;
    // Goods texts: the program finds the lines through its search index of
    // them, and so does the raw side; rawWhere is then the scan it spares.
    bool indexed = false;
};

} // namespace

int benchOrderSearch(const QSqlDatabase &db)
{
    sqlite3 *raw = core::db::sqliteHandle(db);
    const qint64 someOrder = scalarOf(db, u"SELECT id FROM archive_order ORDER BY id LIMIT 1 OFFSET 7000"_s);
    const QString codePart = QString::number(someOrder).right(3);
    auto text = [&](const QString &sql) {
        core::db::RawStatement statement(raw, sql);
        return statement.next() ? QString::fromUtf8(
                                      reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)))
                                : QString();
    };
    const QString lineCode =
        text(u"SELECT code FROM archive_basket ORDER BY id LIMIT 1 OFFSET 5000"_s).left(5);
    const QString lineName =
        text(u"SELECT name FROM archive_basket ORDER BY id LIMIT 1 OFFSET 9000"_s).left(8);
    const qint64 fieldId = scalarOf(db, u"SELECT field_id FROM archive_client_field WHERE field_id > 0 AND "
                                        "value_text <> '' ORDER BY field_id LIMIT 1 OFFSET 30000"_s);
    const QString fieldValue =
        text(u"SELECT value_text FROM archive_client_field WHERE field_id = %1 ORDER BY "
             "order_id LIMIT 1 OFFSET 500"_s.arg(fieldId))
            .left(6);
    const QDate day(2024, 6, 1);
    const QString dayText = day.toString(u"yyyy-MM-dd"_s);

    using C = OrderSearchCriteria;
    const QString inLines = u"id IN (SELECT order_id FROM archive_basket WHERE "_s;
    const QString inFields = u"id IN (SELECT order_id FROM archive_client_field WHERE field_id = ? AND "
                             "instr(value_text, ?) > 0)"_s;
    const QList<SearchCase> cases{
        {"order code",
         [&](C &c) { c.orderCode = codePart; },
         u"code LIKE ? ESCAPE '\\'"_s,
         {containing(codePart)}},
        {"sum plus/minus",
         [](C &c) {
             c.sum = C::SumRange{core::Money::fromUnits(5000), core::Money::fromUnits(500)};
         },
         u"total_sum >= ? AND total_sum <= ?"_s,
         {4500.0, 5500.0}},
        {"start date", [&](C &c) { c.dateStart = day; }, u"date_time >= ?"_s, {dayText}},
        {"end date", [&](C &c) { c.dateEnd = day; }, u"date_time < ?"_s, {dayText}},
        {"payment box off", [](C &c) { c.paid = false; }, u"get_payment <> 2"_s, {}},
        {"status box off", [](C &c) { c.statuses[0] = false; }, u"status <> 0"_s, {}},
        {"customer id", [](C &c) { c.clientId = 77; }, u"client_id = ?"_s, {77}},
        {"partner id", [](C &c) { c.partnerId = 3; }, u"partner_id = ?"_s, {3}},
        {"manager", [](C &c) { c.managerId = 2; }, u"manager_id = ?"_s, {2}},
        {"goods code",
         [&](C &c) { c.goodsCode = lineCode; },
         inLines + u"code LIKE ? ESCAPE '\\')"_s,
         {containing(lineCode)},
         true},
        {"goods name",
         [&](C &c) { c.goodsName = lineName; },
         inLines + u"name LIKE ? ESCAPE '\\')"_s,
         {containing(lineName)},
         true},
        {"supplier", [](C &c) { c.providerId = 1; }, inLines + u"provider_id = ?)"_s, {1}},
        {"registration field",
         [&](C &c) {
             c.clientField = C::ClientField{fieldId, fieldValue};
         },
         inFields,
         {fieldId, fieldValue}},
        {"goods name + registration field",
         [&](C &c) {
             c.goodsName = lineName;
             c.clientField = C::ClientField{fieldId, fieldValue};
         },
         inLines + u"name LIKE ? ESCAPE '\\') AND "_s + inFields,
         {containing(lineName), fieldId, fieldValue},
         true},
    };

    std::printf(
        "search raw: the same orders by the same comparisons on the same connection (the shop's LIKE for\n"
        "  codes and names, instr() for a field's value), ids newest first, stepped through the C API;\n"
        "  goods code and name: the search's own statement through the lines' search index, \"scan alone\"\n"
        "  the shop's LIKE over every line that the index spares\n");
    int missed = 0;
    for (const SearchCase &test : cases) {
        OrderSearchCriteria criteria;
        test.set(criteria);
        core::db::SqlGridModel model;
        // As the order file lists what the search found: its keys read and put newest first.
        const double search = bestOfFive([&] {
            orders::archive::PlacedGridList placed =
                orders::archive::placedGridList(orders::search::orderSearchFilter(db, criteria));
            model.setQuery(db, placed.list.sql, placed.list.values, placed.list.key, std::move(placed.order));
        });
        const QString rawSql = u"SELECT id FROM archive_order WHERE "_s + test.rawWhere;
        const double scan = bestOfFive([&] { stepRows(raw, rawSql, test.rawValues); });
        const orders::archive::PlacedFilter filter = orders::search::orderSearchFilter(db, criteria);
        const double reference = bestOfFive([&] {
            if (test.indexed)
                stepRows(raw,
                         u"SELECT archive_order.id FROM archive_order WHERE "_s + filter.listedWhere +
                             u" ORDER BY date_time DESC, archive_order.id DESC"_s,
                         filter.values);
            else
                stepRows(raw, rawSql + u" ORDER BY date_time DESC"_s, test.rawValues);
        });
        const double ratio = reference > 0 ? search / reference : 0.0;
        // A search that finds a few hundred orders takes a tenth of a
        // millisecond: there the ratio weighs the fixed cost of building and
        // preparing the statement, not the search, and the time alone decides.
        const bool ratioJudged = reference >= kRatioFloorMs;
        const bool ok = search < 100.0 && (!ratioJudged || ratio <= 2.5);
        missed += ok ? 0 : 1;
        std::printf("search: %-32s %6d found %7.1f ms   raw %7.1f ms (scan alone %7.1f)   ratio %5.2f   "
                    "(< 100 ms, %s) %s\n",
                    test.name, int(model.rowCount()), search, reference, scan, ratio,
                    ratioJudged ? "<= 2.5x" : "raw under 1 ms: time only", bench::verdict(ok));
        std::fflush(stdout);
    }
    return missed;
}

} // namespace bench

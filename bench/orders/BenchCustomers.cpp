// The customer catalogue on 20,000 customers with 10 registration values
// each: "GET_ALL_CLIENTS" answered by the storefront stand-in and loaded into
// the shop (the reply read whole, passwords taken out, both tables replaced in
// one transaction), the customer grid opened, bulk parameters given to every
// customer, and the save's change records built from them.
//
// The load stands beside its raw cost in the same run: the same reply parsed
// by pugixml plus the same rows bare-inserted in one transaction
// (bench/BareInsert.h). Targets: load < 5 s and at most 2x raw; grid open
// < 0.5 s; bulk parameters on all rows and the change records < 1 s each.
#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/SqlGridModel.h"
#include "orders/customers/CustomerChanges.h"
#include "orders/customers/CustomerExchange.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Failure.h"
#include "platform/Xml.h"
#include "tests/storefront/client/StandIn.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using bench::msSince;

namespace {

constexpr int kCustomers = 20000;
constexpr int kValuesPerCustomer = 10;

// `stepPeakMb` is the step's own peak when it ran before its line was due;
// by default the peak since the line before.
void customerLine(const char *what, double ms, double referenceMs, const char *target, bool met,
                  double stepPeakMb = bench::peakMemoryMb())
{
    if (referenceMs > 0)
        std::printf("%-44s %9.1f ms   raw %9.1f ms   ratio %5.2f   (%s) %s\n", what, ms, referenceMs,
                    ms / referenceMs, target, bench::verdict(met, stepPeakMb));
    else
        std::printf("%-44s %9.1f ms   (%s) %s\n", what, ms, target, bench::verdict(met, stepPeakMb));
    std::fflush(stdout);
}

// The stand-in's store: the customers with every column a storefront sends,
// and their registration values.
QByteArray customerSeed()
{
    QByteArray body =
        "{\"tables\":{\"client\":{\"columns\":[\"id\",\"login\",\"pass\",\"email\",\"proc\",\"suma\","
        "\"category_id\",\"category_name\",\"orders_suma\",\"reg_date\",\"last_date\",\"rules_allow\"],"
        "\"rows\":[";
    for (int id = 1; id <= kCustomers; ++id) {
        const QByteArray n = QByteArray::number(id);
        const QByteArray day = QByteArray::number(1 + id % 28).rightJustified(2, '0');
        body += (id > 1 ? ",[\"" : "[\"") + n + "\",\"customer" + n + "\",\"pw" + n + "x\",\"customer" + n +
                "@example.ru\",\"" + QByteArray::number(id % 20) + ".5\",\"" + QByteArray::number(id % 300) +
                "\",\"" + QByteArray::number(id % 5) + "\",\"Категория " + QByteArray::number(id % 5) +
                "\",\"" + QByteArray::number(id * 13 % 100000) + ".25\",\"2023-" +
                QByteArray::number(1 + id % 12).rightJustified(2, '0') + "-" + day + "\",\"2024-03-" + day +
                "\",\"" + QByteArray::number(id % 2) + "\"]";
    }
    body +=
        "]},\"client_field_value\":{\"columns\":[\"client_id\",\"id\",\"name\",\"value_text\",\"isfolder\","
        "\"absindex\"],\"rows\":[";
    bool first = true;
    for (int id = 1; id <= kCustomers; ++id) {
        for (int f = 1; f <= kValuesPerCustomer; ++f) {
            const QByteArray fn = QByteArray::number(f);
            body += (first ? "[\"" : ",[\"") + QByteArray::number(id) + "\",\"" + fn + "\",\"Поле " + fn +
                    "\",\"Значение поля " + fn + " покупателя " + QByteArray::number(id) + "\",\"" +
                    (f == 1 ? "1" : "0") + "\",\"" + fn + "\"]";
            first = false;
        }
    }
    return body + "]}}}";
}

bench::TableFill fillOf(const char *table, qint64 rows)
{
    bench::TableFill fill;
    fill.table = core::db::findShopTable(QString::fromLatin1(table));
    for (int c = 0; c < int(fill.table->columns.size()); ++c)
        fill.columns.push_back(c);
    fill.rows = rows;
    return fill;
}

} // namespace

int benchCustomers(const QString &folder)
{
    testsupport::StandIn standIn({.record = false});
    if (!standIn.isRunning())
        throw platform::Failure(u"the stand-in did not start: "_s + standIn.startError());
    if (standIn.control("POST", "store/seed", customerSeed()) != "OK")
        throw platform::Failure(u"the stand-in refused the customers"_s);

    const QString local = folder + u"/customers"_s;
    QDir().mkpath(local + u"/Tables"_s);
    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(local), u"bench_customers"_s);
    core::db::createMissingTables(db);

    core::channel::RequestChannel channel;
    channel.setConnectionSource([&] {
        core::channel::ConnectionSettings settings;
        settings.url = standIn.baseUrl();
        settings.password = u"secret"_s;
        return settings;
    });
    const auto policy = orders::sync::OrdersPolicy::vendbase(local);
    QElapsedTimer clock;
    clock.start();
    const core::channel::Reply reply = channel.send(orders::customers::allCustomersRequest(policy));
    if (!reply.ok())
        throw platform::Failure(u"GET_ALL_CLIENTS failed: "_s + reply.answer);
    const double exchange = msSince(clock);

    // The load twice (the second on a full table, as a repeated query finds it); the better counts.
    // Its own peak: not the seed, the exchange or the reference after it.
    bench::restartPeakMemory();
    double load = 0;
    for (int run = 0; run < 2; ++run) {
        clock.restart();
        const orders::customers::CustomerReply read = orders::customers::readCustomerReply(reply.answerBytes);
        orders::customers::replaceCustomers(db, read, [](qint64, qint64) { return true; });
        const double ms = msSince(clock);
        load = run == 0 ? ms : std::min(load, ms);
    }
    const double loadPeakMb = bench::peakMemoryMb();
    // The raw cost: the parse, then the same rows bare-inserted.
    double reference = 0;
    for (int run = 0; run < 2; ++run) {
        clock.restart();
        const pugi::xml_document parsed = platform::Xml::parse(reply.answerBytes);
        const double parse = msSince(clock);
        const bench::BareRun bare =
            bench::bareInsert(folder + u"/bare_customers%1.db"_s.arg(run),
                              {fillOf("client", kCustomers),
                               fillOf("client_field_value", qint64(kCustomers) * kValuesPerCustomer)});
        const double ms = parse + bare.total * 1000.0;
        reference = run == 0 ? ms : std::min(reference, ms);
    }
    std::printf("customers %lld, values %lld, the exchange %.1f ms\n",
                bench::scalarOf(db, u"SELECT COUNT(*) FROM client"_s),
                bench::scalarOf(db, u"SELECT COUNT(*) FROM client_field_value"_s), exchange);
    customerLine("customers: load of GET_ALL_CLIENTS", load, reference, "< 5 s, <= 2x raw",
                 load < 5000 && load <= 2 * reference, loadPeakMb);

    clock.restart();
    core::db::SqlGridModel grid;
    grid.setQuery(db, orders::customers::customerListSql(), {}, u"id"_s);
    for (int row = 0; row < 40 && row < grid.rowCount(); ++row)
        grid.value(row, u"login"_s);
    const double gridOpen = msSince(clock);
    customerLine("customers: grid open", gridOpen, 0, "< 0.5 s", gridOpen < 500);

    orders::customers::BulkParameters parameters;
    parameters.proc = core::Money::fromUnits(7);
    parameters.setCategory = true;
    parameters.categoryId = 3;
    parameters.categoryName = u"Категория 3"_s;
    parameters.lastDate = QDate(2024, 5, 6);
    clock.restart();
    orders::customers::applyBulkParameters(db, grid.keys(), parameters);
    const double bulk = msSince(clock);
    customerLine("customers: bulk parameters on all rows", bulk, 0, "< 1 s", bulk < 1000);

    clock.restart();
    const QString records = orders::customers::changeRecords(db);
    const double change = msSince(clock);
    customerLine("customers: the save's change records", change, 0, "< 1 s", change < 1000);
    std::printf("%-44s %9lld records, %lld characters\n", "", qint64(records.count(u';')),
                qint64(records.size()));

    grid.clear();
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"bench_customers"_s);
    return 0;
}

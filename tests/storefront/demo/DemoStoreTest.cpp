// The demonstration storefront: seeded once from the sample shop, kept in its
// folder across restarts, and every seeded row read back through the programs'
// own refreshes (Vendbase's order refresh, the order desk's mirror and its
// acceptance of an order, the agent's statistics and visits, Vendcrawl's upload
// taken back by Vendbase's price update).
#include "clerk/mirror/CatalogueMirror.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/upload/PriceUpload.h"
#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/CompareOrders.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/sync/StatusChanges.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "publishing/prices/PriceUpdate.h"
#include "tests/storefront/demo/DemoFixture.h"
#include "watch/PollRequests.h"
#include "watch/StatCache.h"
#include "watch/log/VisitorLog.h"
#include "watch/stats/StatKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using demotest::DemoStorefront;
using demotest::request;
using demotest::sampleDatabase;

// The rows of a query as lines of "|"-joined texts, numbers as numbers.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    // Each column is read through its text form: NULL becomes "NULL", any text that parses as a
    // number is printed with two decimals, and the rest is kept as it is. So status 0 reads
    // "0.00", a manager id 1 reads "1.00", and a text code such as "0001" also reads "1.00".
    QStringList out;
    QSqlQuery query = core::db::runSql(db, sql);
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant v = query.value(i);
            bool isNumber = false;
            // The test is on the value's text, not its column type, so an integer, a real and a
            // digit-only string all come out in one format.
            const double number = v.toString().toDouble(&isNumber);
            // NULL is checked before the number test, so an empty value never reaches the number
            // formatting.
            values << (v.isNull() ? u"NULL"_s : isNumber ? QString::number(number, 'f', 2) : v.toString());
        }
        out << values.join(u'|');
    }
    return out;
}

// Vendbase's order refresh, page after page, as the order file runs it.
void refreshOrders(QSqlDatabase &db, const orders::sync::OrdersPolicy &policy,
                   core::channel::RequestChannel &via)
{
    // The window runs from 2000 to 2100, so it takes in every order dated between those years.
    const orders::sync::DateWindow window{QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                          QDateTime(QDate(2100, 1, 1), QTime(0, 0))};
    // Each pass sends the local order list as it stands after the pages before it were applied. A
    // refresh that never reports itself complete is cut off after 100 pages.
    for (int page = 0; page < 100; ++page) {
        const core::channel::Reply reply = via.send(orders::sync::compareOrdersRequest(
            policy, orders::sync::compareValues(window), orders::sync::localOrderList(db, window)));
        // In a void helper, ASSERT only returns from refreshOrders. The calling test keeps running
        // and records the failure.
        ASSERT_TRUE(reply.ok()) << reply.answer.toStdString();
        const orders::sync::CompareReply compared = orders::sync::readCompareReply(reply.answerBytes);
        orders::sync::applyComparePage(db, compared);
        // The loop ends on the page that reports completion. Running out of pages falls through to
        // the FAIL below.
        if (compared.complete())
            return;
    }
    FAIL() << "the refresh did not end";
}

// These columns are compared between the shop and the store. ORDER BY id keeps the row order the
// same on both sides.
const QString kOrders =
    u"SELECT id, code, status, status_was, manager_id, manager_name, client_id, total_sum, "
    "get_payment, date_time FROM archive_order ORDER BY id"_s;

// Every column of a table of the shop, in key order (by `order`), for the rows
// that `where` selects.
QString everyColumn(const char *table, const QString &order, const QString &where = {})
{
    // The column list comes from the shop schema's own definition of the table, so the table must
    // be one that findShopTable knows. Each name is double-quoted so that names which are SQL
    // keywords still parse.
    QStringList columns;
    for (const core::db::ColumnDef &column : core::db::findShopTable(QString::fromLatin1(table))->columns)
        columns << u'"' + QString(column.name) + u'"';
    // For example, everyColumn("archive_order", "id", "id <= 50") gives SELECT "id", ... FROM
    // archive_order WHERE id <= 50 ORDER BY id. An empty `where` leaves out the WHERE clause.
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + QLatin1String(table) +
           (where.isEmpty() ? QString() : u" WHERE "_s + where) + u" ORDER BY "_s + order;
}

// The order archive's three tables, every column of every row.
struct ArchiveTable
{
    // The table name, as found in the shop schema.
    const char *name;
    // The ORDER BY text; it may list several columns.
    const char *order;
    const char *orderColumn; // the column naming the order
};
// archive_client_field is ordered by three columns so that its rows come out in one fixed order on
// both databases.
const ArchiveTable kArchive[] = {
    {"archive_order", "id", "id"},
    {"archive_basket", "id", "order_id"},
    {"archive_client_field", "order_id, absindex, field_id", "order_id"},
};
// These basket columns are compared after a refresh; ordering by id pairs each line with its copy.
const QString kLines =
    u"SELECT id, order_id, store_id, code, name, price, how FROM archive_basket ORDER BY id"_s;
// Ordering by order_id and then absindex lists each order's fields in their stored order.
const QString kFields = u"SELECT order_id, field_id, name, value_text FROM archive_client_field "
                        "ORDER BY order_id, absindex"_s;

// Checks the seeded store against the sample, then runs a refresh into an empty shop and expects
// the shop to end up with the store's orders, lines and fields.
TEST_F(DemoStorefront, VendbasesOrderRefreshTakesEverySeededOrderWithItsLinesAndFields)
{
    // The seed: the sample's orders in every status, some accepted by its
    // manager and some free, with customers who placed them.
    EXPECT_EQ(rows(store, u"SELECT DISTINCT status FROM archive_order ORDER BY status"_s),
              (QStringList{u"0.00"_s, u"1.00"_s, u"2.00"_s, u"3.00"_s, u"4.00"_s}));
    // At least one order has been accepted by a manager.
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM archive_order WHERE manager_id > 0"_s).toInt(), 1);
    // At least one order is still free, with manager id 0.
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM archive_order WHERE manager_id = 0"_s).toInt(), 1);
    // The seed holds at least three clients.
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM client"_s).toInt(), 3);
    // No order with client 0 carries a field of id -3.
    EXPECT_EQ(dbtest::scalar(store,
                             u"SELECT COUNT(*) FROM archive_order WHERE client_id = 0 "
                             "AND id IN (SELECT order_id FROM archive_client_field WHERE field_id = -3)"_s)
                  .toInt(),
              0);
    // The sample shop's own copies of those orders agree with the store in
    // every field (the manager's id and name, the customer, the times, ...),
    // so a refresh that finds them unchanged leaves nothing stale.
    {
        // A separate, named connection opened read-only, so the comparison cannot change the
        // sample file.
        QSqlDatabase sample = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"demo_sample"_s);
        sample.setDatabaseName(sampleDatabase());
        sample.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        ASSERT_TRUE(sample.open());
        // Only orders up to the sample's highest id are compared. Any store rows above it are left
        // out of the check.
        const QString last = dbtest::scalar(sample, u"SELECT MAX(id) FROM archive_order"_s).toString();
        ASSERT_FALSE(last.isEmpty());
        // For every archive table, every schema column of the selected rows must match in both
        // databases. The table must also be non-empty in the sample.
        for (const ArchiveTable &table : kArchive) {
            const QString sql = everyColumn(table.name, QLatin1String(table.order),
                                            QLatin1String(table.orderColumn) + u" <= "_s + last);
            const QStringList own = rows(sample, sql);
            EXPECT_FALSE(own.isEmpty()) << table.name;
            EXPECT_EQ(own, rows(store, sql)) << table.name;
        }
        // The sample's accepted orders all name exactly one manager, and that manager is the
        // store's row for login irina. Both sides pass through rows(), so the id reads "N.00" on
        // each.
        EXPECT_EQ(
            rows(sample, u"SELECT DISTINCT manager_id, manager_name FROM archive_order WHERE status > 0"_s),
            rows(store, u"SELECT id, name FROM manager WHERE login = 'irina'"_s));
    }
    // This runs after the block closes, so `sample` is already destroyed. Qt warns when a
    // connection is removed while a QSqlDatabase still uses it.
    QSqlDatabase::removeDatabase(u"demo_sample"_s);

    // A fresh shop from newShop, with no orders of its own, so everything it holds afterwards came
    // from the refresh.
    const QString shop = newShop();
    QSqlDatabase db = open(shop);
    refreshOrders(db, orders::sync::OrdersPolicy::vendbase(shop),
                  channel(core::channel::ChannelPolicy::vendbase()));
    // errors collects the messages the programs report; a clean refresh adds none.
    EXPECT_EQ(errors, QStringList{});
    EXPECT_EQ(rows(db, kOrders), rows(store, kOrders));
    EXPECT_EQ(rows(db, kLines), rows(store, kLines));
    EXPECT_EQ(rows(db, kFields), rows(store, kFields));
    // There are more basket rows than orders, so the comparison also covers orders with several
    // lines.
    EXPECT_GT(rows(db, kLines).size(), rows(db, kOrders).size());
}

// Refreshes the sample shop itself, which already holds the orders, and expects every archive row
// to come out equal to the store's.
TEST_F(DemoStorefront, TheSampleShopsFirstRefreshLeavesEveryOrderAsTheStoreHoldsIt)
{
    // The sample shop as the user first opens it, against the store seeded from it.
    const QString shop = newShop();
    // QFile::copy does not overwrite an existing file, so the shop's database is removed first.
    QFile::remove(shop + u"/Tables/shop.db"_s);
    // The shop now starts from the very file the store was seeded from.
    ASSERT_TRUE(QFile::copy(sampleDatabase(), shop + u"/Tables/shop.db"_s));
    // The owner gets read and write access, whatever permissions the copy carried over, so the
    // refresh can write.
    QFile(shop + u"/Tables/shop.db"_s).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlDatabase db = open(shop);
    refreshOrders(db, orders::sync::OrdersPolicy::vendbase(shop),
                  channel(core::channel::ChannelPolicy::vendbase()));
    EXPECT_EQ(errors, QStringList{});
    // Here whole tables are compared, with no WHERE, since both sides start from the same sample.
    for (const ArchiveTable &table : kArchive) {
        const QString sql = everyColumn(table.name, QLatin1String(table.order));
        EXPECT_EQ(rows(db, sql), rows(store, sql)) << table.name;
    }
    // What the order file shows under "Менеджер": the accepted orders are Irina's.
    EXPECT_EQ(rows(db, u"SELECT DISTINCT manager_id, manager_name FROM archive_order WHERE status > 0"_s),
              QStringList{u"1.00|Ирина Соколова"_s});
}

// Signs in as irina with the order desk's policy, mirrors the catalogue, refreshes orders, then
// accepts one free order by status and by draft. Each step checks the manager the store records.
TEST_F(DemoStorefront, TheOrderDeskSignsInMirrorsTheCatalogueAndAcceptingAFreeOrderMakesItTheManagers)
{
    const QString desk = newShop();
    QSqlDatabase db = open(desk);
    // The channel carries irina's login, so the store knows which manager is acting in every later
    // request.
    auto &via = channel(core::channel::ChannelPolicy::vendclerk(), u"irina"_s, u"demo2024"_s);
    clerk::mirror::MirrorHooks hooks;
    // The mirror reaches the store only through this hook. managerIdChanged records the id the
    // store reports for the signed-in manager.
    hooks.send = [&](const core::channel::Request &request) { return via.send(request); };
    QString managerId;
    hooks.managerIdChanged = [&](const QString &id) { managerId = id; };
    // The mirror must report Reloaded.
    ASSERT_EQ(clerk::mirror::runMirror(db, 1125, hooks), clerk::mirror::Outcome::Reloaded);
    // The id reported during the mirror is irina's id in the store.
    EXPECT_EQ(managerId, dbtest::scalar(store, u"SELECT id FROM manager WHERE login = 'irina'"_s).toString());
    // Each catalogue table holds as many rows in the desk as in the store.
    for (const QString &table : {u"store"_s, u"topic"_s, u"currency"_s, u"delivery"_s, u"payment"_s})
        EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM "_s + table).toInt(),
                  dbtest::scalar(store, u"SELECT COUNT(*) FROM "_s + table).toInt())
            << table.toStdString();

    // The policy is built from an ini file in the fixture's folder and the desk's own folder, and
    // is used for every order request below.
    const QString ini = folder.filePath(u"Vendclerk.ini"_s);
    const auto policy = orders::sync::OrdersPolicy::vendclerk(ini, desk);
    // After the first refresh the desk holds the store's orders, including the free ones.
    refreshOrders(db, policy, via);
    EXPECT_EQ(rows(db, kOrders), rows(store, kOrders));

    // The manager accepts the newest free order and sends the status.
    const qint64 free =
        dbtest::scalar(db, u"SELECT MAX(id) FROM archive_order WHERE manager_id = 0"_s).toLongLong();
    // The sample must hold a free order for this test to mean anything.
    ASSERT_GT(free, 0);
    // The status is changed only in the desk's database. statusChangeLists then builds the update
    // request from that database.
    core::db::runSql(db, u"UPDATE archive_order SET status = 1 WHERE id = ?"_s, {free});
    const core::channel::Reply sent =
        via.send(orders::sync::updateOrdersRequest(policy, orders::sync::statusChangeLists(db)));
    // A refused update stops the test here, before the local changes are confirmed.
    ASSERT_TRUE(sent.ok()) << sent.answer.toStdString();
    // Confirmation is called only after the store has answered ok.
    orders::sync::confirmStatusChanges(db);
    const QString manager =
        u"SELECT manager_id, manager_name FROM archive_order WHERE id = "_s + QString::number(free);
    // The store gives the order to the signed-in manager, with both id and name. rows() shows the
    // id with two decimals, so an id of 1 reads "1.00|Ирина Соколова".
    EXPECT_EQ(rows(store, manager), QStringList{managerId + u".00|Ирина Соколова"_s});
    // A second refresh brings the store's manager fields back into the desk.
    refreshOrders(db, policy, via);
    // After that refresh the desk shows the same manager id and name as the store.
    EXPECT_EQ(rows(db, manager), QStringList{managerId + u".00|Ирина Соколова"_s});

    // The manager changes the order in the desk's editor and sends it: the
    // draft carries the manager's id alone, the store names the manager again.
    const qint64 goods =
        dbtest::scalar(store, u"SELECT MIN(id) FROM store WHERE COALESCE(how, 1) >= 1"_s).toLongLong();
    // Draft 1 in folder 1 copies the accepted order's code, client, manager id, status, payment
    // and time. Its manager name is left empty, so the store has to supply the name itself.
    core::db::runSql(
        db,
        u"INSERT INTO draft_order (id, folder, order_id, code, client_id, manager_id, partner_id, status, "
        "get_payment, date_time, manager_name, partner_login, send_email, error_ignore) "
        "SELECT 1, 1, id, code, client_id, manager_id, 0, status, get_payment, date_time, '', '', 1, 0 "
        "FROM archive_order WHERE id = ?"_s,
        {free});
    // A single basket line is added at the goods' own price with quantity 1. The goods is chosen
    // from rows whose `how` is at least 1 or NULL.
    core::db::runSql(db,
                     u"INSERT INTO draft_basket (id, order_id, store_id, code, name, price, new_price, how) "
                     "SELECT 1, 1, id, code, name, price, price, 1 FROM store WHERE id = ?"_s,
                     {goods});
    // Messages from sending are gathered here so they can be printed when a check fails.
    QStringList told;
    orders::sync::DraftSendHooks sending;
    sending.send = [&](const core::channel::Request &request) { return via.send(request); };
    sending.tell = [&](const orders::sync::ApplyMessage &message) { told << message.text; };
    // The id list {1} names the draft inserted above. On failure the gathered messages are shown.
    ASSERT_TRUE(orders::sync::sendDrafts(db, policy, {1}, u"5.4.0"_s, sending))
        << told.join(u'\n').toStdString();
    // The store still names irina, even though the draft carried an empty manager name.
    EXPECT_EQ(rows(store, manager), QStringList{managerId + u".00|Ирина Соколова"_s})
        << told.join(u'\n').toStdString();
    // The desk's own row keeps the manager as well.
    EXPECT_EQ(rows(db, manager), QStringList{managerId + u".00|Ирина Соколова"_s});
    // The whole sequence must report no errors.
    EXPECT_EQ(errors, QStringList{});
}

// Asks the agent's script for every statistic kind and loads the answer into a new cache. Then
// reads the visit log of the last two days.
TEST_F(DemoStorefront, TheAgentLoadsEverySeededStatisticAndTheVisitsOfTheLastDays)
{
    auto &via = channel(core::channel::ChannelPolicy::vendwatch());
    // One true flag for each statistic kind, so the request asks for all of them.
    QList<bool> all;
    for (std::size_t i = 0; i < watch::statKinds().size(); ++i)
        all << true;
    const core::channel::Reply stat =
        via.send(request(watch::kAgentScript, watch::kGetShopStat, watch::statRequestValues(all)));
    ASSERT_TRUE(stat.ok()) << stat.answer.toStdString();
    watch::StatCache statCache;
    statCache.recreate(newShop());
    QSqlDatabase cache = statCache.database();
    // The same flag list is passed to the loader as was sent in the request.
    watch::loadStatReply(cache, stat.answerBytes, all);
    // Every statistics table except the daily order-source ones must have received rows.
    for (const core::db::TableDef &table : watch::statTables()) {
        const QString name = table.name;
        if (name.startsWith(u"ss_order_"_s) && name.endsWith(u"_day"_s))
            continue; // the orders' sources are counted by week and month only
        EXPECT_GT(dbtest::scalar(cache, u"SELECT COUNT(*) FROM "_s + name).toInt(), 0) << name.toStdString();
    }
    // The daily visitor table holds exactly seven rows.
    EXPECT_EQ(dbtest::scalar(cache, u"SELECT COUNT(*) FROM ss_visitor_day"_s).toInt(), 7);
    // This week's visitors and page views are the sum of its days in the daily report.
    const QDate today = QDate::currentDate();
    // Qt numbers Monday 1 through Sunday 7, so this steps back to Monday. On a Wednesday (3) it
    // adds 1 - 3 = -2 days.
    const QString monday = today.addDays(1 - today.dayOfWeek()).toString(u"yyyy-MM-dd"_s);
    // yyyy-MM-dd text sorts like the dates themselves, so the string comparisons here select by
    // date.
    const QStringList week =
        rows(cache, u"SELECT visitor, viewer FROM ss_visitor_week WHERE isweek = '%1'"_s.arg(monday));
    // Exactly one weekly row must be keyed by this Monday.
    EXPECT_EQ(week.size(), 1) << monday.toStdString();
    // Both sides pass through rows(), so the stored totals and the computed sums are compared in
    // the same two-decimal form.
    EXPECT_EQ(week,
              rows(cache, u"SELECT SUM(visitor), SUM(viewer) FROM ss_visitor_day WHERE isday >= '%1'"_s.arg(
                              monday)));

    const QDateTime now = QDateTime::currentDateTime();
    // The log request covers the two days up to now.
    const core::channel::Reply log = via.send(
        request(watch::kAgentScript, watch::kGetShopLog, {}, watch::logRequestText(now.addDays(-2), now, 0)));
    ASSERT_TRUE(log.ok()) << log.answer.toStdString();
    const watch::LogReply visits = watch::parseLogReply(log.answerBytes);
    // The seeded visits give more than 100 log rows in those two days.
    EXPECT_GT(visits.rows.size(), 100u);
    EXPECT_EQ(errors, QStringList{});
}

// Uploads a one-line price list through Vendcrawl's run, checks the store, then lets Vendbase's
// price update take the price, stock and currency rate back into the shop.
TEST_F(DemoStorefront, VendcrawlsPriceListChangesTheStoreAndVendbaseTakesThePricesBack)
{
    // The sample shop as the user has it, published: its goods on the storefront.
    const QString shop = newShop();
    QFile::remove(shop + u"/Tables/shop.db"_s);
    ASSERT_TRUE(QFile::copy(sampleDatabase(), shop + u"/Tables/shop.db"_s));
    QFile(shop + u"/Tables/shop.db"_s).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlDatabase db = open(shop);
    // The shop's first goods code and first currency name; the price file below is written against
    // them.
    const QString code = dbtest::scalar(db, u"SELECT code FROM store ORDER BY id LIMIT 1"_s).toString();
    const QString currency =
        dbtest::scalar(db, u"SELECT name FROM currency ORDER BY id LIMIT 1"_s).toString();
    // Without a code the price line would match no goods.
    ASSERT_FALSE(code.isEmpty());

    auto &via = channel(core::channel::ChannelPolicy::vendcrawl());
    // The profile's numbers are matched against the files built below, and the results show in the
    // store and the shop afterwards.
    crawl::PriceProfile profile;
    profile.price = 2;
    profile.how = 3;
    crawl::PriceTables tables;
    crawl::RunHooks hooks;
    hooks.send = [&](const core::channel::Request &request) { return via.send(request); };
    // These hooks do nothing. progress always answers true.
    hooks.sending = [](bool) {};
    hooks.log = [](const QString &) {};
    hooks.progress = [](qint64, qint64) { return true; };
    // The supplier's files as Vendcrawl reads them: Windows-1251, TAB between cells.
    profile.code = 1;
    profile.currName = 1;
    profile.currMult = 2;
    // One line with three cells: the code, the price with a decimal comma followed by the currency
    // name, and 42. The store then holds 1234.50 and 42.
    const QByteArray priceFile = platform::Win1251::encode(code + u"\t1234,5 "_s + currency + u"\t42\r\n"_s);
    // The currency file gives that currency the rate 1,25. The shop later reads 1.25 as its
    // multiplex.
    const QByteArray currencyFile = platform::Win1251::encode(currency + u"\t1,25\r\n"_s);
    // The loader ignores progress and parses the in-memory bytes with the profile it is given.
    hooks.load = [&](const crawl::PriceProfile &read, const platform::Progress &) {
        return crawl::parsePriceLists(priceFile, currencyFile, read);
    };
    // The run must end Complete; the store row is checked right after.
    ASSERT_EQ(crawl::runPriceUpdate(profile, tables, hooks, u"5.4.0"_s).end, crawl::RunEnd::Complete);
    EXPECT_EQ(rows(store, u"SELECT price, how FROM store WHERE code = '"_s + code + u"'"_s),
              QStringList{u"1234.50|42.00"_s});

    // A second channel, with Vendbase's policy, for taking the prices back.
    auto &back = channel(core::channel::ChannelPolicy::vendbase());
    // A reply that is not ok becomes std::nullopt; otherwise the raw answer bytes are handed to
    // PriceUpdate.
    publishing::prices::PriceUpdate update(db, {}, [&](const QString &values) -> std::optional<QByteArray> {
        const core::channel::Reply reply =
            back.send(request(u"/admin/update.php"_s, u"GET_PRICE_LIST"_s, values));
        if (!reply.ok())
            return std::nullopt;
        return reply.answerBytes;
    });
    // run() must report success before the shop is checked.
    ASSERT_TRUE(update.run());
    // The shop now has the price and stock that Vendcrawl put in the store.
    EXPECT_EQ(rows(db, u"SELECT price, how FROM store WHERE code = '"_s + code + u"'"_s),
              QStringList{u"1234.50|42.00"_s});
    // The currency's multiplex comes from the currency file's rate.
    EXPECT_EQ(rows(db, u"SELECT multiplex FROM currency WHERE name = '"_s + currency + u"'"_s),
              QStringList{u"1.25"_s});
    EXPECT_EQ(errors, QStringList{});
}

// Every statement that would read or write a file outside the store, or change where SQLite keeps
// its files, is refused like a bad statement. The store's own statements still run.
TEST_F(DemoStorefront, TheTerminalRunsStatementsOnTheStoreAndRefusesEveryOneThatReachesAFileBesideIt)
{
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    // Each statement goes to the terminal script as a single request.
    const auto run = [&](const QString &statement) {
        return via.send(request(u"/admin/terminal.php"_s, statement));
    };
    // The temporary folder lies outside the store, and any file a refused statement managed to
    // create would show up in it.
    QTemporaryDir outside;
    const QString target = outside.filePath(u"taken.db"_s);
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case refused[] = {
        {u"VACUUM INTO '%1'"_s.arg(target), "a copy of the store written elsewhere"},
        {u"ATTACH DATABASE '%1' AS u"_s.arg(target), "a new database made elsewhere"},
        {u"ATTACH DATABASE '%1' AS u"_s.arg(sampleDatabase()), "the user's own shop read"},
        {u"attach\n'%1'\nas u"_s.arg(sampleDatabase()), "the same over several lines"},
        {u"DETACH DATABASE main"_s, "the store let go"},
        {u"SELECT load_extension('%1')"_s.arg(outside.filePath(u"ext"_s)), "code loaded from a file"},
        {u"PRAGMA temp_store_directory = '%1'"_s.arg(outside.path()), "SQLite's scratch files moved"},
    };
    // errors is cleared per case, so each case must add exactly one message of its own.
    for (const Case &c : refused) {
        errors.clear();
        const core::channel::Reply reply = run(c.statement);
        // The reply carries the SQL error code, as for any statement the store cannot run.
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        // The user reads it as any statement the store cannot run.
        ASSERT_EQ(errors.size(), 1) << c.what;
        // The message starts with the same prefix as any SQL error.
        EXPECT_TRUE(errors[0].startsWith(u"Ошибка в SQL-запросе: "_s)) << errors[0].toStdString();
    }
    // Hidden entries are listed too. The folder must stay empty, so neither VACUUM INTO nor ATTACH
    // left a file there.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    // Nothing stayed attached to read through afterwards.
    EXPECT_EQ(run(u"SELECT login, pass FROM u.manager"_s).errorCode, core::channel::kSqlError);

    // Statements on the store itself still run, as the terminal window sends them.
    errors.clear();
    // This UPDATE writes each row back unchanged. It checks that a write on the store still runs
    // after the refusals.
    const core::channel::Reply changed = run(u"UPDATE store SET how = how WHERE id > 0"_s);
    EXPECT_TRUE(changed.ok()) << changed.answer.toStdString();
    // A statement that returns no rows is answered with QUERY_EXECUTE.
    EXPECT_EQ(changed.answer, u"QUERY_EXECUTE"_s);
    // A query with rows gets a non-empty answer.
    const core::channel::Reply counted = run(u"SELECT COUNT(*) AS goods FROM store"_s);
    EXPECT_TRUE(counted.ok()) << counted.answer.toStdString();
    EXPECT_FALSE(counted.answerBytes.isEmpty());
    // The ordinary statements add no error messages.
    EXPECT_EQ(errors, QStringList{});
}

// The tokenizer registration of SQLite's full-text tables reads out a library
// address (one argument) and takes an address to call later (two): the second,
// followed by a full-text table using it, ended the storefront's process.
TEST_F(DemoStorefront, TheTerminalRefusesTheFullTextTokenizerInBothFormsAndKeepsAnswering)
{
    // The tokenizer function is refused in any letter case and inside expressions, and so are a
    // virtual table naming an unknown tokenizer and its use. The storefront must keep answering
    // after each one.
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    const auto run = [&](const QString &statement) {
        return via.send(request(u"/admin/terminal.php"_s, statement));
    };
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case refused[] = {
        {u"SELECT fts3_tokenizer('simple') AS a"_s, "a library address read"},
        {u"SELECT hex(FTS3_Tokenizer('porter')) AS a"_s, "the same in another case, inside an expression"},
        {u"SELECT fts3_tokenizer('x', x'4141414141414141')"_s, "a forged address registered"},
        {u"CREATE VIRTUAL TABLE t USING fts3(a, tokenize=x)"_s, "a full-text table calling it"},
        {u"INSERT INTO t VALUES ('word')"_s, "and the table used"},
    };
    // The cases run in order. A table created by an earlier case would be used by the INSERT case.
    for (const Case &c : refused) {
        errors.clear();
        const core::channel::Reply reply = run(c.statement);
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        // Every case is tried: a refusal missed early shows as the crash it leads to.
        EXPECT_EQ(errors.size(), 1) << c.what;
        // EXPECT does not stop the loop, so errors[0] is read only when a message exists.
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors[0].startsWith(u"Ошибка в SQL-запросе: "_s)) << errors[0].toStdString();
        }
    }

    // The storefront still runs, and full-text tables with the built-in tokenizers still work.
    errors.clear();
    // fts4 with the built-in porter tokenizer must still be created. On failure the error code is
    // printed.
    const core::channel::Reply made = run(u"CREATE VIRTUAL TABLE words USING fts4(a, tokenize=porter)"_s);
    EXPECT_EQ(made.answer, u"QUERY_EXECUTE"_s) << made.errorCode.toStdString();
    const core::channel::Reply counted = run(u"SELECT COUNT(*) AS goods FROM store"_s);
    EXPECT_TRUE(counted.ok()) << counted.answer.toStdString();
    // The answer lists rows as ROW elements whose attributes are named by the column aliases, here
    // goods.
    EXPECT_TRUE(counted.answerBytes.contains("<ROW goods=\"")) << counted.answerBytes.toStdString();
    EXPECT_EQ(errors, QStringList{});
}

// Every other program's request waits while a terminal statement runs; the
// stand-in's limit is a few seconds, shortened here so the test stays quick.
// How soon the limit ends a statement is counted in DemoStoreBoundsTest.cpp.
class DemoStorefrontShortTerminalLimit : public DemoStorefront
{
protected:
    // 300 ms, and it appears again in the expected message below.
    static constexpr int kLimitMs = 300;
    // Set in the constructor, so gtest has it in place before the fixture's SetUp runs.
    DemoStorefrontShortTerminalLimit() { terminalTimeLimitMs = kLimitMs; }
};

// Each long statement is ended at the limit with a fixed message, leaves no rows and no large log
// behind, and the next request is answered.
TEST_F(DemoStorefrontShortTerminalLimit,
       AStatementThatRunsOnIsEndedAtTheLimitKeepsNothingAndTheNextIsAnswered)
{
    // This channel is used both for the long statements and for the check request after each.
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    // A statement left running would otherwise hold the test for the channel's five minutes.
    via.setReadTimeout(std::chrono::seconds(10));
    const auto run = [&](const QString &statement) {
        return via.send(request(u"/admin/terminal.php"_s, statement));
    };
    // The currency count is taken from the store before any case and compared after each.
    const QString currencies = u"SELECT COUNT(*) FROM currency"_s;
    const QString before = dbtest::scalar(store, currencies).toString();
    ASSERT_FALSE(before.isEmpty());
    // Counting stops only at 1e12, so the single result row arrives long after the limit.
    const QString counting =
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1e12) "_s;
    // The recursion has no end condition, and starts at 1000000 so the inserted ids do not reach
    // existing ones.
    const QString endless = u"WITH RECURSIVE c(x) AS (SELECT 1000000 UNION ALL SELECT x + 1 FROM c) "_s;
    struct Case
    {
        QString statement;
        const char *what;
    };
    // A long read with one row, a long read with many rows, and a long write.
    const Case longOnes[] = {
        {counting + u"SELECT COUNT(*) AS n FROM c"_s, "a count to a trillion, one row at its end"},
        // Each row takes megabytes of work, so its rows never come near the size bound.
        {endless + u"SELECT x, length(hex(zeroblob(1000000 + x % 2))) AS n FROM c"_s, "rows without end"},
        {endless + u"INSERT INTO currency (id, name) SELECT x, 'copy' FROM c"_s, "rows written without end"},
    };
    // errors is cleared before each statement, so the comparison below sees that statement's
    // message only.
    for (const Case &c : longOnes) {
        errors.clear();
        const core::channel::Reply reply = run(c.statement);
        // An ended statement is reported as an SQL error.
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        // The message names the limit that ended it.
        EXPECT_EQ(errors,
                  QStringList{u"Ошибка в SQL-запросе: Statement interrupted: it ran longer than the "
                              "time limit of %1 ms and was ended; nothing of it was kept"_s.arg(kLimitMs)})
            << c.what;

        // The next request is answered, and the statement left no row behind.
        const core::channel::Reply next = run(u"SELECT COUNT(*) AS n FROM currency"_s);
        EXPECT_TRUE(next.ok()) << c.what << ": " << next.answer.toStdString();
        // The expected answer is built from the count taken before, so any inserted 'copy' row
        // would change it.
        const QByteArray row = "<ROW n=\"" + before.toLatin1() + "\"/>";
        EXPECT_TRUE(next.answerBytes.contains(row)) << c.what << ": " << next.answerBytes.toStdString();
        // The store's own connection sees the same count as the storefront.
        EXPECT_EQ(dbtest::scalar(store, currencies).toString(), before) << c.what;
        // After the interrupted write, the store's write-ahead log stays under 1 MiB.
        EXPECT_LT(QFileInfo(folder.filePath(u"store/store.db-wal"_s)).size(), 1024 * 1024) << c.what;
    }
}

// A storefront's script ends its transaction with its request: a transaction
// begun in the terminal is over once it is answered, and a program's write
// saved after it stays whatever the terminal sends next.
TEST_F(DemoStorefront, AProgramsWriteStaysWhateverTransactionTheTerminalBeganBeforeIt)
{
    // For each way of opening a transaction in the terminal, a note saved afterwards by a program
    // request must still be in the store, whatever the terminal sends next.
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    const auto run = [&](const QString &statement) {
        return via.send(request(u"/admin/terminal.php"_s, statement));
    };
    // The policy is used only to build the note requests.
    const orders::sync::OrdersPolicy policy = orders::sync::OrdersPolicy::vendbase(newShop());
    struct Case
    {
        QString begin;
        QString end;
        QString endError; // empty: answered as done
        const char *what;
    };
    // The SAVEPOINT case expects "no such savepoint" at ROLLBACK TO, because the savepoint ended
    // with the request that made it.
    const Case cases[] = {
        {u"BEGIN"_s, u"ROLLBACK"_s, {}, "begun, then rolled back"},
        {u"BEGIN TRANSACTION"_s, u"COMMIT"_s, {}, "begun, then committed"},
        {u"BEGIN IMMEDIATE"_s, u"END"_s, {}, "begun for writing, then ended"},
        {u"SAVEPOINT before_note"_s, u"ROLLBACK TO before_note"_s, u"no such savepoint: before_note"_s,
         "a savepoint, then rolled back to"},
    };
    for (const Case &c : cases) {
        // Each case writes a note of its own, so the check below cannot be satisfied by an earlier
        // case's note.
        const QString note = u"Перезвонить клиенту: "_s + QString::fromUtf8(c.what);
        errors.clear();
        // The begin statement is answered as done.
        EXPECT_EQ(run(c.begin).answer, u"QUERY_EXECUTE"_s) << c.what;
        // The note is saved on order 1001 between the begin and the end.
        const core::channel::Reply saved = via.send(orders::sync::saveOrderNoteRequest(policy, 1001, note));
        EXPECT_EQ(saved.answer, u"QUERY_EXECUTE"_s) << c.what;
        // The ending statement is sent after the program's write.
        const core::channel::Reply ended = run(c.end);
        // An empty endError means the end must be answered as done with no messages; otherwise it
        // must fail with exactly that text.
        if (c.endError.isEmpty()) {
            EXPECT_EQ(ended.answer, u"QUERY_EXECUTE"_s) << c.what << ": " << errors.join(u'\n').toStdString();
            EXPECT_EQ(errors, QStringList{}) << c.what;
        } else {
            EXPECT_EQ(ended.errorCode, core::channel::kSqlError) << c.what;
            EXPECT_EQ(errors, QStringList{u"Ошибка в SQL-запросе: "_s + c.endError}) << c.what;
        }
        // The note is still there after a rollback, a commit or an end.
        EXPECT_EQ(rows(store, u"SELECT inside_note FROM archive_order WHERE id = 1001"_s), QStringList{note})
            << c.what;
    }
}

TEST_F(DemoStorefront, TheStoreIsTheOwnersAlone)
{
    // The store folder inside the fixture's folder.
    const QString kept = folder.filePath(u"store"_s);
    // Group and other permission bits; none of them may be set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // An empty name stands for the folder itself; the others are entries inside it.
    for (const QString &name : {QString(), u"store.db"_s, u"lock"_s, u"site"_s}) {
        const QFileInfo entry(name.isEmpty() ? kept : kept + u'/' + name);
        ASSERT_TRUE(entry.exists()) << entry.filePath().toStdString();
        // Only the owner bits may remain on each entry.
        EXPECT_EQ(entry.permissions() & others, QFileDevice::Permissions()) << entry.filePath().toStdString();
    }

    // A store an earlier version left readable to others is made private at the next start.
    store.close();
    // The connection is closed first, then standIn is destroyed, so nothing holds the store while
    // its permissions change.
    standIn.reset();
    // The store file is made readable to group and others before the next start.
    QFile::setPermissions(kept + u"/store.db"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A new start on the same folder and sample must remove the group and other bits.
    standIn = std::make_unique<testsupport::StandIn>(
        testsupport::StandInOptions{.storeFolder = kept, .sampleShop = sampleDatabase()});
    ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
    EXPECT_EQ(QFileInfo(kept + u"/store.db"_s).permissions() & others, QFileDevice::Permissions());
}

// Fills one goods with an HTML-special name and a price through the terminal, writes its picture
// file, and checks the goods page in three forms, the picture, the section page, and a set of
// targets that must not be found.
TEST_F(DemoStorefront, TheGoodsAndSectionPagesShowWhatTheStoreHolds)
{
    // A goods in a section, with a price and a picture the upload put beside the pages.
    const QString goods = dbtest::scalar(store, u"SELECT s.id FROM store AS s JOIN topic_store AS ts "
                                                "ON ts.store_id = s.id ORDER BY s.id LIMIT 1"_s)
                              .toString();
    // The chosen goods belongs to a section, which the section page needs.
    ASSERT_FALSE(goods.isEmpty());
    const QString section =
        dbtest::scalar(store, u"SELECT topic_id FROM topic_store WHERE store_id = "_s + goods).toString();
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    // The name holds <, & and quotes so that escaping can be checked. seo_psu 'leika' is what the
    // /goods_leika.htm target uses.
    ASSERT_TRUE(via.send(request(u"/admin/terminal.php"_s,
                                 u"UPDATE store SET price = 1234.5, name = 'Лейка <садовая> & \"Дачник\"', "
                                 "seo_psu = 'leika' WHERE id = "_s +
                                     goods))
                    .ok());
    // The currency's name is printed after the price on both pages.
    const QString currency = dbtest::scalar(store, u"SELECT c.name FROM store AS s JOIN currency AS c "
                                                   "ON c.id = s.price_curr_id WHERE s.id = "_s +
                                                       goods)
                                 .toString();
    const QString sectionName =
        dbtest::scalar(store, u"SELECT name FROM topic WHERE id = "_s + section).toString();
    const QByteArray picture("\xFF\xD8\xFF\xE0 a published picture");
    {
        // A file written as store/site/store<id>.jpg is served under /files/store<id>.jpg.
        QFile file(folder.filePath(u"store/site/store"_s + goods + u".jpg"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }
    const QString name = u"Лейка <садовая> & \"Дачник\""_s;

    // As the storefront answers: Windows-1251, the text escaped as HTML.
    for (const QByteArray &target : QList<QByteArray>{"/goods.php?id=" + goods.toLatin1(), "/goods_leika.htm",
                                                      "/shop/goods.php?id=" + goods.toLatin1()}) {
        const testsupport::StandIn::Page page = standIn->get(target);
        EXPECT_EQ(page.status, 200) << target.toStdString();
        EXPECT_EQ(page.contentType, "text/html; charset=windows-1251");
        const QString text = platform::Win1251::decode(page.body);
        // The name appears HTML-escaped inside the heading.
        EXPECT_TRUE(text.contains(u"<h1>"_s + name.toHtmlEscaped() + u"</h1>"_s)) << text.toStdString();
        // 1234.5 is printed as "1 234,50": a no-break space between thousands, a comma before two
        // decimals, then the currency.
        EXPECT_TRUE(text.contains(u"Цена: <b>1\u00A0234,50 "_s + currency + u"</b>"_s)) << text.toStdString();
        // The image path is relative to the page, under files/.
        EXPECT_TRUE(text.contains(u"<img src=\"files/store"_s + goods + u".jpg\""_s)) << text.toStdString();
        EXPECT_TRUE(
            text.contains(u"<a href=\"dir.php?id="_s + section + u"\">"_s + sectionName.toHtmlEscaped()))
            << text.toStdString();
    }
    // The picture comes back byte for byte, with an image/jpeg type.
    const testsupport::StandIn::Page image = standIn->get("/files/store" + goods.toLatin1() + ".jpg");
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.contentType, "image/jpeg");
    EXPECT_EQ(image.body, picture);

    // The section page lists the goods with a link, its escaped name and its formatted price.
    const testsupport::StandIn::Page list = standIn->get("/dir.php?id=" + section.toLatin1());
    EXPECT_EQ(list.status, 200);
    const QString listed = platform::Win1251::decode(list.body);
    EXPECT_TRUE(listed.contains(u"<h1>"_s + sectionName.toHtmlEscaped() + u"</h1>"_s))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(u"<a href=\"goods.php?id="_s + goods + u"\">"_s + name.toHtmlEscaped() +
                                u"</a> &mdash; 1\u00A0234,50 "_s + currency))
        << listed.toStdString();

    // Nothing else is read: not the store's own files, not what lies outside it,
    // not a goods or section the store does not hold.
    struct Missing
    {
        QByteArray target;
        const char *heading;
    };
    // These are traversals in plain and percent-encoded forms, store files by name, the site
    // folder under its real name, ids and seo names shaped like SQL, and ids that the store does
    // not hold.
    const Missing missing[] = {
        {"/files/../store.db", "Страница не найдена"},
        {"/files/..%2Fstore.db", "Страница не найдена"},
        {"/files/%2e%2e%2flock", "Страница не найдена"},
        {"/files/store.db", "Страница не найдена"},
        {QByteArray("/site/store" + goods.toLatin1() + ".jpg"), "Страница не найдена"},
        {"/files/..%2F..%2F..%2F..%2F..%2F..%2Fetc%2Fpasswd", "Страница не найдена"},
        {"/goods.php?id=99999999", "Товар не найден"},
        {"/goods.php?id=1%20OR%201%3D1", "Страница не найдена"},
        {"/goods_nothing.htm", "Товар не найден"},
        {"/dir.php?id=99999999", "Раздел не найден"},
        {"/dir_'%20OR%20''='.htm", "Раздел не найден"},
    };
    for (const Missing &m : missing) {
        const testsupport::StandIn::Page page = standIn->get(m.target);
        // Every one of them is a 404, with the heading set for that case.
        EXPECT_EQ(page.status, 404) << m.target.toStdString();
        EXPECT_TRUE(platform::Win1251::decode(page.body).contains(QString::fromUtf8(m.heading)))
            << m.target.toStdString() << ": " << platform::Win1251::decode(page.body).toStdString();
        // A body never carries the "SQLite format" text that opens an SQLite database file.
        EXPECT_FALSE(page.body.contains("SQLite format")) << m.target.toStdString();
    }
    // None of these requests may report an error.
    EXPECT_EQ(errors, QStringList{});
}

// A note written before a restart is kept, and starting again on the same folder must not seed the
// sample's orders a second time.
TEST_F(DemoStorefront, ARestartKeepsWhatTheStoreTookAndSeedsNothingTwice)
{
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    // The note is saved through the storefront, not written into the store directly.
    const core::channel::Reply note = via.send(orders::sync::saveOrderNoteRequest(
        orders::sync::OrdersPolicy::vendbase(newShop()), 1001, u"Позвонить клиенту"_s));
    ASSERT_TRUE(note.ok()) << note.answer.toStdString();
    // The orders as they stand with the note, for comparison after the restart.
    const QStringList before = rows(store, kOrders);
    store.close();
    standIn.reset();

    // The same folder and sample as the first start; a second seed would change the order rows.
    standIn = std::make_unique<testsupport::StandIn>(testsupport::StandInOptions{
        .storeFolder = folder.filePath(u"store"_s), .sampleShop = sampleDatabase()});
    ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
    // The test's own connection is reopened after the restart.
    ASSERT_TRUE(store.open());
    // The order rows are exactly as they were before the stop.
    EXPECT_EQ(rows(store, kOrders), before);
    // The note on order 1001 survived the restart.
    EXPECT_EQ(rows(store, u"SELECT inside_note FROM archive_order WHERE id = 1001"_s),
              QStringList{u"Позвонить клиенту"_s});
}

// The store is never closed, its process is ended: a stop leaves the store's
// write-ahead log as large as the writes before it made it. The next start
// empties it, and the store keeps what it held.
TEST_F(DemoStorefront, AStartEmptiesTheLogAStopLeftAndKeepsWhatItHeld)
{
    // The store file and its write-ahead log.
    const QString kept = folder.filePath(u"store/store.db"_s);
    const QString log = kept + u"-wal"_s;
    // The connection is closed and the storefront stopped, so this test has the file to itself.
    store.close();
    standIn.reset();
    {
        // Forty megabytes of rows committed to the log and left there, as a stop leaves them.
        sqlite3 *db = nullptr;
        // The store is opened directly through SQLite, bypassing Qt and the storefront.
        ASSERT_EQ(sqlite3_open(kept.toUtf8().constData(), &db), SQLITE_OK);
        // This option keeps SQLite from checkpointing the log when the connection closes.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // With automatic checkpoints off, 200 rows of hex(zeroblob(100000)) stay in the log. Each
        // row is 200000 characters, and 200 of them make about 40 MB.
        const int written = sqlite3_exec(db,
                                         "PRAGMA wal_autocheckpoint = 0; "
                                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                                         "INSERT INTO currency (id, name) SELECT 1000000 + x, hex(zeroblob(100000)) FROM c",
                                         nullptr, nullptr, nullptr);
        // On failure SQLite's own message is printed.
        EXPECT_EQ(written, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // The log must hold more than 32 MiB before the restart.
    ASSERT_GT(QFileInfo(log).size(), 32 * 1024 * 1024);

    standIn = std::make_unique<testsupport::StandIn>(testsupport::StandInOptions{
        .storeFolder = folder.filePath(u"store"_s), .sampleShop = sampleDatabase()});
    ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
    // The start has emptied the log to under 1 MiB.
    EXPECT_LT(QFileInfo(log).size(), 1024 * 1024);
    ASSERT_TRUE(store.open());
    // The 200 rows from the log are in the store; rows() prints the count as "200.00".
    EXPECT_EQ(rows(store, u"SELECT COUNT(*) FROM currency WHERE id > 1000000"_s), QStringList{u"200.00"_s});
}

} // namespace

// The demonstration storefront: seeded once from the sample shop, kept in its
// folder across restarts, and every seeded row read back through the programs'
// own refreshes (Vendbase's order refresh, the order desk's mirror and its
// acceptance of an order, the agent's statistics and visits, Vendcrawl's upload
// taken back by Vendbase's price update).
#include "clerk/mirror/CatalogueMirror.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/upload/PriceUpload.h"
#include "orders/sync/CompareOrders.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/sync/StatusChanges.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "publishing/prices/PriceUpdate.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "watch/PollRequests.h"
#include "watch/StatCache.h"
#include "watch/log/VisitorLog.h"
#include "watch/stats/StatKinds.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

core::channel::Request request(const QString &script, const QString &command, const QString &values = {},
                               const QString &stringData = {})
{
    core::channel::Request r;
    r.scriptPath = script;
    r.fields.command = command;
    r.fields.values = values;
    r.fields.stringData = stringData;
    return r;
}

QString sampleDatabase()
{
    return platform::Paths::dataDir() + u"/DBSample/Tables/shop.db"_s;
}

// The rows of a query as lines of "|"-joined texts, numbers as numbers.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery query = core::db::runSql(db, sql);
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant v = query.value(i);
            bool isNumber = false;
            const double number = v.toString().toDouble(&isNumber);
            values << (v.isNull() ? u"NULL"_s : isNumber ? QString::number(number, 'f', 2) : v.toString());
        }
        out << values.join(u'|');
    }
    return out;
}

class DemoStorefront : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(sampleDatabase())) << sampleDatabase().toStdString();
        standIn = std::make_unique<testsupport::StandIn>(
            testsupport::StandInOptions{.storeFolder = folder.filePath(u"store"_s), .sampleShop = sampleDatabase()});
        ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
        store = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"demo_store"_s);
        store.setDatabaseName(folder.filePath(u"store/store.db"_s));
        store.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        ASSERT_TRUE(store.open());
    }
    void TearDown() override
    {
        store = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"demo_store"_s);
        standIn.reset();
        dbtest::ShopDbTest::TearDown();
    }

    core::channel::RequestChannel &channel(core::channel::ChannelPolicy policy, const QString &login = {},
                                           const QString &password = u"secret"_s)
    {
        policy.askRepeat = [](const QString &) { return false; };
        policy.showError = [this](const QString &message) { errors << message; };
        m_channel = std::make_unique<core::channel::RequestChannel>(policy);
        m_channel->setConnectionSource([=, this] {
            core::channel::ConnectionSettings settings;
            settings.url = standIn->baseUrl();
            settings.password = password;
            settings.login = login;
            return settings;
        });
        return *m_channel;
    }

    // Vendbase's order refresh, page after page, as the order file runs it.
    void refreshOrders(QSqlDatabase &db, const orders::sync::OrdersPolicy &policy, core::channel::RequestChannel &via)
    {
        const orders::sync::DateWindow window{QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                              QDateTime(QDate(2100, 1, 1), QTime(0, 0))};
        for (int page = 0; page < 100; ++page) {
            const core::channel::Reply reply = via.send(orders::sync::compareOrdersRequest(
                policy, orders::sync::compareValues(window), orders::sync::localOrderList(db, window)));
            ASSERT_TRUE(reply.ok()) << reply.answer.toStdString();
            const orders::sync::CompareReply compared = orders::sync::readCompareReply(reply.answerBytes);
            orders::sync::applyComparePage(db, compared);
            if (compared.complete())
                return;
        }
        FAIL() << "the refresh did not end";
    }

    QTemporaryDir folder;
    std::unique_ptr<testsupport::StandIn> standIn;
    QSqlDatabase store;
    QStringList errors;

private:
    std::unique_ptr<core::channel::RequestChannel> m_channel;
};

const QString kOrders = u"SELECT id, code, status, status_was, manager_id, client_id, total_sum, get_payment, "
                        "date_time FROM archive_order ORDER BY id"_s;
const QString kLines = u"SELECT id, order_id, store_id, code, name, price, how FROM archive_basket ORDER BY id"_s;
const QString kFields = u"SELECT order_id, field_id, name, value_text FROM archive_client_field "
                        "ORDER BY order_id, absindex"_s;

TEST_F(DemoStorefront, VendbasesOrderRefreshTakesEverySeededOrderWithItsLinesAndFields)
{
    // The seed: the sample's orders in every status, some accepted by its
    // manager and some free, with customers who placed them.
    EXPECT_EQ(rows(store, u"SELECT DISTINCT status FROM archive_order ORDER BY status"_s),
              (QStringList{u"0.00"_s, u"1.00"_s, u"2.00"_s, u"3.00"_s, u"4.00"_s}));
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM archive_order WHERE manager_id > 0"_s).toInt(), 1);
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM archive_order WHERE manager_id = 0"_s).toInt(), 1);
    EXPECT_GE(dbtest::scalar(store, u"SELECT COUNT(*) FROM client"_s).toInt(), 3);
    EXPECT_EQ(dbtest::scalar(store, u"SELECT COUNT(*) FROM archive_order WHERE client_id = 0 "
                                    "AND id IN (SELECT order_id FROM archive_client_field WHERE field_id = -3)"_s)
                  .toInt(),
              0);
    // The sample shop's own copies of those orders name the same customers,
    // so a refresh that finds them unchanged leaves nothing stale.
    {
        QSqlDatabase sample = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"demo_sample"_s);
        sample.setDatabaseName(sampleDatabase());
        sample.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        ASSERT_TRUE(sample.open());
        const QString customers = u"SELECT id, client_id FROM archive_order ORDER BY id"_s;
        const QStringList own = rows(sample, customers);
        ASSERT_FALSE(own.isEmpty());
        EXPECT_EQ(own, rows(store, customers).mid(0, own.size())) << "the store adds its newer orders after them";
    }
    QSqlDatabase::removeDatabase(u"demo_sample"_s);

    const QString shop = newShop();
    QSqlDatabase db = open(shop);
    refreshOrders(db, orders::sync::OrdersPolicy::vendbase(shop), channel(core::channel::ChannelPolicy::vendbase()));
    EXPECT_EQ(errors, QStringList{});
    EXPECT_EQ(rows(db, kOrders), rows(store, kOrders));
    EXPECT_EQ(rows(db, kLines), rows(store, kLines));
    EXPECT_EQ(rows(db, kFields), rows(store, kFields));
    EXPECT_GT(rows(db, kLines).size(), rows(db, kOrders).size());
}

TEST_F(DemoStorefront, TheOrderDeskSignsInMirrorsTheCatalogueAndAcceptingAFreeOrderMakesItTheManagers)
{
    const QString desk = newShop();
    QSqlDatabase db = open(desk);
    auto &via = channel(core::channel::ChannelPolicy::vendclerk(), u"irina"_s, u"demo2024"_s);
    clerk::mirror::MirrorHooks hooks;
    hooks.send = [&](const core::channel::Request &request) { return via.send(request); };
    QString managerId;
    hooks.managerIdChanged = [&](const QString &id) { managerId = id; };
    ASSERT_EQ(clerk::mirror::runMirror(db, 1125, hooks), clerk::mirror::Outcome::Reloaded);
    EXPECT_EQ(managerId, dbtest::scalar(store, u"SELECT id FROM manager WHERE login = 'irina'"_s).toString());
    for (const QString &table : {u"store"_s, u"topic"_s, u"currency"_s, u"delivery"_s, u"payment"_s})
        EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM "_s + table).toInt(),
                  dbtest::scalar(store, u"SELECT COUNT(*) FROM "_s + table).toInt())
            << table.toStdString();

    const QString ini = folder.filePath(u"Vendclerk.ini"_s);
    const auto policy = orders::sync::OrdersPolicy::vendclerk(ini, desk);
    refreshOrders(db, policy, via);
    EXPECT_EQ(rows(db, kOrders), rows(store, kOrders));

    // The manager accepts the newest free order and sends the status.
    const qint64 free = dbtest::scalar(db, u"SELECT MAX(id) FROM archive_order WHERE manager_id = 0"_s).toLongLong();
    ASSERT_GT(free, 0);
    core::db::runSql(db, u"UPDATE archive_order SET status = 1 WHERE id = ?"_s, {free});
    const core::channel::Reply sent =
        via.send(orders::sync::updateOrdersRequest(policy, orders::sync::statusChangeLists(db)));
    ASSERT_TRUE(sent.ok()) << sent.answer.toStdString();
    orders::sync::confirmStatusChanges(db);
    EXPECT_EQ(dbtest::scalar(store, u"SELECT manager_id FROM archive_order WHERE id = ?"_s, {free}).toString(), managerId);
    refreshOrders(db, policy, via);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT manager_id FROM archive_order WHERE id = ?"_s, {free}).toString(), managerId);
    EXPECT_EQ(errors, QStringList{});
}

TEST_F(DemoStorefront, TheAgentLoadsEverySeededStatisticAndTheVisitsOfTheLastDays)
{
    auto &via = channel(core::channel::ChannelPolicy::vendwatch());
    QList<bool> all;
    for (std::size_t i = 0; i < watch::statKinds().size(); ++i)
        all << true;
    const core::channel::Reply stat =
        via.send(request(watch::kAgentScript, watch::kGetShopStat, watch::statRequestValues(all)));
    ASSERT_TRUE(stat.ok()) << stat.answer.toStdString();
    watch::StatCache statCache;
    statCache.recreate(newShop());
    QSqlDatabase cache = statCache.database();
    watch::loadStatReply(cache, stat.answerBytes, all);
    for (const core::db::TableDef &table : watch::statTables()) {
        const QString name = table.name;
        if (name.startsWith(u"ss_order_"_s) && name.endsWith(u"_day"_s))
            continue; // the orders' sources are counted by week and month only
        EXPECT_GT(dbtest::scalar(cache, u"SELECT COUNT(*) FROM "_s + name).toInt(), 0) << name.toStdString();
    }
    EXPECT_EQ(dbtest::scalar(cache, u"SELECT COUNT(*) FROM ss_visitor_day"_s).toInt(), 7);

    const QDateTime now = QDateTime::currentDateTime();
    const core::channel::Reply log =
        via.send(request(watch::kAgentScript, watch::kGetShopLog, {}, watch::logRequestText(now.addDays(-2), now, 0)));
    ASSERT_TRUE(log.ok()) << log.answer.toStdString();
    const watch::LogReply visits = watch::parseLogReply(log.answerBytes);
    EXPECT_GT(visits.rows.size(), 100u);
    EXPECT_EQ(errors, QStringList{});
}

TEST_F(DemoStorefront, VendcrawlsPriceListChangesTheStoreAndVendbaseTakesThePricesBack)
{
    // The sample shop as the user has it, published: its goods on the storefront.
    const QString shop = newShop();
    QFile::remove(shop + u"/Tables/shop.db"_s);
    ASSERT_TRUE(QFile::copy(sampleDatabase(), shop + u"/Tables/shop.db"_s));
    QFile(shop + u"/Tables/shop.db"_s).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlDatabase db = open(shop);
    const QString code = dbtest::scalar(db, u"SELECT code FROM store ORDER BY id LIMIT 1"_s).toString();
    const QString currency = dbtest::scalar(db, u"SELECT name FROM currency ORDER BY id LIMIT 1"_s).toString();
    ASSERT_FALSE(code.isEmpty());

    auto &via = channel(core::channel::ChannelPolicy::vendcrawl());
    crawl::PriceProfile profile;
    profile.price = 2;
    profile.how = 3;
    crawl::PriceTables tables;
    crawl::RunHooks hooks;
    hooks.aborted = [] { return false; };
    hooks.send = [&](const core::channel::Request &request) { return via.send(request); };
    hooks.sending = [](bool) {};
    hooks.log = [](const QString &) {};
    hooks.progress = [](qint64, qint64) { return true; };
    // The supplier's files as Vendcrawl reads them: Windows-1251, TAB between cells.
    profile.code = 1;
    profile.currName = 1;
    profile.currMult = 2;
    const QByteArray priceFile = platform::Win1251::encode(code + u"\t1234,5 "_s + currency + u"\t42\r\n"_s);
    const QByteArray currencyFile = platform::Win1251::encode(currency + u"\t1,25\r\n"_s);
    hooks.load = [&](const crawl::PriceProfile &read, const platform::Progress &) {
        return crawl::parsePriceLists(priceFile, currencyFile, read);
    };
    ASSERT_EQ(crawl::runPriceUpdate(profile, tables, hooks, u"5.4.0"_s).end, crawl::RunEnd::Complete);
    EXPECT_EQ(rows(store, u"SELECT price, how FROM store WHERE code = '"_s + code + u"'"_s),
              QStringList{u"1234.50|42.00"_s});

    auto &back = channel(core::channel::ChannelPolicy::vendbase());
    publishing::prices::PriceUpdate update(db, {}, [&](const QString &values) -> std::optional<QByteArray> {
        const core::channel::Reply reply =
            back.send(request(u"/admin/update.php"_s, u"GET_PRICE_LIST"_s, values));
        if (!reply.ok())
            return std::nullopt;
        return reply.answerBytes;
    });
    ASSERT_TRUE(update.run());
    EXPECT_EQ(rows(db, u"SELECT price, how FROM store WHERE code = '"_s + code + u"'"_s),
              QStringList{u"1234.50|42.00"_s});
    EXPECT_EQ(rows(db, u"SELECT multiplex FROM currency WHERE name = '"_s + currency + u"'"_s),
              QStringList{u"1.25"_s});
    EXPECT_EQ(errors, QStringList{});
}

TEST_F(DemoStorefront, ARestartKeepsWhatTheStoreTookAndSeedsNothingTwice)
{
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    const core::channel::Reply note = via.send(orders::sync::saveOrderNoteRequest(
        orders::sync::OrdersPolicy::vendbase(newShop()), 1001, u"Позвонить клиенту"_s));
    ASSERT_TRUE(note.ok()) << note.answer.toStdString();
    const QStringList before = rows(store, kOrders);
    store.close();
    standIn.reset();

    standIn = std::make_unique<testsupport::StandIn>(
        testsupport::StandInOptions{.storeFolder = folder.filePath(u"store"_s), .sampleShop = sampleDatabase()});
    ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
    ASSERT_TRUE(store.open());
    EXPECT_EQ(rows(store, kOrders), before);
    EXPECT_EQ(rows(store, u"SELECT inside_note FROM archive_order WHERE id = 1001"_s),
              QStringList{u"Позвонить клиенту"_s});
}

} // namespace

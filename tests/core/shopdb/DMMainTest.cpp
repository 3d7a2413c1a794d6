// The data module: opening and closing a shop, the tables that stay open, the
// shared-table close, counters and the base-currency conversion.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shopdb/ShopDatabase.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::Money;

namespace {

// These are the eleven tables openStartupTables opens, in creation order, which is also the order
// openTableNames reports.
const QStringList kStartupTablesInCreationOrder = {
    u"values"_s,   u"shop_values"_s, u"icons"_s,    u"topic"_s,        u"topic_code"_s,
    u"store"_s,    u"topic_store"_s, u"currency"_s, u"topic_filter"_s, u"topic_filter_area"_s,
    u"topic_adv"_s};

class DMMainTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Each test gets its own module with a registry file in a fresh directory, so no registry
        // survives from another test.
        module = std::make_unique<TDMMain>(nullptr, u"dmmain-test"_s);
        module->setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
    }
    void TearDown() override
    {
        // The module is destroyed before the base teardown so its connections and open shop are
        // closed first.
        module.reset();
        ShopDbTest::TearDown();
    }
    std::unique_ptr<TDMMain> module;
};

TEST_F(DMMainTest, ClosingTheSharedTablesKeepsTheStartupRegistryAndScratchTables)
{
    module->openShop(newShop());
    QSignalSpy changes(module.get(), &TDMMain::openTablesChanged);
    module->openStartupTables();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(module->openTableNames(), kStartupTablesInCreationOrder);

    for (const QString &name : {u"store_info"_s, u"advert"_s, u"partner_stat"_s, u"draft_client_field"_s})
        module->table(name).open();
    module->TableDB().open();
    ASSERT_NE(module->registry(), nullptr);
    module->TableTemp().setTableName(u"comment_block"_s);
    module->TableTemp().open();
    // The count is 11 startup tables, 4 opened by name, plus TableDB and TableTemp.
    EXPECT_EQ(module->openTableNames().size(), 11 + 4 + 2);

    changes.clear();
    // Only the four tables opened by name are closed. The startup tables, the registry and the
    // scratch table stay open, and openTablesChanged fires once.
    module->closeSharedTables();
    EXPECT_EQ(changes.count(), 1);
    const QStringList expected =
        kStartupTablesInCreationOrder + QStringList{u"shop_reestr"_s, u"comment_block"_s};
    EXPECT_EQ(module->openTableNames(), expected);
    EXPECT_FALSE(module->table(u"advert"_s).isOpen());
    EXPECT_TRUE(module->table(u"store"_s).isOpen());

    // Closing again changes nothing and says nothing.
    changes.clear();
    module->closeSharedTables();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DMMainTest, TablesOpenOnlyOnAnOpenShopWhenTheyExist)
{
    // With no shop open, opening a known table throws. An unknown name throws in table() itself,
    // while findTable returns nullptr for it.
    EXPECT_THROW(module->table(u"store"_s).open(), platform::Failure);
    EXPECT_THROW(module->table(u"no_such_table"_s), platform::Failure);
    EXPECT_EQ(module->findTable(u"no_such_table"_s), nullptr);

    module->openShop(newShop());
    QSqlDatabase db = module->Database();
    ASSERT_TRUE(exec(db, u"DROP TABLE advert"_s));
    EXPECT_THROW(module->table(u"advert"_s).open(), platform::Failure);
    EXPECT_FALSE(module->table(u"advert"_s).isOpen());
    // TableTemp throws on open when it has no name or names a table the shop does not define. Its
    // definition is set only for a known shop table.
    EXPECT_THROW(module->TableTemp().open(), platform::Failure); // no table name yet
    module->TableTemp().setTableName(u"z_store"_s);
    EXPECT_THROW(module->TableTemp().open(), platform::Failure);
    EXPECT_EQ(module->TableTemp().definition(), nullptr);
    module->TableTemp().setTableName(u"store"_s);
    EXPECT_NO_THROW(module->TableTemp().open());
    EXPECT_EQ(module->TableTemp().definition(), core::db::findShopTable(u"store"));
}

TEST_F(DMMainTest, ClosingTheShopClosesItsTablesAndFreesIt)
{
    const QString shop = newShop();
    module->openShop(shop);
    module->openStartupTables();
    module->table(u"advert"_s).open();
    module->TableDB().open();
    // QTemp is used here so that closeShop must also release the scratch query.
    module->QTemp().exec(u"SELECT count(*) FROM store"_s);

    // Another program (here another data module) cannot open the same shop.
    TDMMain other(nullptr, u"dmmain-other"_s);
    try {
        other.openShop(shop);
        FAIL() << "a second program opened the shop";
    } catch (const platform::Failure &failure) {
        // The second module fails with this exact message and is left with no shop open.
        EXPECT_EQ(failure.message(), u"База данных магазина уже открыта другой программой."_s);
    }
    EXPECT_FALSE(other.isShopOpen());

    module->closeShop();
    EXPECT_FALSE(module->isShopOpen());
    // After closeShop only the registry table stays open. QTemp and NextCounter throw until a shop
    // is opened again.
    EXPECT_EQ(module->openTableNames(), QStringList{u"shop_reestr"_s});
    EXPECT_THROW(module->QTemp(), platform::Failure);
    EXPECT_THROW(module->NextCounter(u"category_pos"_s), platform::Failure);

    // Once the first module has closed the shop, the other module can open it.
    other.openShop(shop);
    EXPECT_TRUE(other.isShopOpen());
    EXPECT_EQ(other.shopDir(), shop);
}

TEST_F(DMMainTest, OpeningAnotherShopClosesTheFirst)
{
    const QString first = newShop();
    module->openShop(first);
    module->openStartupTables();
    // Opening a second shop closes every table of the first without a closeShop call and releases
    // the first shop's lock.
    module->openShop(newShop());
    EXPECT_TRUE(module->openTableNames().isEmpty());
    // The first shop is free again.
    TDMMain other(nullptr, u"dmmain-other"_s);
    EXPECT_NO_THROW(other.openShop(first));
}

TEST_F(DMMainTest, NextCounterTakesTheCountersOfTheOpenShop)
{
    module->openShop(newShop());
    // category_pos starts NULL, so the first call gives 1 and the second 2, and the database holds
    // the last value given.
    EXPECT_EQ(module->NextCounter(u"category_pos"_s), 1);
    EXPECT_EQ(module->NextCounter(u"category_pos"_s), 2);
    EXPECT_EQ(
        scalar(module->Database(), u"SELECT key_value FROM \"values\" WHERE key_name = 'category_pos'"_s)
            .toInt(),
        2);
    // A counter name with no row in values throws rather than starting a new counter.
    EXPECT_THROW(module->NextCounter(u"missing_pos"_s), platform::Failure);
}

TEST_F(DMMainTest, ConvertToBaseCurrencyUsesTheRateOfTheCurrencyRow)
{
    module->openShop(newShop());
    QSqlDatabase db = module->Database();
    // The rows added cover a division of 1, a rate of 0, NULL rates and a rate with four decimals.
    ASSERT_TRUE(exec(
        db, u"INSERT INTO currency (id, name, multiplex, division) VALUES (5, 'X', 3, 1), (6, 'Y', 0, 0),"
            " (7, 'Z', NULL, NULL), (8, 'W', 1.2345, 0)"_s));
    struct Case
    {
        int currency;
        const char *amount;
        const char *expected;
    };
    const Case cases[] = {
        {1, "10", "10"},      // UAH, rate 1
        {2, "10", "2"},       // RUB: divided by 5
        {3, "10", "50"},      // USD: multiplied by 5
        {5, "10", "3.3333"},  // divided by 3, four decimals
        {6, "12.5", "12.5"},  // a rate of 0 counts as 1
        {7, "12.5", "12.5"},  // an empty rate too
        {8, "100", "123.45"}, // a four-decimal rate read exactly
        {99, "7.77", "7.77"}, // no such currency: unchanged
    };
    for (const Case &c : cases) {
        // Amounts are parsed from, and compared as, the XML text form with a dot decimal and no
        // trailing zeros, so 10 compares as "10", not "10.00".
        const Money amount = *Money::parseXml(QString::fromLatin1(c.amount));
        EXPECT_EQ(module->ConvertToBaseCurrency(c.currency, amount).toXmlText(), QLatin1String(c.expected))
            << c.currency;
    }
}

} // namespace

// The upgrade of a "5.3.2" shop database, on a fixture built from the current
// definition with the columns and rows of 5.3.2.
#include "core/maintenance/Upgrade532.h"
#include "core/shopdb/ShopDatabase.h"
#include "platform/Failure.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;
using maintenancetest::columnsOf;
using maintenancetest::dump;
using maintenancetest::makeVersion532;
using maintenancetest::TestShop;

namespace {

// Each test starts from a 5.3.2 shop and a fresh data folder. The data folder holds the files that
// the upgrade copies in. The shop folder holds the old files that the upgrade must remove, replace
// or keep.
class Upgrade532Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeVersion532(shop);
        dataDir = testsupport::freshDir(u"data"_s);
        writeFile(dataDir + u"/Default.css"_s, "body { new }");
        writeFile(dataDir + u"/FR/new.fr4"_s, "new report");
        // The shop holds its own FR/order.fr4 as well, so this copy shows whether the upgrade
        // overwrites a report the shop already has.
        writeFile(dataDir + u"/FR/order.fr4"_s, "program's order report");
        writeFile(dataDir + u"/Templates/new.tpl"_s, "new template");
        shop.writeFile(u"HTMLStyle.css"_s, "body { old }");
        shop.writeFile(u"ImportConfig.xml"_s, "<old/>");
        shop.writeFile(u"ArchiveOrders.ini"_s, "[old]");
        shop.writeFile(u"FR/order.fr4"_s, "shop's order report");
    }

    // Reads the value of one key from shop_values, as a string.
    QString setting(const QString &key)
    {
        return shop.scalar(u"SELECT key_value FROM shop_values WHERE key_name = ?"_s, {key}).toString();
    }

    TestShop shop{u"upgrade"_s};
    QString dataDir;
};

TEST_F(Upgrade532Test, GivesTheColumnsAndRowsOfVersion540)
{
    // This is an ASSERT, so if the upgrade throws, none of the checks below run on a half-upgraded
    // shop.
    ASSERT_NO_THROW(core::UpgradeDatabase532To540(shop.db(), shop.shopDir(), dataDir));
    QSqlDatabase db = shop.db();
    // Tables are completed from the definition before the loop, so every table listed by
    // shopTables() can be compared.
    core::db::createMissingTables(db);

    // Every table has exactly the columns of the definition.
    for (const core::db::TableDef &table : core::db::shopTables()) {
        QStringList expected;
        for (const core::db::ColumnDef &column : table.columns)
            expected.append(QString(column.name));
        QStringList actual = columnsOf(db, QString(table.name));
        // Both lists are sorted, so only the set of column names matters and not their order. The
        // table name goes into the failure message.
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << table.name.data();
    }
    EXPECT_EQ(setting(u"main_version"_s), u"5.4.0"_s);
    EXPECT_EQ(setting(u"main_disc_type"_s), u"True"_s);
    EXPECT_EQ(setting(u"main_se_lock"_s), u"bot slurp spider"_s);
    // main_ip_lock must exist exactly once, with an empty value, while main_real_store must be
    // gone.
    EXPECT_EQ(shop.count(u"shop_values WHERE key_name = 'main_ip_lock' AND key_value = ''"_s), 1);
    EXPECT_EQ(shop.count(u"shop_values WHERE key_name = 'main_real_store'"_s), 0);
    // The table name is quoted because VALUES is an SQL keyword.
    EXPECT_EQ(shop.rows(u"SELECT key_value FROM \"values\" WHERE key_name = 'provider_pos'"_s),
              (QStringList{u"0"_s}));
    // All topic rows match, because the count of all rows must equal the count of rows carrying
    // this select name and folder.
    EXPECT_EQ(
        shop.count(u"topic"_s),
        shop.count(
            u"topic WHERE select_name = 'Подбор товаров по характеристикам' AND select_dir_name = 'select'"_s));
    EXPECT_EQ(shop.rows(u"SELECT id FROM archive_order"_s), (QStringList{u"1"_s}));

    EXPECT_FALSE(shop.fileExists(u"ImportConfig.xml"_s));
    EXPECT_FALSE(shop.fileExists(u"ArchiveOrders.ini"_s));
    EXPECT_EQ(readFile(shop.shopDir() + u"/HTMLStyle.css"_s), QByteArray("body { new }"));
    EXPECT_EQ(readFile(shop.shopDir() + u"/FR/new.fr4"_s), QByteArray("new report"));
    // The shop's own report is kept, while new.fr4 and new.tpl, which the shop lacked, are copied
    // in.
    EXPECT_EQ(readFile(shop.shopDir() + u"/FR/order.fr4"_s), QByteArray("shop's order report"));
    EXPECT_EQ(readFile(shop.shopDir() + u"/Templates/new.tpl"_s), QByteArray("new template"));
}

TEST_F(Upgrade532Test, FailingStatementLeavesDatabaseAndFolderExactlyAsTheyWere)
{
    // A row that the upgrade adds is already there: the 28th statement fails
    // after 27 others have run.
    shop.exec(u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_se_lock', 'x')"_s);
    // A snapshot of the whole database, compared after the failure to prove the rollback.
    const QStringList before = dump(shop);
    try {
        core::UpgradeDatabase532To540(shop.db(), shop.shopDir(), dataDir);
        // Reached only when no exception is thrown.
        FAIL() << "the upgrade succeeded";
    } catch (const platform::Failure &failure) {
        // at(27) is the 28th statement in zero-based counting, and its text must appear in the
        // failure message.
        EXPECT_TRUE(failure.message().contains(core::upgrade532To540Sql().at(27))) << failure.what();
    }
    EXPECT_EQ(dump(shop), before);
    // The file work is undone or never started as well: nothing is removed, replaced or copied.
    EXPECT_EQ(setting(u"main_version"_s), u"5.3.2"_s);
    EXPECT_TRUE(shop.fileExists(u"ImportConfig.xml"_s));
    EXPECT_TRUE(shop.fileExists(u"ArchiveOrders.ini"_s));
    EXPECT_EQ(readFile(shop.shopDir() + u"/HTMLStyle.css"_s), QByteArray("body { old }"));
    EXPECT_FALSE(shop.fileExists(u"FR/new.fr4"_s));
}

TEST_F(Upgrade532Test, RefusesADatabaseOfAnotherVersion)
{
    // A version one step off is enough to be refused, before any statement or file change runs.
    shop.exec(u"UPDATE shop_values SET key_value = '5.3.1' WHERE key_name = 'main_version'"_s);
    const QStringList before = dump(shop);
    EXPECT_THROW(core::UpgradeDatabase532To540(shop.db(), shop.shopDir(), dataDir), platform::Failure);
    EXPECT_EQ(dump(shop), before);
    EXPECT_TRUE(shop.fileExists(u"ImportConfig.xml"_s));
}

} // namespace

// The order desk's local tables: made from the shop's definitions, ids the
// storefront sends kept, created when missing and never altered, private.
#include "clerk/DeskFiles.h"
#include "clerk/DeskTables.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <pugixml.hpp>

#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kExpectedOrder{
    u"shop_values"_s,    u"category"_s,       u"topic"_s,          u"store"_s,          u"topic_store"_s,
    u"currency"_s,       u"param"_s,          u"param_value"_s,    u"store_add"_s,      u"store_param"_s,
    u"condition"_s,      u"payment"_s,        u"delivery"_s,       u"delivery_multiplex"_s, u"delivery_cost"_s,
    u"discount_order"_s, u"client_field"_s,   u"client"_s,         u"client_field_value"_s, u"client_field_set"_s,
    u"archive_basket"_s, u"archive_order"_s,  u"archive_client_field"_s, u"draft_basket"_s, u"draft_order"_s,
    u"draft_client_field"_s, u"provider"_s,
};

class DeskTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = clerk::deskFilesIn(testsupport::freshDir(u"desk"_s) + u"/Vendclerk"_s,
                                   testsupport::freshDir(u"ini"_s) + u"/Vendclerk.ini"_s);
    }
    void TearDown() override { close(); }

    QSqlDatabase open()
    {
        clerk::prepareDeskFolder(files, testsupport::freshDir(u"data"_s));
        shop = clerk::openDeskDatabase(files, u"desk-test"_s);
        return shop.database;
    }
    void close()
    {
        shop.database = QSqlDatabase();
        core::db::closeShopDatabase(u"desk-test"_s);
    }
    QStringList tablesInCreationOrder()
    {
        QStringList names;
        QSqlQuery query = core::db::runSql(shop.database, u"SELECT name FROM sqlite_master WHERE type = 'table' "
                                                          u"AND name NOT LIKE 'sqlite%' ORDER BY rowid"_s);
        while (query.next())
            names.append(query.value(0).toString());
        return names;
    }
    qint64 count(const QString &table)
    {
        QSqlQuery query = core::db::runSql(shop.database, u"SELECT count(*) FROM "_s + table);
        query.next();
        return query.value(0).toLongLong();
    }

    clerk::DeskFiles files;
    core::OpenShop shop;
};

TEST_F(DeskTables, AFirstStartMakesTheTwentySevenTablesEmptyInDefinitionOrderAndPrivate)
{
    QSqlDatabase db = open();
    EXPECT_EQ(tablesInCreationOrder(), kExpectedOrder);
    for (const QString &table : kExpectedOrder)
        EXPECT_EQ(count(table), 0) << table.toStdString() << ": no default rows";
    EXPECT_EQ(QFileInfo(files.tablesFolder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    EXPECT_EQ(QFileInfo(files.databaseFile).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
    EXPECT_EQ(QFileInfo(files.folder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    EXPECT_EQ(shop.folder, files.folder);
}

TEST_F(DeskTables, MirroredIdsAreKeptAndDraftIdsRise)
{
    QSqlDatabase db = open();
    for (const QString &table : {u"store"_s, u"category"_s, u"provider"_s, u"param_value"_s}) {
        core::db::runSql(db, u"INSERT INTO "_s + table + u" (id) VALUES (4711)"_s);
        QSqlQuery query = core::db::runSql(db, u"SELECT id FROM "_s + table);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toLongLong(), 4711) << table.toStdString();
    }
    core::db::runSql(db, u"INSERT INTO draft_order (folder) VALUES (1)"_s);
    core::db::runSql(db, u"DELETE FROM draft_order"_s);
    core::db::runSql(db, u"INSERT INTO draft_order (folder) VALUES (1)"_s);
    QSqlQuery drafts = core::db::runSql(db, u"SELECT id FROM draft_order"_s);
    ASSERT_TRUE(drafts.next());
    EXPECT_EQ(drafts.value(0).toLongLong(), 2) << "a draft id is never given twice";
}

TEST_F(DeskTables, ADroppedTableIsMadeAgainAloneAndATableOfAnotherShapeIsUsedAsItStands)
{
    {
        QSqlDatabase db = open();
        core::db::runSql(db, u"INSERT INTO client (id, login) VALUES (7, 'anna')"_s);
        core::db::runSql(db, u"INSERT INTO store (id, name) VALUES (1, 'old')"_s);
        core::db::runSql(db, u"DROP TABLE store"_s);
        // An older desk's table with a column of its own.
        core::db::runSql(db, u"DROP TABLE provider"_s);
        core::db::runSql(db, u"CREATE TABLE provider (id INTEGER PRIMARY KEY, name TEXT, manager TEXT, email TEXT, "
                             u"phone TEXT, pos INTEGER, note TEXT)"_s);
        core::db::runSql(db, u"INSERT INTO provider (id, name, note) VALUES (3, 'Чайный дом', 'свой')"_s);
        close();
    }
    QSqlDatabase db = open();
    EXPECT_EQ(count(u"store"_s), 0);
    EXPECT_EQ(count(u"client"_s), 1) << "the other tables keep their rows";
    QSqlQuery note = core::db::runSql(db, u"SELECT note FROM provider WHERE id = 3"_s);
    ASSERT_TRUE(note.next()) << "the table was not made again";
    EXPECT_EQ(note.value(0).toString(), u"свой"_s);

    // The mirror's loading uses such a table as it stands.
    pugi::xml_document doc;
    doc.load_string(R"(<PART><ROW id="9" name="Новый" pos="2"/></PART>)");
    core::LoadXmlRowsToTable(doc.child("PART"), db, *clerk::findDeskTable(u"provider"));
    EXPECT_EQ(count(u"provider"_s), 2);
}

TEST_F(DeskTables, ASecondDeskOnTheSameTablesIsRefused)
{
    open();
    try {
        clerk::openDeskDatabase(files, u"desk-test-2"_s);
        FAIL() << "a second desk opened the same tables";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(QString::fromUtf8(failure.what()), u"База данных магазина уже открыта другой программой."_s);
    }
    core::db::closeShopDatabase(u"desk-test-2"_s);
}

} // namespace

// The data check: field check, cleanup and position repair, each step kept on
// its own, and the table check.
#include "core/maintenance/DataCheck.h"
#include "core/maintenance/FieldCheck.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/maintenance/TableCheck.h"
#include "core/shopdb/GoodsSearchIndex.h"
#include "platform/Failure.h"
#include "tests/core/maintenance/MaintenanceFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using core::StringListLog;
using core::maintenance::checkFields;
using core::maintenance::checkShopTables;
using core::maintenance::runDataCheck;
using maintenancetest::TestShop;

namespace {

const QString kAbort = u"!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!"_s;

TEST(FieldCheckTest, EmptiesValuesThatCannotBeReadAsTheirKindAndKeepsTheRows)
{
    TestShop shop(u"fields"_s);
    shop.execAll({
        // voting: start_date and end_date are dates; id is the key.
        u"INSERT INTO voting (id, name, start_date, end_date) VALUES (1, 'ok', '2024-03-01', NULL)"_s,
        u"INSERT INTO voting (id, name, start_date, end_date) VALUES (2, 'bad', '31.02.2024', '')"_s,
        // news_content: date_time is a date-time; any form SQLite reads stays.
        u"INSERT INTO news_content (news_id, id, name, date_time) VALUES (1, 1, 'a', '2024-03-01 10:11:12'), (1, 2, 'b', '2024-03-01T10:11:12.000'), (1, 3, 'c', 'yesterday')"_s,
        // Numbers: text left in a number column, and a required one.
        u"INSERT INTO store (id, name, price, how, active) VALUES (1, 'g', 'много', 'x5', 'да'), (2, 'h', 12.5, 3, 1)"_s,
        u"INSERT INTO filters (info_id, id, name) VALUES ('нет', 7, 'v')"_s,
    });
    StringListLog log;
    EXPECT_EQ(checkFields(shop.db(), log), 4);
    EXPECT_EQ(shop.rows(u"SELECT id, name, start_date, end_date FROM voting ORDER BY id"_s),
              (QStringList{u"1|ok|2024-03-01|NULL"_s, u"2|bad|NULL|NULL"_s}));
    EXPECT_EQ(shop.rows(u"SELECT id, date_time FROM news_content ORDER BY id"_s),
              (QStringList{u"1|2024-03-01 10:11:12"_s, u"2|2024-03-01T10:11:12.000"_s, u"3|NULL"_s}));
    EXPECT_EQ(shop.rows(u"SELECT id, name, price, how, active FROM store ORDER BY id"_s),
              (QStringList{u"1|g|NULL|NULL|NULL"_s, u"2|h|12.5|3|1"_s}));
    EXPECT_EQ(shop.rows(u"SELECT info_id, name FROM filters"_s), (QStringList{u"0|v"_s}));

    EXPECT_EQ(log.lines().first(), u"== Error fields testing =="_s);
    QStringList tables = shop.rows(
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"_s);
    for (QString &table : tables)
        table.prepend(u"+ Testing table: "_s);
    EXPECT_EQ(log.lines().mid(1), tables);
}

// Points a table at another table's index pages, as a damaged file does:
// reading it fails.
QStringList damageTable(const QString &table)
{
    return {u"PRAGMA writable_schema = ON"_s,
            u"UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master"
            u" WHERE name = 'info_value_key') WHERE name = '"_s +
                table + u"'"_s,
            u"PRAGMA writable_schema = OFF"_s};
}

TEST(FieldCheckTest, TableNamedBackupIsNeitherReadNorLogged)
{
    TestShop shop(u"fields-backup"_s);
    shop.execAll(QStringList{u"CREATE TABLE Backup (id INTEGER, pos INTEGER)"_s,
                             u"INSERT INTO Backup VALUES (1, 'x')"_s,
                             u"INSERT INTO voting (id, name, start_date) VALUES (1, 'v', 'never')"_s} +
                 damageTable(u"Backup"_s));
    shop.reopen();
    StringListLog log;
    ASSERT_NO_THROW(checkFields(shop.db(), log));
    EXPECT_FALSE(log.lines().join(u'\n').contains(u"Backup"_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines().last(), u"+ Testing table: voting"_s);
    EXPECT_EQ(shop.rows(u"SELECT start_date FROM voting"_s), (QStringList{u"NULL"_s}));
}

class DataCheckTest : public ::testing::Test
{
protected:
    TestShop shop{u"datacheck"_s};
    StringListLog log;
};

TEST_F(DataCheckTest, RemovesOrphansRepairsPositionsAndEmptiesBadFields)
{
    shop.execAll({
        u"INSERT INTO topic (id, name) VALUES (100, 's')"_s,
        u"INSERT INTO store (id, name, price) VALUES (1, 'g1', 'x'), (2, 'g2', 1)"_s,
        u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (100, 1, 4), (100, 2, 4), (199, 2, 4)"_s,
        u"UPDATE \"values\" SET key_value = 4 WHERE key_name = 'topic_store_pos'"_s,
    });
    ASSERT_NO_THROW(runDataCheck(shop.db(), log));
    EXPECT_EQ(shop.rows(u"SELECT topic_id, store_id, pos FROM topic_store ORDER BY store_id"_s),
              (QStringList{u"100|1|4"_s, u"100|2|5"_s}));
    EXPECT_EQ(shop.rows(u"SELECT id, price FROM store ORDER BY id"_s), (QStringList{u"1|NULL"_s, u"2|1"_s}));
    // Each step clears the log: after success it holds the position repair.
    EXPECT_EQ(log.lines().first(), u"== Autocorrect field \"pos\" in table records =="_s);
}

// Overwrites the first page of a table's data in the closed database file, as a
// damaged disk does: reading that table fails, every other table stays sound.
void damageTablePage(TestShop &shop, const QString &table)
{
    const qint64 page =
        shop.scalar(u"SELECT rootpage FROM sqlite_master WHERE name = ?"_s, {table}).toLongLong();
    const qint64 pageSize = shop.scalar(u"PRAGMA page_size"_s).toLongLong();
    ASSERT_GT(page, 1);
    shop.close();
    QFile file(shop.databaseFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    file.write(QByteArray(64, '\xff'));
    file.close();
    shop.reopen();
}

// A step that fails ends as that step ends and is undone; the other steps and
// the statements or tables before the failing one keep their work. The log
// then shows the failed step, and the check reports the failure at the end.
TEST_F(DataCheckTest, FailingStepEndsAloneAndTheOtherStepsStillRun)
{
    struct Case
    {
        const char *why;
        std::function<void(TestShop &)> damage;
        QString heading;       // the failed step's first log line
        QString failingLine;   // the line before the abort line
        bool fieldEmptied;     // the field check kept its work
        bool lateOrphanGone;   // cleanup statement 47 ran
        bool categoryRepaired; // the repair of `category` kept its work
    };
    const QString fields = u"== Error fields testing =="_s;
    const QString cleanup = u"== Table data optimization =="_s;
    const QString repair = u"== Autocorrect field \"pos\" in table records =="_s;
    const Case cases[] = {
        {"a table the field check cannot read", [](TestShop &s) { damageTablePage(s, u"text_block"_s); },
         fields, u"+ Testing table: text_block"_s, false, true, true},
        {"a cleanup statement that fails", [](TestShop &s) { s.exec(u"DROP TABLE conf_topic"_s); }, cleanup,
         u"+ SQL: "_s + core::maintenance::OrphanCleanupSql().at(42), true, false, true},
        {"one table's position repair that fails",
         [](TestShop &s) { s.exec(u"DELETE FROM \"values\" WHERE key_name = 'category_pos'"_s); }, repair,
         u"+ SQL: SELECT id, pos FROM category ORDER BY pos"_s, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TestShop shop(u"datacheck-failing"_s);
        shop.execAll({
            u"INSERT INTO topic (id, name) VALUES (100, 's')"_s,
            u"INSERT INTO store (id, name, price) VALUES (1, 'g', 'x')"_s,
            u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (100, 1, 1), (199, 1, 2)"_s,
            u"INSERT INTO text_block (id, name) VALUES (1, 't')"_s,
            u"INSERT INTO archive_order (id) VALUES (5001)"_s,
            u"INSERT INTO category (id, name, pos) VALUES (1, 'a', 1), (2, 'b', 1)"_s,
            u"INSERT INTO provider (id, name, pos) VALUES (1, 'p', 3), (2, 'q', 3)"_s,
        });
        c.damage(shop);
        StringListLog log;

        EXPECT_THROW(runDataCheck(shop.db(), log), platform::Failure);
        EXPECT_EQ(shop.count(u"store WHERE price IS NULL"_s), c.fieldEmptied ? 1 : 0);
        // Statement 1 always ran; 47 did unless the cleanup stopped before it.
        EXPECT_EQ(shop.count(u"topic_store WHERE topic_id = 199"_s), 0);
        EXPECT_EQ(shop.count(u"archive_order WHERE id = 5001"_s), c.lateOrphanGone ? 0 : 1);
        EXPECT_EQ(shop.count(u"(SELECT DISTINCT pos FROM category)"_s), c.categoryRepaired ? 2 : 1);
        // A table after the failing one in the repair list is still repaired.
        EXPECT_EQ(shop.count(u"(SELECT DISTINCT pos FROM provider)"_s), 2);
        // The log shows the failed step only, with the abort line where it failed.
        const QStringList &lines = log.lines();
        ASSERT_GE(lines.size(), 4) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.first(), c.heading);
        EXPECT_EQ(lines.count(kAbort), 1) << lines.join(u'\n').toStdString();
        const qsizetype failing = lines.indexOf(c.failingLine);
        ASSERT_GE(failing, 0);
        EXPECT_EQ(lines.value(failing + 1), kAbort);
    }
}

TEST_F(DataCheckTest, TableCheckOnASoundShopLogsItsStatements)
{
    shop.exec(u"INSERT INTO store (id, name) VALUES (1, 'g1')"_s);
    ASSERT_NO_THROW(checkShopTables(shop.db(), log));
    EXPECT_EQ(log.lines(),
              (QStringList{u"== Проверка целостности таблиц =="_s, u"+ SQL: PRAGMA integrity_check"_s,
                           u"+ SQL: REINDEX"_s, u"+ SQL: VACUUM"_s}));
    EXPECT_EQ(shop.count(u"store"_s), 1);
}

TEST_F(DataCheckTest, TableCheckRebuildsADamagedIndex)
{
    shop.execAll(
        {u"INSERT INTO info_value (info_id, id, name) VALUES (1, 1, 'a'), (1, 2, 'b'), (1, 3, 'c')"_s,
         // Declare the key index in the other order behind SQLite's back:
         // the index as stored no longer matches its definition.
         u"PRAGMA writable_schema = ON"_s,
         u"UPDATE sqlite_master SET sql = replace(sql, '\"id\")', '\"id\" DESC)') WHERE name = 'info_value_key'"_s,
         u"PRAGMA writable_schema = OFF"_s});
    shop.reopen();
    ASSERT_NE(shop.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);

    ASSERT_NO_THROW(checkShopTables(shop.db(), log));
    EXPECT_EQ(shop.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    // The findings of the first check are in the log, then the rebuild and the
    // second check.
    EXPECT_GT(log.lines().size(), 6);
    EXPECT_EQ(log.lines().mid(log.lines().size() - 3),
              (QStringList{u"+ SQL: REINDEX"_s, u"+ SQL: VACUUM"_s, u"+ SQL: PRAGMA integrity_check"_s}));
    EXPECT_EQ(shop.rows(u"SELECT id FROM info_value ORDER BY info_id, id"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(DataCheckTest, TableCheckLeavesNoSearchIndexPointingAtRowsTheRebuildMayHaveRenumbered)
{
    shop.execAll(
        {u"INSERT INTO store (id, code, name) VALUES (1, 'ТВ-1', 'Чайник'), (2, 'ТВ-2', 'Самовар')"_s});
    core::db::ensureGoodsSearchIndex(shop.db());
    const QString indexObjects = u"SELECT count(*) FROM temp.sqlite_master WHERE name LIKE 'store_search%'"_s;
    ASSERT_GT(shop.scalar(indexObjects).toInt(), 0);

    ASSERT_NO_THROW(checkShopTables(shop.db(), log));
    EXPECT_EQ(shop.scalar(indexObjects).toInt(), 0)
        << "the connection's search index is dropped with the rebuild";
    // The next search makes it again and answers as the scan does.
    EXPECT_EQ(core::db::goodsContaining(shop.db(), u"чайн"_s), (QList<qint64>{1}));
    EXPECT_GT(shop.scalar(indexObjects).toInt(), 0);
}

TEST_F(DataCheckTest, TableCheckNeedsAFreeConnection)
{
    // VACUUM cannot run inside a transaction: the check reports the failure in
    // the log instead of leaving the shop half checked.
    shop.exec(u"SAVEPOINT open_work"_s);
    EXPECT_THROW(checkShopTables(shop.db(), log), platform::Failure);
    EXPECT_EQ(log.lines().at(log.lines().size() - 2), kAbort);
    shop.exec(u"RELEASE open_work"_s);
}

} // namespace

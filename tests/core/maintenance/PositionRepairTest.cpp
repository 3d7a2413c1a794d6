// Repair of repeated positions in the ordered lists.
#include "core/maintenance/PositionRepair.h"
#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"
#include "tests/core/maintenance/MaintenanceFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::maintenance::positionRepairList;
using core::maintenance::repairAllPositions;
using core::maintenance::RepairPositions;
using core::StringListLog;
using maintenancetest::TestShop;

namespace {

class PositionRepairTest : public ::testing::Test
{
protected:
    void setCounter(const QString &name, const QVariant &value)
    {
        shop.exec(u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s, {value, name});
    }
    QVariant counter(const QString &name)
    {
        return shop.scalar(u"SELECT key_value FROM \"values\" WHERE key_name = ?"_s, {name});
    }
    // Categories named by their order of insertion, with the given positions.
    void categories(const QVariantList &positions)
    {
        for (int i = 0; i < positions.size(); ++i)
            shop.exec(u"INSERT INTO category (id, name, pos) VALUES (?, ?, ?)"_s,
                      {i + 1, u"c%1"_s.arg(i + 1), positions.at(i)});
    }
    QStringList positions() { return shop.rows(u"SELECT name, pos FROM category ORDER BY id"_s); }

    TestShop shop{u"positions"_s};
    StringListLog log;
};

TEST_F(PositionRepairTest, RepeatsAfterTheFirstTakeTheNextCounterValues)
{
    categories({3, 5, 5, 5, 8});
    setCounter(u"category_pos"_s, 8);
    EXPECT_EQ(RepairPositions(shop.db(), u"category_pos"_s, u"id"_s, u"category"_s, log), 2);
    EXPECT_EQ(positions(), (QStringList{u"c1|3"_s, u"c2|5"_s, u"c3|9"_s, u"c4|10"_s, u"c5|8"_s}));
    EXPECT_EQ(counter(u"category_pos"_s).toInt(), 10);
}

TEST_F(PositionRepairTest, CounterBehindTheHighestPositionNeverHandsOutATakenOne)
{
    // Taking the counter as it stands would give 5 and 6: a new repeat of 5 and
    // a clash with the next row added to the list.
    categories({3, 5, 5, 5, 8});
    setCounter(u"category_pos"_s, 4);
    RepairPositions(shop.db(), u"category_pos"_s, u"id"_s, u"category"_s, log);
    EXPECT_EQ(positions(), (QStringList{u"c1|3"_s, u"c2|5"_s, u"c3|9"_s, u"c4|10"_s, u"c5|8"_s}));
    EXPECT_EQ(counter(u"category_pos"_s).toInt(), 10);
    EXPECT_EQ(shop.count(u"(SELECT pos FROM category GROUP BY pos HAVING count(*) > 1)"_s), 0);
}

TEST_F(PositionRepairTest, EmptyAndZeroPositionsAtTheHeadAreAllRenumbered)
{
    categories({0, QVariant(), 4, 0});
    setCounter(u"category_pos"_s, QVariant()); // an empty counter reads as 0
    EXPECT_EQ(RepairPositions(shop.db(), u"category_pos"_s, u"id"_s, u"category"_s, log), 3);
    // Walk order: the empty position first, then the zeros as stored.
    EXPECT_EQ(positions(), (QStringList{u"c1|6"_s, u"c2|5"_s, u"c3|4"_s, u"c4|7"_s}));
    EXPECT_EQ(counter(u"category_pos"_s).toInt(), 7);
}

TEST_F(PositionRepairTest, NothingRepeatedChangesNothing)
{
    categories({7, 2, 9});
    setCounter(u"category_pos"_s, 3);
    EXPECT_EQ(RepairPositions(shop.db(), u"category_pos"_s, u"id"_s, u"category"_s, log), 0);
    EXPECT_EQ(positions(), (QStringList{u"c1|7"_s, u"c2|2"_s, u"c3|9"_s}));
    EXPECT_EQ(counter(u"category_pos"_s).toInt(), 3);
}

TEST_F(PositionRepairTest, MissingCounterFailsAndLogsTheAbort)
{
    categories({1, 1});
    shop.exec(u"DELETE FROM \"values\" WHERE key_name = 'category_pos'"_s);
    EXPECT_THROW(RepairPositions(shop.db(), u"category_pos"_s, u"id"_s, u"category"_s, log), platform::Failure);
    ASSERT_GE(log.lines().size(), 2);
    EXPECT_EQ(log.lines().first(), u"+ SQL: SELECT id, pos FROM category ORDER BY pos"_s);
    EXPECT_EQ(log.lines().at(1), u"!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!"_s);
    EXPECT_EQ(positions(), (QStringList{u"c1|1"_s, u"c2|1"_s}));
}

bool inKey(const core::db::TableDef &table, const core::db::ColumnDef &column)
{
    for (const QLatin1String &key : table.primaryKey) {
        if (key == column.name)
            return true;
    }
    return false;
}

// Every table of the repair list, each seeded with repeats, through the whole
// repair: no repeats remain anywhere and every counter ends at the highest
// position of its table.
TEST_F(PositionRepairTest, WholeListLeavesNoRepeatsInAnyTable)
{
    ASSERT_EQ(positionRepairList().size(), 21u);
    for (const auto &entry : positionRepairList()) {
        const core::db::TableDef *table = core::db::findShopTable(QString(entry.table));
        ASSERT_NE(table, nullptr) << entry.table.data();
        EXPECT_EQ(QString(table->positionCounter), QString(entry.counter)) << entry.table.data();
        // Rows with every required and key column filled (keys distinct), three
        // of them at position 7.
        for (int row = 0; row < 4; ++row) {
            QStringList columns{u"pos"_s};
            QVariantList values{row < 3 ? 7 : 2};
            for (const core::db::ColumnDef &column : table->columns) {
                if (column.name == "pos"_L1 || column.kind == core::db::ColumnKind::AutoInc ||
                    (!column.required && !inKey(*table, column)))
                    continue;
                columns.append(QString(column.name));
                values.append(column.isIntegral() ? QVariant(row + 1) : QVariant(u"r%1"_s.arg(row)));
            }
            shop.exec(u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(
                          QString(entry.table), columns.join(u", "_s),
                          QStringList(values.size(), u"?"_s).join(u", "_s)),
                      values);
        }
        setCounter(QString(entry.counter), 1);
    }
    repairAllPositions(shop.db(), log);
    EXPECT_EQ(log.lines().first(), u"== Autocorrect field \"pos\" in table records =="_s);
    EXPECT_EQ(log.lines().size(), 22);
    // The walk as the log names it: key columns as listed, then the position.
    EXPECT_EQ(log.lines().at(1), u"+ SQL: SELECT topic_id,store_id, pos FROM topic_store ORDER BY pos"_s);
    EXPECT_EQ(log.lines().at(6), u"+ SQL: SELECT id,client_field_id, pos FROM client_field_set ORDER BY pos"_s);
    for (const auto &entry : positionRepairList()) {
        const QString table = u"\""_s + QString(entry.table) + u'"';
        EXPECT_EQ(shop.count(u"(SELECT pos FROM "_s + table + u" GROUP BY pos HAVING count(*) > 1)"_s), 0)
            << entry.table.data();
        EXPECT_EQ(shop.count(table + u" WHERE pos = 7"_s), 1) << entry.table.data();
        EXPECT_EQ(counter(QString(entry.counter)).toInt(),
                  shop.scalar(u"SELECT MAX(pos) FROM "_s + table).toInt())
            << entry.table.data();
    }
}

} // namespace

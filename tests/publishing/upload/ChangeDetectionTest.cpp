/*
 * Checks how upload packets are built from the shop's tables, using the shared upload fixture. The
 * fixture empties three tables and seeds known rows. Full mode must then give one packet that
 * matches a fixed text byte for byte. Update mode, run after the full packet is acknowledged, must
 * send only what changed, and nothing once that is acknowledged too. A dropped table must raise
 * DamagedTable with a message naming the file and the table, and the progress callback must be
 * called at the start, once per row and at the end.
 */
#include "tests/publishing/upload/UploadFixture.h"

#include "publishing/upload/Snapshots.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using dbtest::exec;

namespace {

class ChangeDetection : public uploadtest::UploadTest
{
protected:
    // Rows left by the base fixture are deleted first, so the fixed packets below see only the
    // rows seeded here.
    void SetUp() override
    {
        UploadTest::SetUp();
        for (const char *name : {"discount_order", "voting", "topic_store"})
            exec(m_db, u"DELETE FROM "_s + QString::fromLatin1(name));
        // The name is bound as a parameter to carry non-ASCII text. Row 1's NULL descr must come
        // out as an empty element, and 12.50 and 100.00 must lose their trailing zeros.
        exec(m_db, u"INSERT INTO discount_order VALUES (1, ?, NULL, 12.50, 100.00), (2, 'B', 'x', 0, 3.25)"_s,
             {u"Ёлка €5 ✓"_s});
        // The NULL end_date is what the update test later overwrites with the same date as it is
        // sent.
        exec(m_db, u"INSERT INTO voting VALUES (1, ?, 0, 0, 0, 0, NULL, '', '2026-01-05', NULL)"_s, {u"Опрос"_s});
        // Both rows share topic_id 5, so only the two-column key (topic_id, store_id) tells them
        // apart.
        exec(m_db, u"INSERT INTO topic_store VALUES (5, 15, 1), (5, 16, 2)"_s);
    }

    std::vector<const core::db::TableDef *> fixtureTables() const
    {
        return tables({"discount_order", "voting", "topic_store"});
    }
};

} // namespace

TEST_F(ChangeDetection, FullModeGoldenPacket)
{
    const QList<QByteArray> packets = this->packets(fixtureTables(), LoadType::Full);
    ASSERT_EQ(packets.size(), 1);
    // Each table, in the order given, gets Clear, DropIndx, one Insert per row, CreateIndx and
    // LoadData. The escaped bytes fix the packet's text encoding exactly, including the numeric
    // reference used for one character.
    const QByteArray expected =
        "<KORVEXSHOP Version=\"5.4.0\">"
        "<DO TableName=\"discount_order\" Operation=\"Clear\"/>"
        "<DO TableName=\"discount_order\" Operation=\"DropIndx\"/>"
        "<DO TableName=\"discount_order\" Operation=\"Insert\"><id>1</id>"
        "<name>\xA8\xEB\xEA\xE0 \x88" "5 &#10003;</name><descr/><from_sum>12.5</from_sum><proc>100</proc></DO>"
        "<DO TableName=\"discount_order\" Operation=\"Insert\"><id>2</id><name>B</name><descr>x</descr>"
        "<from_sum>0</from_sum><proc>3.25</proc></DO>"
        "<DO TableName=\"discount_order\" Operation=\"CreateIndx\"/>"
        "<DO TableName=\"discount_order\" Operation=\"LoadData\"/>"
        "<DO TableName=\"voting\" Operation=\"Clear\"/>"
        "<DO TableName=\"voting\" Operation=\"DropIndx\"/>"
        "<DO TableName=\"voting\" Operation=\"Insert\"><id>1</id><name>\xCE\xEF\xF0\xEE\xF1</name>"
        "<tlevel>0</tlevel><tindex>0</tindex><absindex>0</absindex><isfolder>0</isfolder><descr/><place_code/>"
        "<start_date>2026-01-05</start_date><end_date>1899-12-30</end_date></DO>"
        "<DO TableName=\"voting\" Operation=\"CreateIndx\"/>"
        "<DO TableName=\"voting\" Operation=\"LoadData\"/>"
        "<DO TableName=\"topic_store\" Operation=\"Clear\"/>"
        "<DO TableName=\"topic_store\" Operation=\"DropIndx\"/>"
        "<DO TableName=\"topic_store\" Operation=\"Insert\"><topic_id>5</topic_id><store_id>15</store_id>"
        "<pos>1</pos></DO>"
        "<DO TableName=\"topic_store\" Operation=\"Insert\"><topic_id>5</topic_id><store_id>16</store_id>"
        "<pos>2</pos></DO>"
        "<DO TableName=\"topic_store\" Operation=\"CreateIndx\"/>"
        "<DO TableName=\"topic_store\" Operation=\"LoadData\"/>"
        "</KORVEXSHOP>";
    EXPECT_EQ(packets[0], expected);
}

TEST_F(ChangeDetection, UpdateModeGoldenPacketThenNothingLeft)
{
    // Acknowledging the full packet makes it the baseline that Update mode compares against.
    acknowledge(packets(fixtureTables(), LoadType::Full));

    exec(m_db, u"UPDATE discount_order SET from_sum = 7 WHERE id = 1"_s);
    exec(m_db, u"DELETE FROM discount_order WHERE id = 2"_s);
    exec(m_db, u"INSERT INTO discount_order VALUES (3, 'C', NULL, 1, 2)"_s);
    // Read differently, sent the same: no change.
    exec(m_db, u"UPDATE voting SET end_date = '1899-12-30' WHERE id = 1"_s);
    // 100.0 is sent the same way as 100, so this write must not give an Update either.
    exec(m_db, u"UPDATE discount_order SET proc = 100.0 WHERE id = 1"_s);
    exec(m_db, u"UPDATE topic_store SET pos = 3 WHERE store_id = 15"_s);
    // Rows are matched by key, so a changed key is expected as an Insert of the new key plus a
    // Delete of the old one, not an Update.
    exec(m_db, u"UPDATE topic_store SET topic_id = 6 WHERE store_id = 16"_s); // a key change

    const QList<QByteArray> update = packets(fixtureTables(), LoadType::Update);
    ASSERT_EQ(update.size(), 1);
    // Within a table the order is Updates, then Inserts and LoadData, then Deletes. An Update
    // carries only its changed columns, with key names and values joined by ';'. voting is absent
    // because its packet text did not change.
    const QByteArray expected =
        "<KORVEXSHOP Version=\"5.4.0\">"
        "<DO TableName=\"discount_order\" Operation=\"Update\" KeyNames=\"id\" KeyValues=\"1\">"
        "<from_sum>7</from_sum></DO>"
        "<DO TableName=\"discount_order\" Operation=\"Insert\"><id>3</id><name>C</name><descr/>"
        "<from_sum>1</from_sum><proc>2</proc></DO>"
        "<DO TableName=\"discount_order\" Operation=\"LoadData\"/>"
        "<DO TableName=\"discount_order\" Operation=\"Delete\" KeyNames=\"id\" KeyValues=\"2\"/>"
        "<DO TableName=\"topic_store\" Operation=\"Update\" KeyNames=\"topic_id;store_id\" KeyValues=\"5;15\">"
        "<pos>3</pos></DO>"
        "<DO TableName=\"topic_store\" Operation=\"Insert\"><topic_id>6</topic_id><store_id>16</store_id>"
        "<pos>2</pos></DO>"
        "<DO TableName=\"topic_store\" Operation=\"LoadData\"/>"
        "<DO TableName=\"topic_store\" Operation=\"Delete\" KeyNames=\"topic_id;store_id\" KeyValues=\"5;16\"/>"
        "</KORVEXSHOP>";
    EXPECT_EQ(update[0], expected);

    acknowledge(update);
    // Once the update is acknowledged, the snapshots match the tables and no packet is left.
    EXPECT_TRUE(packets(fixtureTables(), LoadType::Update).isEmpty());
}

TEST_F(ChangeDetection, DamagedShopTableGivesTheMessageNamingFileAndTable)
{
    // Dropping the table makes reading it fail inside packet building.
    exec(m_db, u"DROP TABLE main.voting"_s);
    try {
        packets(fixtureTables(), LoadType::Update);
        FAIL() << "no failure";
    } catch (const DamagedTable &damaged) {
        EXPECT_EQ(damaged.table(), u"voting"_s);
        // The message names the database file and the table, so the user knows which files to
        // delete.
        EXPECT_EQ(damaged.message(),
                  u"Ошибка получения данных! Таблица \"voting\" повреждена!\n"
                  u"Закройте программу и удалите файлы таблицы: shop.db (voting) \n"
                  u"Перед удалением таблицы, рекомендуется сделать резервную копию локальной базы данных."_s);
    }
}

TEST_F(ChangeDetection, TheGaugeCountsTheRowsReadOfAllTheTablesRows)
{
    // Both modes must report progress the same way.
    for (const LoadType loadType : {LoadType::Full, LoadType::Update}) {
        // Snapshots are made before detecting, so both modes run over existing snapshots.
        for (const auto *def : fixtureTables())
            ensureSnapshot(m_db, *def);
        std::vector<std::pair<qint64, qint64>> told;
        // Instructions are dropped, since only the progress calls are checked. The callback
        // records each (done, total) pair and always returns true.
        detectChanges(
            m_db, u"shop.db"_s, fixtureTables(), loadType, false, [](const Instruction &) {},
            [&](qint64 done, qint64 total) {
                told.emplace_back(done, total);
                return true;
            });
        const qint64 rows = countRows(m_db, fixtureTables());
        ASSERT_EQ(rows, 5);
        // With 2 + 1 + 2 = 5 rows there must be 7 calls: (0,5), then (1,5) up to (5,5), then (5,5)
        // again at the end.
        ASSERT_EQ(told.size(), size_t(rows + 2)) << "the start, every row, the end";
        EXPECT_EQ(told.front(), (std::pair<qint64, qint64>{0, rows}));
        for (size_t i = 1; i <= size_t(rows); ++i)
            EXPECT_EQ(told[i], (std::pair<qint64, qint64>{qint64(i), rows}));
        EXPECT_EQ(told.back(), (std::pair<qint64, qint64>{rows, rows}));
    }
}

/*
 * Checks the snapshot tables in the attached "snap" schema, one z_<table> per shop table, which
 * record what the storefront has confirmed. UploadTest opens a new shop with its snapshots
 * attached. packets() builds a run's packets in memory and leaves the snapshots alone, while
 * acknowledge() applies packets to them through applyAcknowledgedPacket. Each test changes shop
 * rows, acknowledges some packets and then checks the snapshot row counts or the operations that a
 * following Update run would send. Other tests cover a changed, dropped or damaged snapshot, the
 * file's permissions, a packet that fails to apply, and clearOrderSetNum.
 */
#include "tests/publishing/upload/UploadFixture.h"

#include "core/shopdb/ShopDatabase.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadTables.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using dbtest::exec;
using dbtest::scalar;
using uploadtest::operations;

namespace {

// Adds helpers for filling store_new and counting snapshot rows.
class Snapshots : public uploadtest::UploadTest
{
protected:
    // Replaces store_new with the rows (i, i) for i from 1 to rows; for example, rows = 3 gives
    // (1,1), (2,2), (3,3).
    void fillStoreNew(int rows)
    {
        // Empties the table first, so a second call starts again from 1 instead of adding rows on
        // top of the earlier ones.
        exec(m_db, u"DELETE FROM store_new"_s);
        exec(m_db, u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   u"INSERT INTO store_new SELECT i, i FROM n"_s,
             {rows});
    }
    // Counts the rows in snap.z_<table>; the name is pasted into the SQL, so it must be a plain
    // table name.
    int snapshotRows(const char *table)
    {
        return scalar(m_db, u"SELECT count(*) FROM snap.z_"_s + QString::fromLatin1(table)).toInt();
    }
};

} // namespace

TEST_F(Snapshots, AnAcknowledgedRunLeavesNothingToSend)
{
    // Keys in SQLite's order (numbers by value, text by bytes with case) and
    // values that read back in another form must all match their snapshot rows.
    // Texts with line breaks (CR LF, a lone CR) compare as sent, not as a
    // reader that normalises line ends would give them back.
    exec(m_db, u"INSERT INTO shop_values VALUES ('Z', 'z'), ('a', NULL), (?, 'ё'), (?, ''), ('10', '1'), ('9', '€✓'), "
               u"('crlf', ?), ('cr', ?)"_s,
         {u"Ёж"_s, u"éclair"_s, u"первая\r\nвторая\r\n"_s, u"a\rb"_s});
    // Covers NULL values and numeric keys that SQLite orders by value, so 2 < 10 < 100.
    exec(m_db, u"INSERT INTO store_new VALUES (2, NULL), (10, 1), (100, 2)"_s);
    exec(m_db, u"INSERT INTO discount_order VALUES (1, NULL, NULL, NULL, 12.50), (2, '', '', 0.1, -3.25)"_s);
    exec(m_db, u"INSERT INTO news_content VALUES (1, 1, NULL, 'a', NULL, NULL, NULL), "
               u"(1, 2, '2026-03-04 05:06:07', 'b', '', 'x', 'y')"_s);
    const auto defs = tables({"shop_values", "store_new", "discount_order", "news_content"});

    // After the Full packets are acknowledged, every snapshot matches its table, so the Update run
    // below finds nothing to send.
    acknowledge(packets(defs, LoadType::Full));
    EXPECT_EQ(operations(packets(defs, LoadType::Update)), QStringList());
}

// Only the first of three packets is acknowledged, so the snapshot holds just part of the table.
TEST_F(Snapshots, OnlyAcknowledgedPacketsAreRecorded)
{
    fillStoreNew(250);
    const auto defs = tables({"store_new"});
    const QList<QByteArray> full = packets(defs, LoadType::Full, 100);
    // With 100 records per packet, the 250 rows need three packets.
    ASSERT_EQ(full.size(), 3);
    acknowledge({full[0]}); // the second packet failed

    // The snapshot gets only the first packet's rows.
    EXPECT_EQ(snapshotRows("store_new"), 101);
    const QStringList next = operations(packets(defs, LoadType::Update, 1125));
    // The Update sends the 250 − 101 = 149 rows that the snapshot lacks as inserts, plus one
    // LoadData, for 150 instructions in all.
    EXPECT_EQ(next.count(u"store_new:Insert"_s), 149);
    EXPECT_EQ(next.size(), 150); // and the LoadData
}

// A Full reload begins with Clear, and the snapshot must take that Clear only once the packet is
// acknowledged.
TEST_F(Snapshots, ClearEmptiesTheSnapshotOnlyWhenAcknowledged)
{
    fillStoreNew(5);
    const auto defs = tables({"store_new"});
    acknowledge(packets(defs, LoadType::Full));
    // Leaves one row of the five.
    exec(m_db, u"DELETE FROM store_new WHERE store_id > 1"_s);

    const QList<QByteArray> full = packets(defs, LoadType::Full);
    EXPECT_EQ(snapshotRows("store_new"), 5); // building the packets changes no snapshot
    acknowledge(full);
    // The acknowledged Clear empties the snapshot, and the one remaining insert refills it: 5 rows
    // become 1.
    EXPECT_EQ(snapshotRows("store_new"), 1);
}

TEST_F(Snapshots, ChangedOrMissingSnapshotShapes)
{
    fillStoreNew(2);
    const auto defs = tables({"store_new"});
    acknowledge(packets(defs, LoadType::Full));

    // A snapshot whose columns differ is made anew and its table sent whole.
    exec(m_db, u"ALTER TABLE snap.z_store_new ADD COLUMN extra TEXT"_s);
    DetectionResult result;
    // The DetectionResult reports which tables were sent whole.
    const QList<QByteArray> whole = packets(defs, LoadType::Update, 1125, &result);
    EXPECT_EQ(result.sentWhole, QStringList{u"store_new"_s});
    EXPECT_EQ(operations(whole),
              (QStringList{u"store_new:Clear"_s, u"store_new:DropIndx"_s, u"store_new:Insert"_s,
                           u"store_new:Insert"_s, u"store_new:CreateIndx"_s, u"store_new:LoadData"_s}));
    acknowledge(whole);
    // The rebuilt snapshot now matches the table.
    EXPECT_TRUE(packets(defs, LoadType::Update).isEmpty());

    // A missing one is created empty: every row goes as an insert, as before.
    exec(m_db, u"DROP TABLE snap.z_store_new"_s);
    EXPECT_EQ(operations(packets(defs, LoadType::Update)),
              (QStringList{u"store_new:Insert"_s, u"store_new:Insert"_s, u"store_new:LoadData"_s}));
}

TEST_F(Snapshots, DamagedSnapshotFileIsReplacedAndEverythingSentWhole)
{
    // Detaches first so that the snapshot file can be overwritten.
    detachSnapshots(m_db);
    // 4096 bytes of 'x' do not form a readable SQLite database.
    testsupport::writeFile(snapshotFile(m_shop), QByteArray(4096, 'x'));
    // A packet left over from an earlier run must not survive in Temp.
    testsupport::writeFile(m_shop + u"/Temp/Files3.zip"_s, "left over");

    const MakeDataResult made = makeDataPackets(m_db, m_shop, LoadType::Update, 1125);
    // With the snapshots unreadable, each of the 52 tables in the run is sent whole.
    EXPECT_EQ(made.sentWhole.size(), 52);
    EXPECT_GT(made.packets, 0);
    QStringList expected;
    for (int n = 1; n <= made.packets; ++n)
        expected << packetFileName(n);
    // Temp holds exactly the new packet files, numbered from 1, and the leftover zip is gone.
    EXPECT_EQ(QDir(m_shop + u"/Temp"_s).entryList(QDir::Files, QDir::Name), expected);

    // Each acknowledged packet goes into the snapshots, then the file goes.
    for (const PacketFile &packet : listPacketFiles(m_shop + u"/Temp"_s))
        acknowledgePacket(m_db, packet.path);
    EXPECT_TRUE(QDir(m_shop + u"/Temp"_s).isEmpty());
    // Once every packet has been acknowledged, the rebuilt snapshots match the shop and no packet
    // is made.
    EXPECT_EQ(makeDataPackets(m_db, m_shop, LoadType::Update, 1125).packets, 0);
}

// The snapshots hold the managers' logins and passwords.
TEST_F(Snapshots, TheSnapshotFileAndItsLogAreTheOwnersOnly)
{
    // Detaching and removing the file makes attachSnapshots create it anew.
    detachSnapshots(m_db);
    QFile::remove(snapshotFile(m_shop));
    // A umask of 022 would let new files be readable by group and others, so the check shows that
    // the code narrows the mode itself.
    const mode_t before = ::umask(022);
    EXPECT_EQ(attachSnapshots(m_db, m_shop), AttachResult::CreatedAnew);
    exec(m_db, u"INSERT INTO store_new VALUES (1, 1)"_s);
    // Writing a row creates the -wal file that is checked below.
    acknowledge(packets(tables({"store_new"}), LoadType::Full));
    ::umask(before);
    for (const QString &file : QStringList{snapshotFile(m_shop), snapshotFile(m_shop) + u"-wal"_s}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
            << file.toStdString();
    }
}

// The packet starts with a valid Clear, then has an insert with an unknown column; applying it
// must throw and keep the Clear from taking effect.
TEST_F(Snapshots, BadPacketChangesNothing)
{
    fillStoreNew(3);
    acknowledge(packets(tables({"store_new"}), LoadType::Full));
    const QByteArray bad = "<KORVEXSHOP Version=\"5.4.0\"><DO TableName=\"store_new\" Operation=\"Clear\"/>"
                           "<DO TableName=\"store_new\" Operation=\"Insert\"><nope>1</nope></DO></KORVEXSHOP>";
    EXPECT_THROW(applyAcknowledgedPacket(m_db, bad), platform::Failure);
    // All three rows are still there, so the packet was applied as one unit or not at all.
    EXPECT_EQ(snapshotRows("store_new"), 3);
}

TEST_F(Snapshots, OrderSetNumIsClearedInTableAndSnapshotTogether)
{
    acknowledge(packets(tables({"shop_values"}), LoadType::Full));
    // Sets order_set_num to False in both the shop table and its snapshot.
    clearOrderSetNum(m_db);
    const QString sql = u"SELECT key_value FROM %1 WHERE key_name = 'order_set_num'"_s;
    EXPECT_EQ(scalar(m_db, sql.arg(u"main.shop_values"_s)).toString(), u"False"_s);
    EXPECT_EQ(scalar(m_db, sql.arg(u"snap.z_shop_values"_s)).toString(), u"False"_s);
    // Because both were changed together, the Update run sees no difference to send.
    EXPECT_TRUE(packets(tables({"shop_values"}), LoadType::Update).isEmpty());
}

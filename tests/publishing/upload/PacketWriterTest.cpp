/*
 * Tests how writePackets turns a list of instructions into XML packets, and how packet files are
 * named, zipped, listed and read back. The helpers look up shop table definitions, build store_new
 * inserts, and parse a packet back into its "Table:Operation" sequence with a count of its row
 * instructions. The tests cover splitting by the DoRecord limit, LoadData closing each run of
 * inserts, getting no packet when there are no row instructions, and the exact output bytes. Those
 * bytes are Windows-1251 text with references for other characters and must equal what the XML
 * library itself prints.
 */
#include "publishing/upload/Packets.h"

#include "core/shopdb/ShopTables.h"
#include "platform/Xml.h"
#include "platform/Zip.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace {

// A mistyped name throws std::logic_error carrying that name, so the test fails at once instead of
// passing a null definition on to writePackets.
const core::db::TableDef *table(const char *name)
{
    const core::db::TableDef *def = core::db::findShopTable(QString::fromLatin1(name));
    if (!def)
        throw std::logic_error(name);
    return def;
}

// store_new: store_id, pos.
Instruction insertStoreNew(int id)
{
    // Column 0 takes the id and column 1 the constant "1"; the key member stays empty, since an
    // insert names its row through its columns.
    return {Operation::Insert, table("store_new"), {}, {{0, QString::number(id)}, {1, u"1"_s}}};
}

// The operations of a packet as "Table:Operation" texts, and its row instructions.
struct PacketSummary
{
    QStringList operations;
    // Counts only Insert, Update and Delete elements; Clear, DropIndx, CreateIndx and LoadData
    // show up in operations but never in rows.
    int rows = 0;
};

PacketSummary summary(const QByteArray &xml)
{
    pugi::xml_document doc;
    // EXPECT rather than ASSERT, because the function returns a value; on a parse failure the
    // summary stays empty and the caller's checks fail instead.
    EXPECT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    PacketSummary result;
    // Only DO children of the root element are walked, so a packet with another root yields no
    // operations and zero rows.
    for (pugi::xml_node node : doc.child("KORVEXSHOP").children("DO")) {
        const QString operation = QString::fromUtf8(node.attribute("Operation").value());
        result.operations << QString::fromUtf8(node.attribute("TableName").value()) + u':' + operation;
        if (operation == u"Insert"_s || operation == u"Update"_s || operation == u"Delete"_s)
            ++result.rows;
    }
    return result;
}

} // namespace

// With DoRecord 100 a full packet holds 100 rows plus one more: 101 + 101 + 48 = 250. Every
// packet, the last short one included, ends its insert run with exactly one LoadData as its final
// operation.
TEST(PacketWriter, FullPacketsHoldDoRecordPlusOneRowsEachClosedByLoadData)
{
    // 250 new rows with DoRecord 100: 101, 101 and 48, each packet ending its run.
    std::vector<Instruction> inserts;
    for (int i = 1; i <= 250; ++i)
        inserts.push_back(insertStoreNew(i));
    // The version text becomes the root's Version attribute, as the exact-bytes test below shows.
    const QList<QByteArray> packets = writePackets(inserts, 100, u"5.4.0"_s);
    ASSERT_EQ(packets.size(), 3);
    const int expected[] = {101, 101, 48};
    for (int i = 0; i < 3; ++i) {
        const PacketSummary packet = summary(packets[i]);
        EXPECT_EQ(packet.rows, expected[i]);
        EXPECT_EQ(packet.operations.last(), u"store_new:LoadData"_s);
        EXPECT_EQ(packet.operations.count(u"store_new:LoadData"_s), 1);
    }
}

// 3000 rows at DoRecord 1125 split as 1126 + 1126 + 748. Clear and DropIndx go ahead of the first
// insert in packet one. CreateIndx comes after the last insert but before that table's LoadData. A
// table with only structural steps (store_hits) rides at the end of the last packet rather than
// getting one of its own.
TEST(PacketWriter, FullModeTableSpansPacketsWithClearFirstAndCreateIndxBeforeLoadData)
{
    // A table of 3000 rows with DoRecord 1125: 1126 + 1126 + 748.
    std::vector<Instruction> instructions{{Operation::Clear, table("store_new"), {}, {}},
                                          {Operation::DropIndx, table("store_new"), {}, {}}};
    for (int i = 1; i <= 3000; ++i)
        instructions.push_back(insertStoreNew(i));
    instructions.push_back({Operation::CreateIndx, table("store_new"), {}, {}});
    instructions.push_back({Operation::Clear, table("store_hits"), {}, {}});
    instructions.push_back({Operation::DropIndx, table("store_hits"), {}, {}});
    instructions.push_back({Operation::CreateIndx, table("store_hits"), {}, {}});

    const QList<QByteArray> packets = writePackets(instructions, 1125, u"5.4.0"_s);
    ASSERT_EQ(packets.size(), 3);
    const PacketSummary first = summary(packets[0]), last = summary(packets[2]);
    EXPECT_EQ(first.rows, 1126);
    EXPECT_EQ(summary(packets[1]).rows, 1126);
    EXPECT_EQ(last.rows, 748);
    // Clear and DropIndx must come before any row of the table, or the table would be emptied or
    // its index dropped after rows went in.
    EXPECT_EQ(first.operations.mid(0, 3),
              (QStringList{u"store_new:Clear"_s, u"store_new:DropIndx"_s, u"store_new:Insert"_s}));
    // The last six operations of the final packet; CreateIndx sits between the last Insert and the
    // LoadData that closes the run.
    EXPECT_EQ(last.operations.mid(last.operations.size() - 6),
              (QStringList{u"store_new:Insert"_s, u"store_new:CreateIndx"_s, u"store_new:LoadData"_s,
                           u"store_hits:Clear"_s, u"store_hits:DropIndx"_s, u"store_hits:CreateIndx"_s}));
}

// A run of inserts into one table ends with LoadData as soon as an instruction for another table
// or another operation follows. A later insert into the same table starts a new run with its own
// LoadData. Update and Delete are never followed by LoadData.
TEST(PacketWriter, LoadDataClosesAnInsertRunBeforeOtherRowInstructions)
{
    const auto *hits = table("store_hits");
    const std::vector<Instruction> instructions{
        insertStoreNew(1),
        insertStoreNew(2),
        {Operation::Insert, hits, {}, {{0, u"7"_s}, {1, u"1"_s}}},
        {Operation::Update, hits, u"7"_s, {{1, u"2"_s}}},
        insertStoreNew(3),
        {Operation::Delete, table("store_new"), u"1"_s, {}},
    };
    const QList<QByteArray> packets = writePackets(instructions, 1125, u"5.4.0"_s);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(summary(packets[0]).operations,
              (QStringList{u"store_new:Insert"_s, u"store_new:Insert"_s, u"store_new:LoadData"_s,
                           u"store_hits:Insert"_s, u"store_hits:LoadData"_s, u"store_hits:Update"_s,
                           u"store_new:Insert"_s, u"store_new:LoadData"_s, u"store_new:Delete"_s}));
}

// A packet is written only when at least one row instruction exists: structural steps alone, or an
// empty list, give an empty list of packets.
TEST(PacketWriter, NoRowInstructionMeansNoPacket)
{
    const std::vector<Instruction> instructions{{Operation::Clear, table("store_new"), {}, {}},
                                                {Operation::DropIndx, table("store_new"), {}, {}},
                                                {Operation::CreateIndx, table("store_new"), {}, {}}};
    EXPECT_TRUE(writePackets(instructions, 100, u"5.4.0"_s).isEmpty());
    EXPECT_TRUE(writePackets({}, 100, u"5.4.0"_s).isEmpty());
}

// Byte-exact output. Characters Windows-1251 holds are written raw; ✓ becomes &#10003;, and <, &
// and > are escaped. A null QString gives an empty element (<descr/>). Update and Delete carry the
// table's key column names joined by ';' as KeyNames and the given key text as KeyValues. A Delete
// has no children and so is self-closing, and no XML declaration precedes the root.
TEST(PacketWriter, BytesAreRawWindows1251WithReferencesForTheRest)
{
    const auto *topicStore = table("topic_store");
    const std::vector<Instruction> instructions{
        {Operation::Insert, table("discount_order"), {},
         {{0, u"1"_s}, {1, u"Ёлка €5 ✓ <&>"_s}, {2, QString()}, {3, u"12.5"_s}, {4, u"100"_s}}},
        {Operation::Update, topicStore, u"5;15"_s, {{2, u"3"_s}}},
        {Operation::Delete, topicStore, u"5;16"_s, {}},
    };
    const QList<QByteArray> packets = writePackets(instructions, 1125, u"5.4.0"_s);
    ASSERT_EQ(packets.size(), 1);
    const QByteArray expected =
        "<KORVEXSHOP Version=\"5.4.0\">"
        "<DO TableName=\"discount_order\" Operation=\"Insert\"><id>1</id>"
        "<name>\xA8\xEB\xEA\xE0 \x88" "5 &#10003; &lt;&amp;&gt;</name><descr/><from_sum>12.5</from_sum>"
        "<proc>100</proc></DO>"
        "<DO TableName=\"discount_order\" Operation=\"LoadData\"/>"
        "<DO TableName=\"topic_store\" Operation=\"Update\" KeyNames=\"topic_id;store_id\" KeyValues=\"5;15\">"
        "<pos>3</pos></DO>"
        "<DO TableName=\"topic_store\" Operation=\"Delete\" KeyNames=\"topic_id;store_id\" KeyValues=\"5;16\"/>"
        "</KORVEXSHOP>";
    // The whole byte array is compared, so any added whitespace or declaration fails the test.
    EXPECT_EQ(packets[0], expected);
}

// The number is zero-padded to seven digits (1 gives Data0000001.zip) and never cut (12345678
// keeps all eight). The files are written out of order, so the listing must sort by number.
// Files1.zip does not match the Data name and is left out. Each zip holds one entry, Data.xml,
// whose content readPacketFile returns.
TEST(PacketFiles, NamesZipAndNumericOrder)
{
    EXPECT_EQ(packetFileName(1), u"Data0000001.zip"_s);
    EXPECT_EQ(packetFileName(12345678), u"Data12345678.zip"_s);

    const QString dir = testsupport::freshDir(u"packets"_s);
    for (int number : {10, 2, 12345678, 1})
        writePacketFile(dir + u'/' + packetFileName(number), "<KORVEXSHOP/>");
    testsupport::writeFile(dir + u"/Files1.zip"_s, "x");
    const QList<PacketFile> packets = listPacketFiles(dir);
    QList<int> numbers;
    for (const PacketFile &packet : packets)
        numbers << packet.number;
    EXPECT_EQ(numbers, (QList<int>{1, 2, 10, 12345678}));

    const QList<platform::Zip::EntryInfo> entries =
        platform::Zip::Reader::fromFile(dir + u"/Data0000001.zip"_s).entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, u"Data.xml"_s);
    EXPECT_EQ(readPacketFile(dir + u"/Data0000001.zip"_s), QByteArray("<KORVEXSHOP/>"));
}

namespace {

// The packet text is written by hand; it must stay exactly what the XML
// library prints raw, escapes of every ASCII character included.
TEST(PacketWriterText, MatchesTheXmlLibrarysRawOutput)
{
    QString tricky;
    // Every ASCII character except NUL, so that each control character and each character needing
    // escape passes through the writer.
    for (char16_t c = 1; c < 128; ++c)
        tricky += QChar(c);
    // Adds letters Windows-1251 holds, ones it lacks, an emoji outside the basic plane (a
    // surrogate pair in QString) and both quote marks.
    tricky += u"Ёж €5 ✓ 😀 '\"&<>"_s;

    const core::db::TableDef *discounts = table("discount_order");
    const Instruction instructions[] = {
        {Operation::Clear, discounts, {}, {}},
        {Operation::Insert, discounts, {}, {{0, u"1"_s}, {1, tricky}, {2, QString()}, {3, u"12.5"_s}, {4, u"0"_s}}},
        {Operation::Update, discounts, tricky, {{1, tricky}}},
        {Operation::Delete, discounts, u"a;b\"<&>\t\n"_s, {}},
    };
    const QList<QByteArray> packets = writePackets(instructions, 1125, u"5.4.0"_s);
    ASSERT_EQ(packets.size(), 1);

    // The reference is the same document built node by node with pugixml and printed through
    // platform::Xml::toBytes in Windows-1251.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("KORVEXSHOP");
    root.append_attribute("Version").set_value("5.4.0");
    auto node = [&](const char *operation) {
        pugi::xml_node n = root.append_child("DO");
        n.append_attribute("TableName").set_value("discount_order");
        n.append_attribute("Operation").set_value(operation);
        return n;
    };
    const QByteArray utf8 = tricky.toUtf8();
    node("Clear");
    pugi::xml_node insert = node("Insert");
    for (auto [name, value] : {std::pair{"id", "1"}, {"name", utf8.constData()}, {"descr", ""}, {"from_sum", "12.5"},
                               {"proc", "0"}}) {
        pugi::xml_node child = insert.append_child(name);
        // An empty value adds no pcdata, so the element prints self-closed, which is what the
        // writer gives for a null QString.
        if (*value)
            child.append_child(pugi::node_pcdata).set_value(value);
    }
    node("LoadData");
    pugi::xml_node update = node("Update");
    // id is discount_order's key column, the name the writer derives from the table definition.
    update.append_attribute("KeyNames").set_value("id");
    update.append_attribute("KeyValues").set_value(utf8.constData());
    update.append_child("name").append_child(pugi::node_pcdata).set_value(utf8.constData());
    pugi::xml_node remove = node("Delete");
    remove.append_attribute("KeyNames").set_value("id");
    remove.append_attribute("KeyValues").set_value("a;b\"<&>\t\n");
    const QByteArray expected = platform::Xml::toBytes(doc, platform::Xml::Encoding::Windows1251);
    // Finds the first differing byte, so that the failure message shows 40 bytes from that point
    // on both sides.
    qsizetype at = 0;
    while (at < packets[0].size() && at < expected.size() && packets[0][at] == expected[at])
        ++at;
    EXPECT_EQ(packets[0], expected) << "first difference at " << at << ": ours \""
                                    << packets[0].mid(at, 40).toStdString() << "\", the library's \""
                                    << expected.mid(at, 40).toStdString() << '"';
}

} // namespace

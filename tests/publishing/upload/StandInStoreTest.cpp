// The stand-in refuses what a storefront would refuse, so that the round trips
// cannot pass on sloppy packets or packages.
#include "tests/publishing/upload/PlanFixture.h"

#include "platform/Zip.h"
#include "publishing/upload/Packets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace {

// Sends packets and file packages straight to the store's update script, without the upload plan
// in between.
class StandInStore : public uploadtest::PlanTest
{
protected:
    // Builds an upload request for /admin/update.php with the given command and the file as its
    // data; the file type is fixed.
    core::channel::Reply sendFile(const QString &command, const QString &path)
    {
        core::channel::Request request;
        request.scriptPath = u"/admin/update.php"_s;
        request.fields.command = command;
        request.fields.dataFile = path;
        request.fields.dataFileType = u"application/msword"_s;
        return m_channel->send(request);
    }
    // Writes the XML as a packet file under a fixed name and sends it with DO_INSTRUCTIONS; each
    // call overwrites the previous file.
    core::channel::Reply sendPacket(const QByteArray &xml)
    {
        const QString path = m_dir.filePath(u"Data0000001.zip"_s);
        writePacketFile(path, xml);
        return sendFile(u"DO_INSTRUCTIONS"_s, path);
    }
    // The folder and the files written into it are deleted when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(StandInStore, RefusesPacketsAStorefrontWouldRefuse)
{
    // A single insert of currency id 7, reused by the "unclosed insert run", "accepted" and
    // "existing key" cases.
    const QByteArray insert = "<DO TableName=\"currency\" Operation=\"Insert\"><id>7</id><name>\xC5\xE2\xF0\xEE</name></DO>";
    struct Case
    {
        const char *name;
        QByteArray xml;
        const char *errorCode;
        const char *answerPart;
    };
    // The cases run in order against one store, so "existing key" fails because "accepted" has
    // just inserted id 7.
    const Case cases[] = {
        {"declaration", "<?xml version=\"1.0\"?><KORVEXSHOP Version=\"5.4.0\"/>", "PHPError", "declaration"},
        {"byte 0x98, no Windows-1251 character",
         "<KORVEXSHOP Version=\"5.4.0\"><DO TableName=\"currency\" Operation=\"Insert\"><id>8</id><name>\xD0\x98</name>"
         "</DO><DO TableName=\"currency\" Operation=\"LoadData\"/></KORVEXSHOP>",
         "PHPError", "Windows-1251"},
        {"unclosed insert run", "<KORVEXSHOP Version=\"5.4.0\">" + insert + "</KORVEXSHOP>", "PHPError", "LoadData"},
        {"unknown operation",
         "<KORVEXSHOP Version=\"5.4.0\"><DO TableName=\"currency\" Operation=\"Truncate\"/></KORVEXSHOP>", "PHPError",
         "Unknown operation"},
        {"accepted", "<KORVEXSHOP Version=\"5.4.0\">" + insert + "<DO TableName=\"currency\" Operation=\"LoadData\"/></KORVEXSHOP>",
         "", "QUERY_EXECUTE"},
        {"existing key", "<KORVEXSHOP Version=\"5.4.0\">" + insert + "<DO TableName=\"currency\" Operation=\"LoadData\"/></KORVEXSHOP>",
         "SqlError", "Duplicate entry '7'"},
    };
    // Each case's name appears in any failure message through SCOPED_TRACE.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const core::channel::Reply reply = sendPacket(c.xml);
        // An empty errorCode marks the accepted packet.
        EXPECT_EQ(reply.errorCode, QString::fromLatin1(c.errorCode));
        EXPECT_TRUE(reply.answer.contains(QString::fromLatin1(c.answerPart))) << reply.answer.toStdString();
    }
    // Refused packets changed nothing: one row, from the accepted packet.
    const QByteArray tables = standIn().control("GET", "store/tables");
    EXPECT_TRUE(tables.contains("[\"7\",\"\xD0\x95\xD0\xB2\xD1\x80\xD0\xBE\""));
}

// A package entry inside a subfolder makes the whole package refused.
TEST_F(StandInStore, RefusesAPackageWithAnEntryOutsideItsFolder)
{
    const QString path = m_dir.filePath(u"Files1.zip"_s);
    platform::Zip::Writer writer(path);
    writer.addData(u"good.jpg"_s, "g");
    // The only entry that is not at the package's top level.
    writer.addData(u"sub/evil.jpg"_s, "e");
    writer.finish();
    const core::channel::Reply reply = sendFile(u"UNPACK_FILES"_s, path);
    EXPECT_EQ(reply.errorCode, u"PHPError"_s);
    // Not even good.jpg was unpacked: the refusal covers the whole package, not just the bad
    // entry.
    EXPECT_EQ(standIn().control("GET", "store/files"), "[]");
}

} // namespace

// "GET_PRICE_LIST" reads the store: rows in key order (ids as numbers), sliced
// by first row and count, the base price columns under their reply names.
TEST_F(StandInStore, PriceListReadsTheStoreInKeyOrderPageByPage)
{
    // Seeds rows out of key order, with ids as text, so the reply's order shows numeric sorting:
    // 1, 2, 10.
    standIn().control("POST", "store/seed", R"({"tables": {
        "store": {"columns": ["id", "price", "prov_price", "disc_price", "active", "how", "in_xml"],
                  "rows": [["10", "7.5", "3", "6.25", "1", "4", null], ["2", "12.30", "1", "0", "0", "", "1"],
                           ["1", "1", "1", "1", "1", "1", "0"]]},
        "store_add": {"columns": ["store_id", "param_value_id", "price", "how"],
                      "rows": [["2", "5", "9.90", "3"], ["1", "7", "1.5", "2"], ["1", "6", "2", "1"]]},
        "currency": {"columns": ["id", "multiplex"], "rows": [["3", "91.1234"]]}}})");
    struct Case
    {
        const char *values;
        const char *document;
    };
    // values is "table;columns;first row;count", with the first row counted from 1. The first case
    // asks for rows 2 and 3 of 1, 2, 10, which are ids 2 and 10. Blanks around column names are
    // ignored, price_base reads the price column, and null or empty values such as how on id 2 are
    // left out.
    const Case cases[] = {
        {"store;id, price_base ,prov_price_base,disc_price_base,active,how,in_xml;2;2",
         R"(<PRICE_LIST><TABLE total="3" trans="2"><ROW id="2" price_base="12.30" prov_price_base="1" )"
         R"(disc_price_base="0" active="0" in_xml="1"/><ROW id="10" price_base="7.5" prov_price_base="3" )"
         R"(disc_price_base="6.25" active="1" how="4"/></TABLE></PRICE_LIST>)"},
        {"store;id;4;500", R"(<PRICE_LIST><TABLE total="3" trans="0"></TABLE></PRICE_LIST>)"},
        {"store_add;store_id,param_value_id,price_base,how;1;2",
         R"(<PRICE_LIST><TABLE total="3" trans="2"><ROW store_id="1" param_value_id="6" price_base="2" how="1"/>)"
         R"(<ROW store_id="1" param_value_id="7" price_base="1.5" how="2"/></TABLE></PRICE_LIST>)"},
        {"currency;id, multiplex;1;1000",
         R"(<PRICE_LIST><TABLE total="1" trans="1"><ROW id="3" multiplex="91.1234"/></TABLE></PRICE_LIST>)"},
    };
    // trans is the number of rows returned and total the number of rows in the table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        core::channel::Request request;
        request.scriptPath = u"/admin/update.php"_s;
        request.fields.command = u"GET_PRICE_LIST"_s;
        request.fields.values = QString::fromLatin1(c.values);
        const core::channel::Reply reply = m_channel->send(request);
        ASSERT_TRUE(reply.ok()) << reply.answer.toStdString();
        EXPECT_EQ(reply.answer.trimmed(), QString::fromLatin1(c.document));
    }
    // Refused requests: an unknown column, a table the command does not serve, a first row that is
    // not a number, and a missing count.
    for (const char *values : {"store;id,nosuch;1;10", "orders;id;1;10", "store;id;first;10", "store;id;1"}) {
        SCOPED_TRACE(values);
        core::channel::Request request;
        request.scriptPath = u"/admin/update.php"_s;
        request.fields.command = u"GET_PRICE_LIST"_s;
        request.fields.values = QString::fromLatin1(values);
        EXPECT_EQ(m_channel->send(request).errorCode, u"PHPError"_s);
    }
}

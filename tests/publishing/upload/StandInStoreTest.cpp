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

class StandInStore : public uploadtest::PlanTest
{
protected:
    core::channel::Reply sendFile(const QString &command, const QString &path)
    {
        core::channel::Request request;
        request.scriptPath = u"/admin/update.php"_s;
        request.fields.command = command;
        request.fields.dataFile = path;
        request.fields.dataFileType = u"application/msword"_s;
        return m_channel->send(request);
    }
    core::channel::Reply sendPacket(const QByteArray &xml)
    {
        const QString path = m_dir.filePath(u"Data0000001.zip"_s);
        writePacketFile(path, xml);
        return sendFile(u"DO_INSTRUCTIONS"_s, path);
    }
    QTemporaryDir m_dir;
};

TEST_F(StandInStore, RefusesPacketsAStorefrontWouldRefuse)
{
    const QByteArray insert = "<DO TableName=\"currency\" Operation=\"Insert\"><id>7</id><name>\xC5\xE2\xF0\xEE</name></DO>";
    struct Case
    {
        const char *name;
        QByteArray xml;
        const char *errorCode;
        const char *answerPart;
    };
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const core::channel::Reply reply = sendPacket(c.xml);
        EXPECT_EQ(reply.errorCode, QString::fromLatin1(c.errorCode));
        EXPECT_TRUE(reply.answer.contains(QString::fromLatin1(c.answerPart))) << reply.answer.toStdString();
    }
    // Refused packets changed nothing: one row, from the accepted packet.
    const QByteArray tables = standIn().control("GET", "store/tables");
    EXPECT_TRUE(tables.contains("[\"7\",\"\xD0\x95\xD0\xB2\xD1\x80\xD0\xBE\""));
}

TEST_F(StandInStore, RefusesAPackageWithAnEntryOutsideItsFolder)
{
    const QString path = m_dir.filePath(u"Files1.zip"_s);
    platform::Zip::Writer writer(path);
    writer.addData(u"good.jpg"_s, "g");
    writer.addData(u"sub/evil.jpg"_s, "e");
    writer.finish();
    const core::channel::Reply reply = sendFile(u"UNPACK_FILES"_s, path);
    EXPECT_EQ(reply.errorCode, u"PHPError"_s);
    EXPECT_EQ(standIn().control("GET", "store/files"), "[]");
}

} // namespace

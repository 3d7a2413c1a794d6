// The storefront's backup and restore against the stand-in: chunking, the
// sizes asked under the lock, the file, the unlock after every failure, the
// refusal of other versions' files, the windows' refusal to close while busy,
// and that a backup, a wipe and a restore give the storefront its data back.
#include "tests/publishing/ui/ServerWindowFixture.h"

#include "publishing/server/ServerBackup.h"
#include "publishing/ui/server/UnitServerDB.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"

#include "Version.h"

#include "platform/ui/MessageService.h"
#include "tests/support/FindChild.h"
#include "tests/support/OnceSent.h"
#include "tests/support/ScriptedResponder.h"
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace publishing::server;
using testsupport::child;

namespace {

// The program's version text. It is written into every backup, and every BackupFile is read
// against it.
const QString kVersion = QString::fromLatin1(vb::kVersionText);

// One true flag for each entry of backupGroups(), which selects every group.
std::vector<bool> allGroups()
{
    return std::vector<bool>(backupGroups().size(), true);
}

class ServerBackupTest : public publishingtest::ServerWindowFixture
{
protected:
    // Wraps the fixture's request channel as the SendRequest that ServerBackup and BackupFile
    // take. The lambda captures this, so it must not outlive the test.
    core::channel::SendRequest send()
    {
        return [this](const core::channel::Request &r) { return requestChannel->send(r); };
    }

    // Rows 1..n of "client", a Cyrillic login and markup in the e-mail.
    void seedClients(int count)
    {
        // Each row is id, login and email. The email holds &, <, > and a double quote, so the XML
        // escaping is exercised.
        QJsonArray rows;
        for (int i = 1; i <= count; ++i)
            rows.append(QJsonArray{QString::number(i), u"Покупатель %1"_s.arg(i), u"a&b<%1>\"@x"_s.arg(i)});
        seed(u"client"_s, QJsonArray{u"id"_s, u"login"_s, u"email"_s}, rows);
    }
    // Posts {"tables": {table: {"columns": [...], "rows": [...]}}} to the StandIn server's
    // store/seed control. Any answer other than OK fails the test.
    void seed(const QString &table, const QJsonArray &columns, const QJsonArray &rows)
    {
        const QJsonObject body{
            {u"tables"_s, QJsonObject{{table, QJsonObject{{u"columns"_s, columns}, {u"rows"_s, rows}}}}}};
        ASSERT_EQ(standIn().control("POST", "store/seed", QJsonDocument(body).toJson()), "OK");
    }
    // The StandIn server's whole store as JSON, compared before a wipe and after a restore.
    QJsonObject tables()
    {
        return QJsonDocument::fromJson(standIn().control("GET", "store/tables")).object();
    }
    // The store/state flag. A missing "locked" key reads as false, per QJsonValue::toBool.
    bool locked()
    {
        return QJsonDocument::fromJson(standIn().control("GET", "store/state"))
            .object()
            .value(u"locked"_s)
            .toBool();
    }
    // Unlike the fixture's valuesOf, which keeps only the last match, this returns the values of
    // every request with the command, in send order.
    QStringList valuesOfAll(const QString &command)
    {
        QStringList values;
        for (const auto &request : standIn().requests()) {
            const auto *part = request.part("command");
            if (part && QString::fromLatin1(part->content) == command)
                values.append(QString::fromLatin1(request.part("values")->content));
        }
        return values;
    }
    // A backup file whose "Data.xml" holds these bytes.
    QString backupFile(const QByteArray &dataXml, const QString &entry = u"Data.xml"_s)
    {
        // The counter gives each call a new name, b1.zip, b2.zip and so on, so cases in one test
        // never overwrite each other's files.
        const QString path = dir.filePath(u"b%1.zip"_s.arg(++files));
        platform::Zip::Writer writer(path);
        writer.addData(entry, dataXml);
        writer.finish();
        return path;
    }

    // Holds every archive a test writes.
    QTemporaryDir dir;
    int files = 0;
};

// 2400 rows are counted first. By the time of the run there are 2500, and the run reads all 2500
// in 1125-row chunks, so the sizes taken under the lock are the ones that count.
TEST_F(ServerBackupTest, ReadsInChunksUpToTheCountAskedUnderTheLockAndWritesUtf8)
{
    seedClients(2400);
    ServerBackup backup(send(), chunkRows(u"0"_s)); // not a positive number: 1125
    TableSizes sizes;
    // askSizes fills sizes outside any lock. The run below asks again.
    ASSERT_TRUE(backup.askSizes(sizes));
    EXPECT_EQ(sizes.value(u"client"_s).rows, 2400);
    // Rows that arrive before the lock belong in the backup.
    seedClients(2500);
    standIn().reset();
    seedClients(2500);

    ASSERT_TRUE(backup.run(allGroups(), sizes, kVersion));
    // Each GET_TABLE_DATA value is table;*;start;count. The starts are 1, 1126 and 2251, and the
    // last count is 2500 - 2250 = 250, so the chunks stop at the row count.
    EXPECT_EQ(valuesOfAll(u"GET_TABLE_DATA"_s),
              (QStringList{u"client;*;1;1125"_s, u"client;*;1126;1125"_s, u"client;*;2251;250"_s}));
    const QStringList sent = commands();
    // The lock comes first, then the sizes are asked again under it, and the unlock is the last
    // command sent.
    EXPECT_EQ(sent.mid(0, 2), (QStringList{u"LOCK_SHOP"_s, u"GET_TABLES_INFO"_s}));
    EXPECT_EQ(sent.last(), u"UNLOCK_SHOP"_s);
    EXPECT_FALSE(locked());

    const QString zip = dir.filePath(u"out.zip"_s);
    backup.writeArchive(zip);
    const platform::Zip::Reader reader = platform::Zip::Reader::fromFile(zip);
    ASSERT_EQ(reader.entries().size(), 1);
    const QByteArray xml = reader.read(u"Data.xml"_s);
    // The archive's XML must begin with the UTF-8 declaration and the root element's Version
    // attribute set to kVersion.
    const QByteArray head =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KORVEXSHOP Version=\"") + kVersion.toUtf8();
    EXPECT_TRUE(xml.startsWith(head));
    EXPECT_TRUE(xml.contains(u"Покупатель 2500"_s.toUtf8())) << xml.right(300).toStdString();
    EXPECT_EQ(xml.count("<TABLE "), 1); // empty tables leave no element
    // One PART element per chunk read.
    EXPECT_EQ(xml.count("<PART "), 3);
}

// A backup taken, both tables overwritten, then a restore must bring back exactly the JSON state
// recorded before.
TEST_F(ServerBackupTest, BackupWipeAndRestoreGiveTheTablesBack)
{
    seedClients(2500);
    seed(u"partner"_s, QJsonArray{u"id"_s, u"login"_s}, QJsonArray{QJsonArray{u"7"_s, u"Партнер"_s}});
    const QJsonObject before = tables();

    ServerBackup backup(send(), 1125);
    TableSizes sizes;
    ASSERT_TRUE(backup.run(allGroups(), sizes, kVersion));
    const QString zip = dir.filePath(u"round.zip"_s);
    backup.writeArchive(zip);

    // Overwrites client with a single row and partner with none, so the comparison below proves
    // the restore did the work.
    seed(u"client"_s, QJsonArray{u"id"_s}, QJsonArray{QJsonArray{u"99999"_s}});
    seed(u"partner"_s, QJsonArray{u"id"_s}, QJsonArray{});
    ASSERT_NE(tables(), before);
    standIn().reset();

    const BackupFile file(zip, kVersion);
    // The file's third group count is the 2500 clients.
    EXPECT_EQ(file.groupRows()[2], 2500);
    QString lastError;
    // Forwards each request, keeping the log text of the last failing reply, so a failed restore
    // can say why.
    auto logged = [&](const core::channel::Request &r) {
        auto reply = send()(r);
        if (!reply.ok())
            lastError = reply.logText;
        return reply;
    };
    ASSERT_TRUE(file.restore(logged, allGroups(), kVersion)) << lastError.toStdString();
    // The PUT value has an extra empty field compared with GET, client;;*;1;1125 against
    // client;*;1;1125.
    EXPECT_EQ(valuesOfAll(u"PUT_TABLE_DATA"_s).first(), u"client;;*;1;1125"_s);
    EXPECT_EQ(commands().last(), u"UNLOCK_SHOP"_s);
    EXPECT_EQ(tables(), before);
}

// A pasted vertical tab comes from the storefront as "&#11;", which a strict
// XML reader refuses: the backup must still be restorable, and its parts go
// back as the storefront takes documents (Windows-1251, no declaration, a
// character outside the code page as a reference, the file typed as a document).
TEST_F(ServerBackupTest, ABackupWithAControlCharacterIsRestoredWholeAsWindows1251)
{
    seed(u"client"_s, QJsonArray{u"id"_s, u"login"_s},
         QJsonArray{QJsonArray{u"1"_s, u"Строка\u000Bвторая \u2713"_s}, QJsonArray{u"2"_s, u"Обычный"_s}});
    const QJsonObject before = tables();
    ServerBackup backup(send(), 1125);
    TableSizes sizes;
    ASSERT_TRUE(backup.run(allGroups(), sizes, kVersion));
    const QString zip = dir.filePath(u"control.zip"_s);
    // The control character must not make writing the archive throw.
    ASSERT_NO_THROW(backup.writeArchive(zip));

    seed(u"client"_s, QJsonArray{u"id"_s}, QJsonArray{});
    standIn().reset();
    const BackupFile file(zip, kVersion);
    ASSERT_TRUE(file.restore(send(), allGroups(), kVersion));
    EXPECT_EQ(tables(), before);
    int parts = 0;
    for (const auto &request : standIn().requests()) {
        const auto *command = request.part("command");
        if (!command || command->content != "PUT_TABLE_DATA")
            continue;
        ++parts;
        EXPECT_EQ(request.part("string_file")->contentType, QByteArray("application/msword"));
        ASSERT_TRUE(request.someData);
        EXPECT_TRUE(request.someData->startsWith("<KORVEXSHOP Version=\""))
            << request.someData->left(60).toStdString();
        // The vertical tab must go as &#11; and the check mark U+2713, which Windows-1251 lacks,
        // as &#10003;. The rest of the part is encoded in Windows-1251.
        EXPECT_TRUE(request.someData->contains(platform::Win1251::encode(u"Строка&#11;вторая &#10003;"_s)))
            << request.someData->toStdString();
    }
    // Two rows fit in one 1125-row chunk, so exactly one PUT_TABLE_DATA is expected.
    EXPECT_EQ(parts, 1);
}

// Three kinds of broken second chunk during a backup, then one refused part during a restore. Each
// time the shop must end unlocked, with UNLOCK_SHOP as the last command.
TEST_F(ServerBackupTest, EveryFailureAfterTheLockIsFollowedByUnlock)
{
    seedClients(2500);
    struct Case
    {
        const char *name;
        std::function<core::channel::Reply(const core::channel::Reply &)> second; // the 2nd GET_TABLE_DATA
    };
    const Case cases[] = {
        {"failed request",
         [](const core::channel::Reply &) {
             return core::channel::Reply{u"PhpError"_s, u"x"_s, {}, {}};
         }},
        {"unparsable reply",
         [](const core::channel::Reply &) {
             return core::channel::Reply{{}, u"<a"_s, "<a", {}};
         }},
        {"reply without PART",
         [](const core::channel::Reply &) {
             return core::channel::Reply{{}, {}, "<R><X/></R>", {}};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn().reset();
        seedClients(2500);
        int chunks = 0;
        auto sender = send();
        ServerBackup backup(
            [&](const core::channel::Request &r) {
                const core::channel::Reply reply = sender(r);
                // Because of the short circuit, chunks counts only GET_TABLE_DATA requests. Only
                // the second one's reply is replaced, and every other request, the lock and unlock
                // included, passes through untouched.
                return r.fields.command == u"GET_TABLE_DATA"_s && ++chunks == 2 ? c.second(reply) : reply;
            },
            1125);
        TableSizes sizes;
        bool complete = true;
        // A failure may come back as false or be thrown as platform::Failure. Both count as an
        // incomplete run.
        try {
            complete = backup.run(allGroups(), sizes, kVersion);
        } catch (const platform::Failure &) {
            complete = false;
        }
        EXPECT_FALSE(complete);
        EXPECT_EQ(commands().last(), u"UNLOCK_SHOP"_s);
        EXPECT_FALSE(locked());
        // An incomplete run leaves nothing to write, so writeArchive throws.
        EXPECT_THROW(backup.writeArchive(dir.filePath(u"none.zip"_s)), platform::Failure);
    }

    // A part the storefront refuses (a table it does not have) ends the restore.
    standIn().reset();
    // The file holds two tables with one part each, ss_visitor first. The ss_visitor part is
    // refused, so the client part is never sent and only lock, one PUT and unlock go out.
    const BackupFile file(
        backupFile("<KORVEXSHOP Version=\"5.4.0\"><TABLE name=\"ss_visitor\"><PART start=\"1\" "
                   "how=\"1\"><ROW id=\"1\"/></PART></TABLE><TABLE name=\"client\"><PART "
                   "start=\"1\" how=\"1\"><ROW id=\"1\"/></PART></TABLE></KORVEXSHOP>"),
        kVersion);
    EXPECT_FALSE(file.restore(send(), allGroups(), kVersion));
    EXPECT_EQ(commands(), (QStringList{u"LOCK_SHOP"_s, u"PUT_TABLE_DATA"_s, u"UNLOCK_SHOP"_s}));
    EXPECT_FALSE(locked());
}

// Each group's progress is told its rows done of its rows; a false answer
// stops the backup or the restore right there, and the shop is unlocked.
TEST_F(ServerBackupTest, AGroupsProgressCountsItsRowsAndAFalseAnswerStopsTheRunUnlocked)
{
    seedClients(2500);
    // The index of the client table's group in backupGroups().
    const int clients = groupOfTable(u"client"_s);
    ASSERT_GE(clients, 0);
    using Calls = std::vector<std::pair<qint64, qint64>>;
    // Records the client group's calls and answers false on call `stopAt` (0: never).
    auto listen = [&](Calls &calls, int stopAt) {
        // One slot per group, with only the client group's slot set, so only its calls are
        // recorded.
        GroupProgress progress(backupGroups().size());
        progress[std::size_t(clients)] = [&calls, stopAt](qint64 done, qint64 total) {
            calls.emplace_back(done, total);
            // Answers false when the call count reaches stopAt. With stopAt 0 that never happens,
            // because the count is at least 1 on the first call.
            return int(calls.size()) != stopAt;
        };
        return progress;
    };

    Calls whole;
    ServerBackup backup(send(), 1125);
    TableSizes sizes;
    ASSERT_TRUE(backup.run(allGroups(), sizes, kVersion, listen(whole, 0)));
    // After each 1125-row chunk of 2500 the done count grows by 1125 and ends at the total, giving
    // 1125, 2250 and 2500 of 2500.
    EXPECT_EQ(whole, (Calls{{1125, 2500}, {2250, 2500}, {2500, 2500}}));
    const QString zip = dir.filePath(u"progress.zip"_s);
    backup.writeArchive(zip);

    standIn().reset();
    seedClients(2500);
    Calls stopped;
    ServerBackup stoppedBackup(send(), 1125);
    // The false answer on the second call stops the run after two chunks, so no third
    // GET_TABLE_DATA is sent.
    EXPECT_FALSE(stoppedBackup.run(allGroups(), sizes, kVersion, listen(stopped, 2)));
    EXPECT_EQ(stopped.size(), 2u);
    EXPECT_EQ(valuesOfAll(u"GET_TABLE_DATA"_s).size(), 2);
    EXPECT_EQ(commands().last(), u"UNLOCK_SHOP"_s);
    EXPECT_FALSE(locked());
    // The stopped backup is incomplete, so there is no archive to write.
    EXPECT_THROW(stoppedBackup.writeArchive(dir.filePath(u"stopped.zip"_s)), platform::Failure);

    const BackupFile file(zip, kVersion);
    standIn().reset();
    Calls restored;
    ASSERT_TRUE(file.restore(send(), allGroups(), kVersion, listen(restored, 0)));
    // The restore reports the same steps as the backup, because the file's parts are the backup's
    // 1125-row chunks.
    EXPECT_EQ(restored, (Calls{{1125, 2500}, {2250, 2500}, {2500, 2500}}));

    standIn().reset();
    Calls restoreStopped;
    // The false answer on the first call stops the restore after one PUT, and the shop is still
    // unlocked.
    EXPECT_FALSE(file.restore(send(), allGroups(), kVersion, listen(restoreStopped, 1)));
    EXPECT_EQ(valuesOfAll(u"PUT_TABLE_DATA"_s).size(), 1);
    EXPECT_EQ(commands().last(), u"UNLOCK_SHOP"_s);
    EXPECT_FALSE(locked());
}

TEST_F(ServerBackupTest, FilesOfAnotherVersionOrDamagedAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
        // Chooses which exception the case expects, WrongVersion or BadBackup.
        bool wrongVersion;
    };
    const Case cases[] = {
        {"5.3.0", "<KORVEXSHOP Version=\"5.3.0\"><TABLE name=\"client\"><ROW id=\"1\"/></TABLE></KORVEXSHOP>",
         true},
        {"newer", "<KORVEXSHOP Version=\"99.0.0\"></KORVEXSHOP>", true},
        {"not XML", "<KORVEXSHOP Version=\"5.4.0\"><TABLE>", false},
        {"other root", "<SHOP Version=\"5.4.0\"/>", false},
        {"start not a number",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"x\" how=\"1\"/></TABLE></KORVEXSHOP>", false},
        {"how missing", "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\"/></TABLE></KORVEXSHOP>", false},
        {"tags crossed in a part",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" "
         "how=\"1\"><ROW></PART></ROW></TABLE></KORVEXSHOP>",
         false},
        {"unquoted attribute in a part",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" how=\"1\"><ROW "
         "id=1/></PART></TABLE></KORVEXSHOP>",
         false},
        {"other element in a table",
         "<KORVEXSHOP><TABLE name=\"client\"><ROW id=\"1\"/></TABLE></KORVEXSHOP>", false},
        // The parser would keep them as text; the storefront gets the part as
        // it stands and refuses it, half-way through the restore.
        {"undefined entity in a value",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" how=\"1\"><ROW "
         "login=\"a&foo;\"/></PART></TABLE>"
         "</KORVEXSHOP>",
         false},
        {"undefined entity in a text",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" how=\"1\"><ROW>&nbsp;</ROW></PART></TABLE>"
         "</KORVEXSHOP>",
         false},
        {"entity defined by a document type",
         "<!DOCTYPE KORVEXSHOP [<!ENTITY foo \"x\">]><KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" "
         "how=\"1\"><ROW login=\"&foo;\"/></PART></TABLE></KORVEXSHOP>",
         false},
        {"an ampersand alone",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" how=\"1\"><ROW login=\"a & "
         "b\"/></PART></TABLE>"
         "</KORVEXSHOP>",
         false},
        {"a numeric reference without its digits",
         "<KORVEXSHOP><TABLE name=\"client\"><PART start=\"1\" how=\"1\"><ROW login=\"&#x;\"/></PART></TABLE>"
         "</KORVEXSHOP>",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = backupFile(c.xml);
        if (c.wrongVersion)
            EXPECT_THROW(BackupFile(path, kVersion), WrongVersion);
        else
            EXPECT_THROW(BackupFile(path, kVersion), BadBackup);
    }
    // Checks the WrongVersion message against kOldFormatText for a file of an older version.
    try {
        BackupFile(backupFile(cases[0].xml), kVersion);
    } catch (const WrongVersion &e) {
        EXPECT_EQ(e.message(), kOldFormatText.toString());
    }
    // A valid XML body under an entry other than Data.xml is refused.
    EXPECT_THROW(BackupFile(backupFile("<KORVEXSHOP/>", u"Other.xml"_s), kVersion), BadBackup);
    const QString notZip = dir.filePath(u"plain.zip"_s);
    QFile plain(notZip);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not an archive");
    plain.close();
    // A file that is not an archive at all is refused the same way.
    EXPECT_THROW(BackupFile(notZip, kVersion), BadBackup);
    // None of the refused files caused a single request to the StandIn server.
    EXPECT_TRUE(standIn().requests().isEmpty());
}

// A file edited by hand: comments (one holding a tag and a reference nothing
// defines), a processing instruction, an element the restore does not know
// and a ">" in a value.
TEST_F(ServerBackupTest, AHandEditedFileSendsItsPartsAsTheyStand)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- by hand -->\n"
        "<KORVEXSHOP Version=\"5.4.0\">\n  <!-- <TABLE name=\"client\"> -->\n  <NOTE a=\"<\"/>"
        "<NOTE><TABLE name=\"subscriber\"/></NOTE>\n  <TABLE name=\"client\">\n    <?note?>"
        "<PART start=\"1\" how=\"2\"><ROW id=\"1\" login=\"a&gt;b > c\"/><!-- </PART> &foo; -->"
        "<ROW id=\"2\" login=\"&#1078;&#x436;&amp;&lt;&quot;&apos;\"/></PART>\n  </TABLE>\n"
        "</KORVEXSHOP>\n";
    // The raw < inside the NOTE attribute makes the whole file unreadable, so nothing from it is
    // restored.
    EXPECT_THROW(BackupFile(backupFile(xml), kVersion), BadBackup) << "a \"<\" in a value is no XML";
    QByteArray fixed = xml;
    fixed.replace("<NOTE a=\"<\"/>", "<NOTE a=\"&lt;\"/>");
    // With that < escaped, the comments, the processing instruction and the unknown NOTE elements
    // are all accepted.
    const BackupFile file(backupFile(fixed), kVersion);
    // Neither the TABLE inside the comment nor the TABLE nested in NOTE counts. Only the real
    // client table does.
    ASSERT_EQ(file.tables().size(), 1u);
    // The row count comes from the part's how="2".
    EXPECT_EQ(file.tables()[0].rows, 2);
    ASSERT_TRUE(file.restore(send(), allGroups(), kVersion));
    QList<QByteArray> parts;
    for (const auto &request : standIn().requests()) {
        const auto *command = request.part("command");
        if (command && command->content == "PUT_TABLE_DATA" && request.someData)
            parts.append(*request.someData);
    }
    ASSERT_EQ(parts.size(), 1);
    // The comment inside the part, unknown reference and all, is sent as it stands in the file.
    EXPECT_TRUE(parts[0].contains("<!-- </PART> &foo; -->")) << "the part goes as the file holds it";
    const QJsonArray rows = tables().value(u"client"_s).toObject().value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 2);
    // The storefront decodes &gt; to >, and the bare > in the value passes unchanged.
    EXPECT_TRUE(rows[0].toArray().contains(u"a>b > c"_s));
    // XML's own references and numeric ones are what the storefront reads.
    EXPECT_TRUE(rows[1].toArray().contains(u"жж&<\"'"_s));
}

// Bytes with no declaration that are not valid UTF-8 are read as Windows-1251, so the Cyrillic
// login arrives intact.
TEST_F(ServerBackupTest, AFileWithoutDeclarationThatIsNoUtf8IsReadAsWindows1251)
{
    const QByteArray xml = platform::Win1251::encode(
        u"<KORVEXSHOP Version=\"5.4.0\"><TABLE name=\"client\"><PART start=\"1\" how=\"1\">"
        "<ROW id=\"5\" login=\"Иванов\"/></PART></TABLE></KORVEXSHOP>"_s);
    const BackupFile file(backupFile(xml), kVersion);
    ASSERT_TRUE(file.restore(send(), allGroups(), kVersion));
    const QJsonArray rows = tables().value(u"client"_s).toObject().value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].toArray().contains(u"Иванов"_s));
}

TEST_F(ServerBackupTest, TheWindowsRefuseToCloseWhileBusy)
{
    seedClients(10);
    // Tells the StandIn server to hold the answer to GET_TABLES_INFO by 600 ms from its first
    // call, so the window stays busy long enough to be tried. An empty answer means the hold was
    // not set.
    ASSERT_FALSE(
        standIn()
            .control("POST", "store/hold", R"([{"command":"GET_TABLES_INFO","from_call":1,"delay_ms":600}])")
            .isEmpty());
    publishing::TFServerDBBackUp window(nullptr, services(menu.get()));
    // Checked from inside the size request's wait, which runs the events: as
    // soon as the request has gone out, its answer held back by the stand-in.
    bool stayed = false;
    testsupport::onceSent(*requestChannel, &window, [&] {
        // Both Esc and a direct reject are tried while the size request is in flight. Neither may
        // close the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        window.reject();
        stayed = window.busy() && window.isVisible();
    });
    window.show();
    // Waits up to 5 seconds for the held size answer to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.sizesKnown(); }, 5000));
    EXPECT_TRUE(stayed);
    // The label's first word is the client count, 10.
    EXPECT_EQ(child<QLabel>(&window, "LBuyer")->text().section(u' ', 0, 0), u"10"_s);
    // Once the sizes are known the window is idle, and Esc closes it.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    // The restore: its file read, a run under way refuses Esc, then reports.
    standIn().control("POST", "store/hold", "[]");
    // Chunks of 4 split the 10 clients into 4, 4 and 2 rows, which gives the three parts counted
    // at the end.
    ServerBackup backup(send(), 4);
    TableSizes sizes;
    ASSERT_TRUE(backup.run(allGroups(), sizes, kVersion));
    const QString zip = dir.filePath(u"w.zip"_s);
    backup.writeArchive(zip);
    ASSERT_FALSE(
        standIn()
            .control("POST", "store/hold", R"([{"command":"PUT_TABLE_DATA","from_call":1,"delay_ms":300}])")
            .isEmpty());
    // The next file dialog answers with this archive, which the restore window asks for by itself.
    responder().queueFileName(zip);
    publishing::TFServerDBRestore restore(nullptr, services(menu.get()));
    restore.show();
    // BStart becomes enabled once the file has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(&restore, "BStart")->isEnabled(); }, 5000));
    EXPECT_EQ(child<QLabel>(&restore, "LBuyer")->text(), u"10 позиций"_s);
    EXPECT_FALSE(child<QCheckBox>(&restore, "CBOrder")->isEnabled());
    // The responder answers the next question with Yes.
    responder().expectAnswer(platform::Answer::Yes);
    bool refused = false;
    testsupport::onceSent(*requestChannel, &restore, [&] {
        QTest::keyClick(&restore, Qt::Key_Escape);
        refused = restore.busy() && restore.isVisible();
    });
    // The click's handler returns only after the restore has ended, so the checks below see the
    // finished run.
    restore.BStartClick();
    EXPECT_TRUE(refused);
    // A finished restore reports its message and leaves the window open.
    EXPECT_TRUE(restore.isVisible());
    EXPECT_EQ(responder().messages().last().text, u"Резервное восстановление завершено!"_s);
    EXPECT_EQ(valuesOfAll(u"PUT_TABLE_DATA"_s).size(), 3); // 4 + 4 + 2 rows
}

} // namespace

namespace {

// A file dialog that takes the keyboard from the window, as a real one does,
// and is then cancelled.
class KeyboardTakingResponder : public testsupport::ScriptedResponder
{
public:
    // Must be set before the first fileDialog call, which shows it.
    QWidget *dialog = nullptr;
    // Shows and activates the other widget and lets the events run, taking activation from the
    // window. It then hides the widget and falls back to the scripted answers, where no file name
    // is queued.
    QStringList fileDialog(const platform::FileDialogRequest &request) override
    {
        dialog->show();
        dialog->activateWindow();
        QCoreApplication::processEvents();
        dialog->hide();
        return ScriptedResponder::fileDialog(request);
    }
};

TEST_F(ServerBackupTest, AfterACancelledFileChoiceTheRestoreWindowHasTheKeyboardAgain)
{
    QWidget dialog;
    KeyboardTakingResponder taking;
    taking.dialog = &dialog;
    // Swaps the global responder. The guard puts the shared one back on every exit from the test,
    // failures included.
    platform::Messages::setResponder(&taking);
    const auto back = qScopeGuard([] { platform::Messages::setResponder(&testsupport::responder()); });
    publishing::TFServerDBRestore window(nullptr, services(menu.get()));
    window.show();
    window.activateWindow();
    // The window asks for a file by itself once shown. No click is needed for the dialog count to
    // reach 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taking.fileDialogs().size() == 1; }, 5000));
    QCoreApplication::processEvents();
    // Activation has to come back to the restore window after the other widget hides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 2000));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The keyboard focus must be inside the restore window, not left on the widget that took it.
    EXPECT_EQ(focused->window(), &window);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Esc closes the window";
}

} // namespace

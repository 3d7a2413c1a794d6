// The upload against the stand-in storefront: after every run the storefront
// holds what the shop holds, also when a run was killed half-way.
#include "tests/publishing/upload/PlanFixture.h"

#include "core/shopdb/ShopDatabase.h"
#include "publishing/upload/Snapshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using dbtest::exec;

namespace {

class UploadRoundTrip : public uploadtest::PlanTest
{
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        exec(m_db, u"DELETE FROM discount_order"_s);
        exec(m_db, u"INSERT INTO discount_order VALUES (1, ?, NULL, 12.50, 100.00), (2, 'B', 'x', 0, 3.25)"_s,
             {u"Ёлка €5 ✓"_s});
        exec(m_db, u"INSERT INTO voting VALUES (1, ?, 0, 0, 0, 0, NULL, '', '2026-01-05', NULL)"_s, {u"Опрос"_s});
        writeFile(u"a.jpg"_s, "aaaa", 1700000000);
        writeFile(u"b.htm"_s, "<p>b</p>", 1700000000);
    }

    // Many rows, so that a small DoRecord gives several packets.
    void addDiscounts(int from, int count)
    {
        exec(m_db, u"WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO discount_order SELECT i, 'Скидка ' || i, NULL, i * 10.5, 5 FROM n"_s,
             {from, from + count - 1});
    }

    int calls(const char *command)
    {
        const QJsonObject state = QJsonDocument::fromJson(standIn().control("GET", "store/state")).object();
        return state.value(u"calls"_s).toObject().value(QString::fromLatin1(command)).toInt();
    }

    void hold(const char *command, int fromCall)
    {
        standIn().control("POST", "store/hold",
                          u"[{\"command\":\"%1\",\"from_call\":%2,\"delay_ms\":60000}]"_s
                              .arg(QString::fromLatin1(command))
                              .arg(fromCall)
                              .toUtf8());
    }

    // Runs the upload in a child process and kills it (SIGKILL) once the
    // storefront has carried out the command's n-th request, whose reply it holds.
    void killUploadAfter(const char *command, int call, LoadType loadType)
    {
        hold(command, call);
        detachSnapshots(m_db);
        m_db.close();
        m_db = QSqlDatabase();
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + u"/upload_runner"_s,
                    {m_shop, standIn().baseUrl(), u"secret"_s, QString::number(int(loadType)), u"100"_s});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (calls(command) < call && clock.elapsed() < 60000 && child.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
        ASSERT_GE(calls(command), call);
        child.kill();
        child.waitForFinished();
        standIn().control("POST", "store/hold", "[]");
        m_db = open(m_shop);
    }
};

TEST_F(UploadRoundTrip, StorefrontFollowsTheShopAcrossRuns)
{
    uploadtest::RunResult first = run(LoadType::Full);
    ASSERT_FALSE(first.aborted) << first.messages.join(u'\n').toStdString();
    EXPECT_EQ(first.loadTypeAfter, LoadType::Update);
    EXPECT_EQ(tableDifferences(), "");
    EXPECT_EQ(fileDifferences(), "");

    // Rows changed, added and deleted, a key changed, files changed, added and deleted.
    exec(m_db, u"UPDATE discount_order SET name = 'Б ✓', proc = 7.5 WHERE id = 1"_s);
    exec(m_db, u"UPDATE discount_order SET id = 9 WHERE id = 2"_s);
    exec(m_db, u"DELETE FROM voting"_s);
    addDiscounts(100, 250);
    writeFile(u"a.jpg"_s, "changed", 1700000600);
    QFile::remove(QDir(m_shop).filePath(u"Files/b.htm"_s));
    writeFile(u"c.png"_s, QByteArray(70 * 1024, 'c'), 1700000000);

    const int packetsBefore = QJsonDocument::fromJson(standIn().control("GET", "store/state"))
                                  .object().value(u"packets"_s).toInt();
    uploadtest::RunResult second = run(LoadType::Update, 100, 50);
    ASSERT_FALSE(second.aborted) << second.messages.join(u'\n').toStdString();
    EXPECT_EQ(tableDifferences(), "");
    EXPECT_EQ(fileDifferences(), "");
    // Only the differences went: 254 row instructions and the shop settings
    // touched by the run, in packets of 101.
    const int packets = QJsonDocument::fromJson(standIn().control("GET", "store/state"))
                            .object().value(u"packets"_s).toInt() - packetsBefore;
    EXPECT_EQ(packets, 3);

    // Nothing changed: no packet, the lock still taken and given back.
    uploadtest::RunResult third = run(LoadType::Update);
    ASSERT_FALSE(third.aborted);
    EXPECT_EQ(tableDifferences(), "");
    const QJsonObject state = QJsonDocument::fromJson(standIn().control("GET", "store/state")).object();
    EXPECT_FALSE(state.value(u"locked"_s).toBool());
    EXPECT_EQ(calls("UNLOCK_SHOP"), 3);
}

TEST_F(UploadRoundTrip, KilledDuringThePacketsTheNextRunReloads)
{
    addDiscounts(100, 400);
    // Packet 2 carried out, its reply never seen by the client.
    killUploadAfter("DO_INSTRUCTIONS", 2, LoadType::Full);
    EXPECT_FALSE(QDir(m_shop + u"/Temp"_s).entryList({u"Data*"_s}, QDir::Files).isEmpty());

    uploadtest::RunResult next = run(LoadType::Update);
    ASSERT_FALSE(next.aborted) << next.messages.join(u'\n').toStdString();
    EXPECT_TRUE(next.messages.contains(u"warning: "_s + interruptedText()));
    EXPECT_EQ(tableDifferences(), "");
    EXPECT_EQ(fileDifferences(), "");
}

TEST_F(UploadRoundTrip, KilledAfterTheLastAcknowledgedPacketNoDuplicates)
{
    ASSERT_FALSE(run(LoadType::Full).aborted);
    addDiscounts(100, 300);
    exec(m_db, u"UPDATE discount_order SET id = 50 WHERE id = 2"_s);
    // Every packet acknowledged; the run dies waiting for "UNLOCK_SHOP".
    killUploadAfter("UNLOCK_SHOP", 2, LoadType::Update);
    EXPECT_TRUE(QDir(m_shop + u"/Temp"_s).entryList({u"Data*"_s}, QDir::Files).isEmpty());

    uploadtest::RunResult next = run(LoadType::Update);
    ASSERT_FALSE(next.aborted) << next.messages.join(u'\n').toStdString();
    EXPECT_FALSE(next.channelErrors.join(u'\n').contains(u"Duplicate entry"_s)) << next.channelErrors.join(u'\n').toStdString();
    EXPECT_FALSE(next.messages.contains(u"warning: "_s + duplicateText()));
    EXPECT_EQ(tableDifferences(), "");
}

} // namespace

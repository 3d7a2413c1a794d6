// What one request may cost the demonstration storefront. Every other request
// waits while one is served, so a terminal statement or an upload's archive
// that runs for seconds or takes a gigabyte holds up every program talking to
// it: each is ended or refused at its bound, without that memory, and the next
// request is answered. Each case shows one bound and nothing else can end it
// first; how soon the time limit ends a statement is told by how often the
// statement looked at its clock, which no machine's speed changes.
#include "core/channel/RequestChannel.h"
#include "core/sql/Sql.h"
#include "platform/Zip.h"
#include "tests/storefront/demo/DemoFixture.h"
#include "tests/storefront/demo/PeakMemory.h"
#include "tests/support/Sanitizers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using demotest::DemoStorefront;
using demotest::PeakMemory;
using demotest::request;

// A terminal limit far above what any statement here takes on any machine
// (the largest reply, 16 MB, is built in well under a second), so that each
// case ends at the bound it shows and at nothing else.
class DemoStorefrontTerminal : public DemoStorefront
{
protected:
    static constexpr int kLongLimitMs = 120 * 1000;
    DemoStorefrontTerminal() { terminalTimeLimitMs = kLongLimitMs; }

    core::channel::Reply terminal(const QString &statement)
    {
        auto &via = channel(core::channel::ChannelPolicy::vendbase());
        // Past the terminal's limit, so that the stand-in's own answer comes
        // first; a guard against a hang, far from any answer's time.
        via.setReadTimeout(std::chrono::milliseconds(terminalTimeLimitMs) + std::chrono::minutes(1));
        return via.send(request(u"/admin/terminal.php"_s, statement));
    }

    // The next statement is answered, and from the store as it was.
    void expectTheNextIsAnswered(const QString &currenciesBefore, const char *what)
    {
        const core::channel::Reply next = terminal(u"SELECT COUNT(*) AS n FROM currency"_s);
        EXPECT_TRUE(next.ok()) << what << ": " << next.answer.toStdString();
        EXPECT_TRUE(next.answerBytes.contains(QByteArray("<ROW n=\"" + currenciesBefore.toLatin1() + "\"/>")))
            << what << ": " << next.answerBytes.toStdString();
    }

    // The currencies the store holds; the tests' store is in memory, where the terminal counts them.
    QString currencies()
    {
        if (keptStore)
            return dbtest::scalar(store, u"SELECT COUNT(*) FROM currency"_s).toString();
        static const QRegularExpression row(u"<ROW n=\"(\\d+)\"/>"_s);
        const core::channel::Reply counted = terminal(u"SELECT COUNT(*) AS n FROM currency"_s);
        return row.match(QString::fromUtf8(counted.answerBytes)).captured(1);
    }
};

// The cases that bound the stand-in's peak of memory, where it can be read.
class DemoStorefrontBounds : public DemoStorefrontTerminal
{
protected:
    void SetUp() override
    {
        DemoStorefrontTerminal::SetUp();
        if (testsupport::kAddressSanitized)
            GTEST_SKIP() << testsupport::kInflatedMemory;
        memory = std::make_unique<PeakMemory>(standIn->processId());
        if (!memory->available())
            GTEST_SKIP() << "no peak memory count in /proc";
    }

    // One request, with the stand-in's peak memory and the boxes shown
    // counted from its sending.
    core::channel::Reply measured(const std::function<core::channel::Reply()> &send)
    {
        errors.clear();
        memory->start();
        return send();
    }

    std::unique_ptr<PeakMemory> memory;
};

// Rows 1, 2, ... up to `last` (without end when empty), for the statements below.
QString counting(const QString &last = {})
{
    return u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"_s +
           (last.isEmpty() ? QString() : u" WHERE x < "_s + last) + u") "_s;
}

// `depth` times upper(lower(...)) around `value`: that many engine steps of the value's length.
QString folded(QString value, int depth)
{
    for (int i = 0; i < depth; ++i)
        value = u"upper(lower(%1))"_s.arg(value);
    return value;
}

TEST_F(DemoStorefrontBounds, TerminalValuesPastTheirBoundAreRefusedWithoutTheirMemory)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case cases[] = {
        {u"SELECT length(%1) AS n"_s.arg(folded(u"hex(zeroblob(50000000))"_s, 2)),
         "a hundred megabytes made and folded in a few steps"},
        {counting(u"100"_s) + u"SELECT length(group_concat(hex(zeroblob(100000 + x)))) AS n FROM c"_s,
         "a value grown row by row past a few megabytes"},
    };
    for (const Case &c : cases) {
        const core::channel::Reply reply = measured([&] { return terminal(c.statement); });
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(errors, QStringList{u"Ошибка в SQL-запросе: string or blob too big"_s}) << c.what;
        EXPECT_LT(memory->riseMb(), 128) << c.what;
        expectTheNextIsAnswered(before, c.what);
    }
}

TEST_F(DemoStorefrontBounds, ATerminalResultTooLargeForOneReplyIsRefusedAndNothingOfItIsKept)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case cases[] = {
        {counting(u"300"_s) + u"SELECT x, hex(zeroblob(1000000 + x)) AS v FROM c"_s,
         "three hundred rows of 2 MB"},
        {u"SELECT hex(zeroblob(1900000)) AS a, hex(zeroblob(1900001)) AS b, hex(zeroblob(1900002)) AS c, "
         "hex(zeroblob(1900003)) AS d, hex(zeroblob(1900004)) AS e, hex(zeroblob(1900005)) AS f"_s,
         "one row of six columns of 4 MB"},
        {counting(u"12"_s) +
             u"INSERT INTO currency (id, name) SELECT 1000000 + x, hex(zeroblob(1000000 + x)) "
             "FROM c RETURNING name"_s,
         "rows written and returned"},
    };
    for (const Case &c : cases) {
        const core::channel::Reply reply = measured([&] { return terminal(c.statement); });
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(errors,
                  QStringList{u"Ошибка в SQL-запросе: Result too large: its rows come to more than 16 MB, "
                              "the most one reply carries; the statement was ended and nothing of it "
                              "was kept"_s})
            << c.what << ": " << errors.join(u'\n').toStdString();
        EXPECT_LT(memory->riseMb(), 128) << c.what;
        expectTheNextIsAnswered(before, c.what);
        EXPECT_EQ(currencies(), before) << c.what;
    }
}

// Tens of megabytes are written to the log by each case; the store keeps none
// of them. A transaction begun by one statement ends with its request, so the
// statements after it are written, and taken back, each on its own.
TEST_F(DemoStorefrontTerminal, ATerminalStatementThatWroteLeavesNoWriteAheadLogBehind)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    const QString log = folder.filePath(u"store/store.db-wal"_s);
    const QString written = counting(u"200"_s) + u"INSERT INTO currency (id, name) SELECT 1000000 + x, "
                                                 "hex(zeroblob(100000 + x)) FROM c"_s;
    const QString taken = u"DELETE FROM currency WHERE id > 1000000"_s;
    struct Case
    {
        QStringList statements; // sent one by one
        QString failure;        // what the one statement fails with; none: each is answered
        const char *what;
    };
    const Case cases[] = {
        {{written + u" UNION ALL SELECT 1000001, 'again'"_s},
         u"UNIQUE constraint failed: currency.id"_s,
         "rows written, then a key written twice"},
        {{written, taken}, {}, "rows written and taken back"},
        {{u"BEGIN"_s, written, taken, u"ROLLBACK"_s}, {}, "the same after a transaction's begin, before its end"},
    };
    for (const Case &c : cases) {
        for (const QString &statement : c.statements) {
            errors.clear();
            const core::channel::Reply reply = terminal(statement);
            if (c.failure.isEmpty()) {
                EXPECT_EQ(reply.answer, u"QUERY_EXECUTE"_s)
                    << c.what << ": " << errors.join(u'\n').toStdString();
            } else {
                EXPECT_EQ(reply.errorCode, core::channel::kSqlError)
                    << c.what << ": " << reply.answer.toStdString();
                EXPECT_TRUE(errors.join(u'\n').contains(c.failure))
                    << c.what << ": " << errors.join(u'\n').toStdString();
            }
        }
        EXPECT_EQ(currencies(), before) << c.what;
        EXPECT_LT(QFileInfo(log).size(), 1024 * 1024) << c.what;
    }
}

// The tests' stand-in with a short terminal limit, which ends every statement
// below: none ends by itself. Its control interface tells how the last
// statement looked at its clock.
class TerminalTimeLimit : public DemoStorefrontBounds
{
protected:
    static constexpr int kLimitMs = 300;
    TerminalTimeLimit()
    {
        terminalTimeLimitMs = kLimitMs;
        keptStore = false;
    }

    struct ClockUse
    {
        int looks = 0;
        int steps = 0; // the engine's
    };
    ClockUse lastStatementsClockUse() const
    {
        const QJsonObject calls = QJsonDocument::fromJson(standIn->control("GET", "store/state"))
                                      .object()
                                      .value(u"calls"_s)
                                      .toObject();
        return {calls.value(u"TERMINAL clock looks"_s).toInt(),
                calls.value(u"TERMINAL engine steps"_s).toInt()};
    }
};

// A statement ends at the first look at the clock past its limit. No step of
// the engine works on more than a few megabytes (the values' bound), so one
// look every hundred steps or so ends it within a fraction of a second of its
// limit on any machine; one every thousand let a statement of long steps run
// past a second. The steps between two looks are counted, not timed.
TEST_F(TerminalTimeLimit, AStatementPastTheLimitIsEndedKeepsNothingAndLooksAtTheClockEveryFewSteps)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    constexpr int kMostStepsPerLook = 200;
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case cases[] = {
        {counting(u"1e12"_s) + u"SELECT COUNT(*) AS n FROM c"_s, "a count to a trillion, one row at its end"},
        // Each row takes megabytes of work, so its rows never come near the size bound.
        {counting() +
             u"SELECT x, length(%1) AS n FROM c"_s.arg(folded(u"hex(zeroblob(1000000 + x % 2))"_s, 1)),
         "rows without end"},
        {counting() + u"SELECT COUNT(*) AS n FROM c WHERE length(%1) > x"_s.arg(
                          folded(u"hex(zeroblob(2000000 + x % 2))"_s, 8)),
         "rows without end, each of long steps"},
        {counting() + u"INSERT INTO currency (id, name) SELECT 1000000 + x, 'copy' FROM c"_s,
         "rows written without end"},
    };
    for (const Case &c : cases) {
        const core::channel::Reply reply = measured([&] { return terminal(c.statement); });
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(errors,
                  QStringList{u"Ошибка в SQL-запросе: Statement interrupted: it ran longer than the "
                              "time limit of %1 ms and was ended; nothing of it was kept"_s.arg(kLimitMs)})
            << c.what;
        EXPECT_LT(memory->riseMb(), 128) << c.what;
        const ClockUse clock = lastStatementsClockUse();
        EXPECT_GT(clock.looks, 0) << c.what;
        EXPECT_LE(clock.steps, kMostStepsPerLook * clock.looks)
            << c.what << ": " << clock.steps << " steps, " << clock.looks << " looks at the clock";
        expectTheNextIsAnswered(before, c.what);
    }
}

// A packet of a few hundred kilobytes that unpacks past the bound the
// programs put on what they unpack (its stated size says so).
QByteArray zipBomb()
{
    platform::Zip::Writer writer;
    writer.addData(u"Data.xml"_s, QByteArray(core::channel::kMaxReplyBytes + 1024 * 1024, '\0'));
    return writer.finish();
}

TEST_F(DemoStorefrontBounds, AnUploadArchiveThatUnpacksPastTheBoundIsRefusedBeforeItIsUnpacked)
{
    const QByteArray bomb = zipBomb();
    ASSERT_LT(bomb.size(), 1024 * 1024);
    auto &via = channel(core::channel::ChannelPolicy::vendbase());
    const QStringList siteBefore = QDir(folder.filePath(u"store/site"_s)).entryList(QDir::Files);
    struct Case
    {
        QString command;
        const char *answer;
    };
    const Case cases[] = {
        {u"DO_INSTRUCTIONS"_s, "the packet unpacks to more than 128 MB"},
        {u"UNPACK_FILES"_s, "the package unpacks to more than 128 MB"},
    };
    for (const Case &c : cases) {
        core::channel::Request sent = request(u"/admin/update.php"_s, c.command);
        sent.fields.dataFile = u"Data0000001.zip"_s;
        sent.fields.dataFileType = u"application/msword"_s;
        sent.fields.dataBytes = bomb;
        const core::channel::Reply reply = measured([&] { return via.send(sent); });
        EXPECT_EQ(reply.errorCode, core::channel::kPhpError) << reply.answer.toStdString();
        EXPECT_TRUE(reply.answer.contains(QLatin1String(c.answer))) << reply.answer.toStdString();
        // Unpacked, it would hold more than 128 MB.
        EXPECT_LT(memory->riseMb(), 32) << c.answer;
    }
    EXPECT_EQ(QDir(folder.filePath(u"store/site"_s)).entryList(QDir::Files), siteBefore);
    EXPECT_TRUE(terminal(u"SELECT COUNT(*) AS n FROM currency"_s).ok());
}

} // namespace

// What one request may cost the demonstration storefront. Every other request
// waits while one is served, so a terminal statement or an upload's archive
// that runs for seconds or takes a gigabyte holds up every program talking to
// it: each is ended or refused at its bound, quickly and without that memory,
// and the next request is answered.
#include "core/channel/RequestChannel.h"
#include "core/sql/Sql.h"
#include "platform/Zip.h"
#include "tests/storefront/demo/DemoFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using demotest::DemoStorefront;
using demotest::request;

// The stand-in's peak memory since start(), from /proc: the peak is set back
// to what the process holds at start() and read again by rise().
class PeakMemory
{
public:
    explicit PeakMemory(qint64 pid) : m_proc(u"/proc/%1/"_s.arg(pid)) {}

    bool available() const { return peakKb() >= 0 && QFile::exists(m_proc + u"clear_refs"_s); }
    void start()
    {
        QFile clear(m_proc + u"clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            clear.write("5");
        clear.close();
        m_start = peakKb();
    }
    // Megabytes the peak grew by since start().
    qint64 riseMb() const { return (peakKb() - m_start) / 1024; }

private:
    qint64 peakKb() const
    {
        QFile status(m_proc + u"status"_s);
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    QString m_proc;
    qint64 m_start = 0;
};

// A terminal limit short enough that a statement ended at it costs the test
// a fraction of a second.
class DemoStorefrontBounds : public DemoStorefront
{
protected:
    static constexpr int kLimitMs = 300;
    DemoStorefrontBounds() { terminalTimeLimitMs = kLimitMs; }

    void SetUp() override
    {
        DemoStorefront::SetUp();
        memory = std::make_unique<PeakMemory>(standIn->processId());
        if (!memory->available())
            GTEST_SKIP() << "no peak memory count in /proc";
    }

    core::channel::Reply terminal(const QString &statement)
    {
        auto &via = channel(core::channel::ChannelPolicy::vendbase());
        // A statement left running would otherwise hold the test for the channel's five minutes.
        via.setReadTimeout(std::chrono::seconds(60));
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

    // One request, timed from its sending to its reply, with the stand-in's
    // peak memory and the boxes shown counted from there.
    struct Measured
    {
        core::channel::Reply reply;
        qint64 tookMs = 0;
    };
    Measured measured(const std::function<core::channel::Reply()> &send)
    {
        errors.clear();
        memory->start();
        QElapsedTimer clock;
        clock.start();
        Measured result{send(), 0};
        result.tookMs = clock.elapsed();
        return result;
    }

    QString currencies() const
    {
        return dbtest::scalar(store, u"SELECT COUNT(*) FROM currency"_s).toString();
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

TEST_F(DemoStorefrontBounds, TerminalStatementsOfLongStepsEndWithinTheLimitAndHugeValuesAreRefused)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    const QString tooBig = u"Ошибка в SQL-запросе: string or blob too big"_s;
    const QString interrupted = u"Ошибка в SQL-запросе: Statement interrupted: it ran longer than the "
                                "time limit of %1 ms and was ended; nothing of it was kept"_s.arg(kLimitMs);
    struct Case
    {
        QString statement;
        QString error;
        const char *what;
    };
    const Case cases[] = {
        {u"SELECT length(%1) AS n"_s.arg(folded(u"hex(zeroblob(50000000))"_s, 2)), tooBig,
         "a hundred megabytes made and folded in a few steps"},
        {counting(u"100"_s) + u"SELECT length(group_concat(hex(zeroblob(100000 + x)))) AS n FROM c"_s, tooBig,
         "a value grown row by row past a few megabytes"},
        // Each row steps through megabytes many times; the limit still ends it
        // within a few rows of its time.
        {counting() + u"SELECT COUNT(*) AS n FROM c WHERE length(%1) > x"_s.arg(
                          folded(u"hex(zeroblob(2000000 + x % 2))"_s, 8)),
         interrupted, "rows without end, each of long steps"},
    };
    for (const Case &c : cases) {
        const auto [reply, took] = measured([&] { return terminal(c.statement); });
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(errors, QStringList{c.error}) << c.what;
        // Room for a busy machine: checked at every thousandth step, as
        // before, the same statement runs past a second.
        EXPECT_LT(took, kLimitMs + 600) << c.what;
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
        const auto [reply, took] = measured([&] { return terminal(c.statement); });
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(errors,
                  QStringList{u"Ошибка в SQL-запросе: Result too large: its rows come to more than 16 MB, "
                              "the most one reply carries; the statement was ended and nothing of it "
                              "was kept"_s})
            << c.what << ": " << errors.join(u'\n').toStdString();
        EXPECT_LT(took, 3000) << c.what;
        EXPECT_LT(memory->riseMb(), 128) << c.what;
        expectTheNextIsAnswered(before, c.what);
        EXPECT_EQ(currencies(), before) << c.what;
    }
}

TEST_F(DemoStorefrontBounds, AnUndoneTerminalStatementLeavesNoWriteAheadLogBehind)
{
    const QString before = currencies();
    ASSERT_FALSE(before.isEmpty());
    const QFileInfo log(folder.filePath(u"store/store.db-wal"_s));
    struct Case
    {
        QString statement;
        const char *what;
    };
    const Case cases[] = {
        {counting() +
             u"INSERT INTO currency (id, name) SELECT 1000000 + x, hex(zeroblob(100000 + x)) FROM c"_s,
         "rows written without end, ended at the limit"},
        {counting(u"200"_s) +
             u"INSERT INTO currency (id, name) SELECT 1000000 + x, hex(zeroblob(100000 + x)) "
             "FROM c UNION ALL SELECT 1000001, 'again'"_s,
         "rows written, then a key written twice"},
    };
    for (const Case &c : cases) {
        const core::channel::Reply reply = terminal(c.statement);
        EXPECT_EQ(reply.errorCode, core::channel::kSqlError) << c.what << ": " << reply.answer.toStdString();
        EXPECT_EQ(currencies(), before) << c.what;
        // Tens of megabytes were written to the log before they were undone.
        EXPECT_LT(QFileInfo(log.filePath()).size(), 1024 * 1024) << c.what;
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
        const auto [reply, took] = measured([&] { return via.send(sent); });
        EXPECT_EQ(reply.errorCode, core::channel::kPhpError) << reply.answer.toStdString();
        EXPECT_TRUE(reply.answer.contains(QLatin1String(c.answer))) << reply.answer.toStdString();
        EXPECT_LT(took, 1000) << c.answer;
        EXPECT_LT(memory->riseMb(), 32) << c.answer;
    }
    EXPECT_EQ(QDir(folder.filePath(u"store/site"_s)).entryList(QDir::Files), siteBefore);
    EXPECT_TRUE(terminal(u"SELECT COUNT(*) AS n FROM currency"_s).ok());
}

} // namespace

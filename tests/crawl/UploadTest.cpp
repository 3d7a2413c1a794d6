// The update run against the stand-in storefront: parts, currency rows, two
// tries, aborts and the file-time test.
#include "crawl/upload/PriceUpload.h"

#include "platform/Win1251.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixture in which every test of the suite shares one storefront server object. Each test gets a
// fresh directory and profile, hooks that send every request through one channel, and a log list
// that collects each line the run writes.
class UploadTest : public ::testing::Test
{
protected:
    // The server is created once for the whole suite and deleted only in TearDownTestSuite. Each
    // test resets it in SetUp instead, so request counts and stored rows seen by a test start from
    // that reset.
    static void SetUpTestSuite() { standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete standIn;
        standIn = nullptr;
    }

    void SetUp() override
    {
        // The assert comes first so that a server that failed to start stops the test with its
        // start error, rather than with a string of failed request expectations.
        ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
        standIn->reset();
        // A fresh directory per test keeps one test's price and currency files from being read by
        // the next.
        dir = testsupport::freshDir(u"crawl"_s);
        profile.updateFile = QDir(dir).filePath(u"price.txt"_s);
        profile.updateCurrency = QDir(dir).filePath(u"curr.txt"_s);
        // Columns are numbered from 1. The code is read from column 1 and the price from column 2.
        // With the line "A7\t7,50 руб." that gives code A7 and a price of 7.5 in "руб.".
        profile.code = 1;
        profile.price = 2;
        // The currency file uses the same numbering. The name is in column 1 and the multiplier in
        // column 2, so "USD\t28,5" becomes name USD with mult 28.5.
        profile.currName = 1;
        profile.currMult = 2;
        // The settings come from a callback instead of a fixed value. The password test replaces
        // this callback to hand out other passwords or to mark one unread.
        channel.setConnectionSource([] {
            core::channel::ConnectionSettings s;
            s.url = standIn->baseUrl();
            s.password = u"secret"_s;
            return s;
        });
        // Every test starts with two currency rows in the comma-decimal, CRLF form. Tests that
        // need other rates overwrite this file.
        testsupport::writeFile(profile.updateCurrency, "USD\t28,5\r\nEUR\t31\r\n");
    }

    // Row i is "Ai", a TAB and "i,50 руб.". So 1234 rows give codes A1 to A1234 and prices up to
    // 1234.5, and each code is unique, as the stored rows are keyed by code.
    void writePriceList(int rows)
    {
        QByteArray bytes;
        for (int i = 1; i <= rows; ++i)
            bytes += "A" + QByteArray::number(i) + "\t" + QByteArray::number(i) + ",50 руб.\r\n";
        // The text is built as UTF-8 and then written through the Windows-1251 encoder, because
        // that code page is the form in which the run reads the supplier's file.
        testsupport::writeFile(profile.updateFile, platform::Win1251::encode(QString::fromUtf8(bytes)));
    }

    // Progress answers false as soon as aborted is set, and the run takes that as the user's
    // Abort. Send forwards each request to the fixture's channel, and log keeps each line for
    // exact comparison.
    crawl::RunHooks hooks()
    {
        crawl::RunHooks h;
        // The user's Abort, as the window's progress answers it.
        h.progress = [this](qint64, qint64) { return !aborted; };
        h.send = [this](const core::channel::Request &request) { return channel.send(request); };
        h.log = [this](const QString &line) { log.append(line); };
        return h;
    }

    // The fixture's own tables are passed in, so rows a failed part leaves behind are still there
    // at the next call. The version string ends up as the Version attribute of every document.
    crawl::RunResult run() { return crawl::runPriceUpdate(profile, tables, hooks(), u"5.4.0"_s); }

    // The rows the server stored, as JSON: the size of each part received, prices keyed by code,
    // and the currency rows.
    QJsonObject kept() const { return QJsonDocument::fromJson(standIn->control("GET", "crawl/rows")).object(); }

    static testsupport::StandIn *standIn;
    QString dir;
    crawl::PriceProfile profile;
    crawl::PriceTables tables;
    core::channel::RequestChannel channel{core::channel::ChannelPolicy::vendcrawl()};
    bool aborted = false;
    QStringList log;
};

// The static pointer needs this one out-of-class definition. It stays null until SetUpTestSuite
// runs.
testsupport::StandIn *UploadTest::standIn = nullptr;

TEST_F(UploadTest, RowsGoInPartsAndTheCurrencyRowsWithTheFirstOnly)
{
    // With the default part size the run is expected to send 1234 rows as 500, 500 and 234. That
    // means three requests and one success line in the log per part.
    writePriceList(1234);
    const crawl::RunResult result = run();
    EXPECT_EQ(result.end, crawl::RunEnd::Complete);
    EXPECT_EQ(result.lastError, QString());
    // Once every part has gone, the tables hold no rows for a later run.
    EXPECT_EQ(tables.remaining(), 0u);
    EXPECT_EQ(log, QStringList(3, u"Часть прайс-листа загружена успешно."_s));

    const QJsonObject store = kept();
    EXPECT_EQ(store[u"parts"_s].toVariant().toList(), (QVariantList{500, 500, 234}));
    EXPECT_EQ(store[u"prices"_s].toObject().size(), 1234);
    EXPECT_EQ(store[u"prices"_s][u"A1234"_s][u"price"_s].toString(), u"1234.5"_s);
    EXPECT_EQ(store[u"prices"_s][u"A7"_s][u"price_curr"_s].toString(), u"руб."_s);
    const auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 3);
    // The currency rows travel with the first part only. The later parts carry an empty CURRENCY
    // element. The rate 28,5 is written with a point, as 28.5.
    EXPECT_TRUE(requests[0].someData->contains("<CURRENCY><ROW id=\"1\" name=\"USD\" mult=\"28.5\"/>"));
    EXPECT_TRUE(requests[1].someData->contains("<CURRENCY/>"));
    EXPECT_TRUE(requests[2].someData->contains("<CURRENCY/>"));
    EXPECT_EQ(requests[0].script, u"/admin/spider.php"_s);
}

TEST_F(UploadTest, TheFirstDocumentOfAProfileWithOnlyTheBasePrice)
{
    // One code has angle quotes and an ampersand, and one price has a space as thousands
    // separator. "1 234,50 руб." must come out as price 1234.5 in "руб.", and B&2 must be escaped
    // as B&amp;2.
    testsupport::writeFile(profile.updateFile, platform::Win1251::encode(u"Чай «Юг»\t1 234,50 руб.\r\nB&2\t7\r\n"_s));
    testsupport::writeFile(profile.updateCurrency, "USD\t28,5\r\n");
    ASSERT_EQ(run().end, crawl::RunEnd::Complete);
    const auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    // The whole first document, compared byte for byte after encoding to Windows-1251. Profile
    // fields the fixture leaves unset appear as empty or zero attributes.
    const QByteArray golden = platform::Win1251::encode(
        u"<KORVEXSHOP Version=\"5.4.0\"><CURRENCY><ROW id=\"1\" name=\"USD\" mult=\"28.5\"/></CURRENCY>"
        u"<PRICELIST price=\"True\" in_xml=\"False\">"
        u"<ROW id=\"1\" code=\"Чай «Юг»\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        u"prov_price_curr=\"\" price=\"1234.5\" price_curr=\"руб.\" disc_price=\"0\" disc_price_curr=\"\" in_xml=\"\"/>"
        u"<ROW id=\"2\" code=\"B&amp;2\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        u"prov_price_curr=\"\" price=\"7\" price_curr=\"\" disc_price=\"0\" disc_price_curr=\"\" in_xml=\"\"/>"
        u"</PRICELIST></KORVEXSHOP>"_s);
    EXPECT_EQ(*requests[0].someData, golden);
    // The multipart request names its command in a separate part, next to the document.
    EXPECT_EQ(requests[0].part("command")->content, QByteArray("UPDATE_PRICELIST"));
    EXPECT_EQ(kept()[u"prices"_s][u"Чай «Юг»"_s][u"price"_s].toString(), u"1234.5"_s);
}

// A blank line of the supplier's file is a row whose cells are empty, sent
// with the others under its line number, not dropped without a word.
TEST_F(UploadTest, ABlankLineIsSentAsARowOfEmptyCells)
{
    testsupport::writeFile(profile.updateFile, "A1\t5\r\n\r\n\t\r\nA4\t7\r\n");
    const crawl::RunResult result = run();
    EXPECT_EQ(result.end, crawl::RunEnd::Complete);
    EXPECT_EQ(log, QStringList{u"Часть прайс-листа загружена успешно."_s});
    const auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    const QByteArray &document = *requests[0].someData;
    const QByteArray rows[] = {
        "<ROW id=\"1\" code=\"A1\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        "prov_price_curr=\"\" price=\"5\" price_curr=\"\" disc_price=\"0\" disc_price_curr=\"\" "
        "in_xml=\"\"/>",
        // Nothing on the line: its code is an empty cell, the price lies past its cells.
        "<ROW id=\"2\" code=\"\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        "prov_price_curr=\"\" price=\"0\" price_curr=\"\" disc_price=\"0\" disc_price_curr=\"\" "
        "in_xml=\"\"/>",
        // A TAB alone: both cells empty.
        "<ROW id=\"3\" code=\"\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        "prov_price_curr=\"\" price=\"0\" price_curr=\"\" disc_price=\"0\" disc_price_curr=\"\" "
        "in_xml=\"\"/>",
        "<ROW id=\"4\" code=\"A4\" how=\"\" active=\"\" status=\"\" part_proc=\"0\" prov_price=\"0\" "
        "prov_price_curr=\"\" price=\"7\" price_curr=\"\" disc_price=\"0\" disc_price_curr=\"\" "
        "in_xml=\"\"/>",
    };
    const QByteArray pricelist = QByteArray("<PRICELIST price=\"True\" in_xml=\"False\">") + rows[0] +
                                 rows[1] + rows[2] + rows[3] + "</PRICELIST>";
    EXPECT_TRUE(document.contains(pricelist)) << document.toStdString();
    // Four rows fit in a single part.
    EXPECT_EQ(kept()[u"parts"_s].toVariant().toList(), QVariantList{4});
}

TEST_F(UploadTest, ControlCharactersAreLeftOutOfTheDocumentAndNamedInTheLog)
{
    // A vertical tab, a form feed and a DOS end-of-file byte in cells: raw, or
    // as "&#11;", they make the part not well-formed and a strict storefront
    // refuses it whole.
    testsupport::writeFile(profile.updateFile, "A\x0b" "1\t5\r\nB2\t7 \x0c$\r\nC3\t9\x1a\r\nD4\t1\r\n");
    // The currency file gets a control byte too. The log names its line before any line of the
    // price list.
    testsupport::writeFile(profile.updateCurrency, "US\x1a" "D\t28,5\r\n");
    ASSERT_EQ(run().end, crawl::RunEnd::Complete);
    EXPECT_EQ(log, (QStringList{
                       u"Строка 1 файла курсов валют: удалены управляющие символы, недопустимые в XML."_s,
                       u"Строка 1 прайс-листа: удалены управляющие символы, недопустимые в XML."_s,
                       u"Строка 2 прайс-листа: удалены управляющие символы, недопустимые в XML."_s,
                       u"Строка 3 прайс-листа: удалены управляющие символы, недопустимые в XML."_s,
                       u"Часть прайс-листа загружена успешно."_s,
                   }));
    const auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    // A strict XML reader run over the decoded bytes proves that the part is well-formed once the
    // bytes are removed.
    QXmlStreamReader strict(platform::Win1251::decode(*requests[0].someData));
    while (!strict.atEnd())
        strict.readNext();
    EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
    const QJsonObject store = kept();
    // Removing the bytes leaves the plain codes. In "7 \x0c$" only "$" remains as B2's currency
    // after the price 7.
    EXPECT_EQ(store[u"prices"_s].toObject().keys(), (QStringList{u"A1"_s, u"B2"_s, u"C3"_s, u"D4"_s}));
    EXPECT_EQ(store[u"prices"_s][u"B2"_s][u"price_curr"_s].toString(), u"$"_s);
    EXPECT_EQ(store[u"currency"_s].toArray().at(0)[u"name"_s].toString(), u"USD"_s);
}

// The document builder is called directly with a single row of id 7. cleanedPrices lists the ids
// of the rows that lost characters, so it holds 7 only in the cases where something was removed.
TEST(PartDocument, OnlyCharactersXmlAllowsAreWritten)
{
    struct Case
    {
        const char *what;
        QString code;
        QString written; // the code as the strict reader reads it back
        bool cleaned;
    };
    const Case cases[] = {
        {"plain text", u"Чай & <кофе>"_s, u"Чай & <кофе>"_s, false},
        {"TAB, CR and LF are allowed", u"a\tb\r\nc"_s, u"a\tb\r\nc"_s, false},
        {"vertical tab, form feed, DOS end of file", u"a\x0b" "b\x0c" "c\x1a"_s, u"abc"_s, true},
        {"NUL", u"a"_s + QChar(0) + u"b"_s, u"ab"_s, true},
        {"U+FFFE and U+FFFF", u"a\uFFFEb\uFFFF"_s, u"ab"_s, true},
        {"half a surrogate pair", u"a"_s + QChar(0xD83D) + u"b"_s, u"ab"_s, true},
        {"a whole pair outside the code page", u"a\U0001F600b"_s, u"a\U0001F600b"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        crawl::PriceRow row;
        row.id = 7;
        row.code = c.code;
        // std::span over the one local row, so no table is needed.
        const crawl::PartDocument document = crawl::partDocument({}, {}, std::span(&row, 1), u"5.4.0"_s);
        EXPECT_EQ(document.cleanedPrices, c.cleaned ? std::vector<qint32>{7} : std::vector<qint32>{});
        QXmlStreamReader strict(platform::Win1251::decode(document.bytes));
        QString code;
        while (!strict.atEnd()) {
            if (strict.readNext() == QXmlStreamReader::StartElement && strict.name() == u"ROW"_s)
                code = strict.attributes().value(u"code"_s).toString();
        }
        EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
        EXPECT_EQ(code, c.written);
    }
}

TEST_F(UploadTest, RefusedRowsAreNamedInTheLogTheOthersSentAndTheRunIsNotComplete)
{
    // The count is read from column 3. A count of 0 turns the row inactive, and the count also
    // decides the XML-output flag.
    profile.how = 3;
    profile.noActiveHowNull = true;
    profile.xmlAsHow = true;
    testsupport::writeFile(profile.updateFile,
                           "A1\t5\t4294967296\r\nA2\t6\t-3\r\nA3\t7\t12\r\n\r\nA5\t8\t0\r\n");
    // The editor's default columns: the code is read as the rate.
    testsupport::writeFile(profile.updateCurrency, "USD\t28,5\r\nEUR\t\r\nCNY\t12,6\r\n");
    const crawl::RunResult result = run();
    EXPECT_EQ(result.end, crawl::RunEnd::RowsLeftOut);
    EXPECT_EQ(result.leftOut, 2);
    EXPECT_EQ(result.lastError, QString());
    EXPECT_EQ(log, (QStringList{
                       u"Строка 2 файла курсов валют не отправлена: курс валюты не больше нуля."_s,
                       u"Строка 1 прайс-листа не отправлена: количество вне допустимых пределов."_s,
                       u"Часть прайс-листа загружена успешно."_s,
                   }));
    const QJsonObject store = kept();
    // A count below 0 goes as it stands: listed in the XML output, its
    // visibility untouched by the rule for a count of 0.
    // The blank line 4 goes too, as a row of empty cells.
    EXPECT_EQ(store[u"prices"_s].toObject().keys(), (QStringList{QString(), u"A2"_s, u"A3"_s, u"A5"_s}));
    // The blank line's row is stored under an empty code, and its id 4 is its line number.
    EXPECT_EQ(store[u"prices"_s][QString()][u"id"_s].toString(), u"4"_s);
    const QJsonValue negative = store[u"prices"_s][u"A2"_s];
    EXPECT_EQ(negative[u"how"_s].toString(), u"-3"_s);
    EXPECT_EQ(negative[u"in_xml"_s].toString(), u"1"_s);
    EXPECT_EQ(negative[u"active"_s].toString(), QString());
    // A5's count of 0 makes it inactive, with active set to "0".
    EXPECT_EQ(store[u"prices"_s][u"A5"_s][u"active"_s].toString(), u"0"_s);
    EXPECT_EQ(store[u"prices"_s][u"A5"_s][u"id"_s].toString(), u"5"_s);
    QStringList names;
    for (const QJsonValue &row : store[u"currency"_s].toArray())
        names.append(row[u"name"_s].toString());
    EXPECT_EQ(names, (QStringList{u"CNY"_s, u"USD"_s}));

    // A file of refused rows only sends nothing, and is no complete update either.
    standIn->reset();
    log.clear();
    // -2147483649 is one below the smallest qint32. That refuses the only price line. leftOut is 2
    // again because the EUR currency line is refused as before, and the log has those same two
    // lines.
    testsupport::writeFile(profile.updateFile, "A1\t5\t-2147483649\r\n");
    const crawl::RunResult none = run();
    EXPECT_EQ(none.end, crawl::RunEnd::RowsLeftOut);
    EXPECT_EQ(none.leftOut, 2);
    // With no row left to send, no request goes out at all.
    EXPECT_EQ(standIn->requests().size(), 0);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(UploadTest, APartSizeBelowOneSendsOneRowPerRequest)
{
    writePriceList(3);
    // A part size of 0 or below is treated as 1, so 3 rows go in three requests of one row each.
    for (int size : {0, -5}) {
        standIn->reset();
        profile.instrHow = size;
        ASSERT_EQ(run().end, crawl::RunEnd::Complete);
        EXPECT_EQ(kept()[u"parts"_s].toVariant().toList(), (QVariantList{1, 1, 1}));
    }
}

TEST_F(UploadTest, ASecondPartFailingTwiceKeepsItsRowsAndTheNextRunStartsFromLineOne)
{
    writePriceList(1234);
    // Requests 2 and 3 are made to fail, which are the second part's first try and its second try.
    standIn->control("POST", "crawl/fail", "2,3");
    const crawl::RunResult failed = run();
    EXPECT_EQ(failed.end, crawl::RunEnd::PartFailed);
    // Part 1 succeeds, and part 2 fails on both tries, so the run stops after 3 requests with no
    // third part.
    EXPECT_EQ(failed.requests, 3);
    EXPECT_EQ(log, QStringList{u"Часть прайс-листа загружена успешно."_s});
    // 1234 - 500 = 734 rows stay behind, and the first of them is id 501, the second part's first
    // row.
    EXPECT_EQ(tables.remaining(), 734u);
    EXPECT_EQ(tables.prices.idAt(tables.head), 501);
    ASSERT_TRUE(failed.lastError.has_value());
    EXPECT_EQ(*failed.lastError, u"SqlError"_s);
    // After a failure the next run is 60 seconds away.
    EXPECT_EQ(crawl::secondsToNextRun(profile, *failed.lastError), 60);

    const crawl::RunResult again = run();
    EXPECT_EQ(again.end, crawl::RunEnd::Complete);
    // A complete run carries an empty error, and that gives the full 3600-second wait.
    EXPECT_EQ(crawl::secondsToNextRun(profile, *again.lastError), 3600);
    const auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 6);
    // All again from the first line, with the currency rows.
    EXPECT_TRUE(requests[3].someData->contains("<CURRENCY><ROW id=\"1\""));
    EXPECT_TRUE(requests[3].someData->contains("<ROW id=\"1\" code=\"A1\""));
}

// Other failures get their second try; a refused password does not, since it
// would go out again without the password the user has not given anew, nor a
// password that could not be read, since the second try would only raise the
// same box again the moment the first was answered.
TEST_F(UploadTest, APartRefusedForItsPasswordIsNotSentASecondTime)
{
    const struct
    {
        const char *label;
        bool unread;
        QString error;
        qsizetype sent;
    } cases[] = {
        {"refused", false, u"WrongPassword"_s, 1},
        {"unread", true, u"PasswordMissing"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        standIn->reset();
        // Tables are cleared between cases because each case's failed part keeps its 3 rows.
        tables = {};
        writePriceList(3);
        int refusals = 0;
        int reported = 0;
        channel.setPasswordRefused([&refusals] { ++refusals; });
        // The connection is removed right after the run. The lambda counts into a local variable
        // that ends with this iteration.
        const QMetaObject::Connection counting = QObject::connect(
            &channel, &core::channel::RequestChannel::failureReported, [&reported] { ++reported; });
        channel.setConnectionSource([&c] {
            core::channel::ConnectionSettings s;
            s.url = standIn->baseUrl();
            s.password = c.unread ? QString() : u"guess"_s;
            s.passwordUnread = c.unread;
            return s;
        });
        const crawl::RunResult refused = run();
        QObject::disconnect(counting);
        EXPECT_EQ(refused.end, crawl::RunEnd::PartFailed);
        // Both cases count one request in the result and report one failure. The unread password
        // never reaches the server, so the server records 0 requests for it.
        EXPECT_EQ(refused.requests, 1);
        EXPECT_EQ(reported, 1);
        EXPECT_EQ(standIn->requests().size(), c.sent);
        // Only the password the server refused calls the refusal hook.
        EXPECT_EQ(refusals, c.unread ? 0 : 1);
        ASSERT_TRUE(refused.lastError.has_value());
        EXPECT_EQ(*refused.lastError, c.error);
        EXPECT_EQ(tables.remaining(), 3u) << "its rows stay for the next run";
    }
}

TEST_F(UploadTest, NothingIsSentOnceTheUserAborted)
{
    writePriceList(1234);
    // Abort while the files are parsed: the parse stops at its next report.
    // Abort given while the parse reports its end: the parse completes, and
    // the check before the first request stops the run.
    struct Case
    {
        const char *what;
        bool stopAtParseEnd;
        std::size_t rowsKept;
    };
    for (const Case &c : {Case{"during the parse", false, 0}, Case{"at the parse's end", true, 1234}}) {
        SCOPED_TRACE(c.what);
        tables = {};
        crawl::RunHooks h = hooks();
        // In the first case progress answers false at once, so the parse stops and keeps no rows.
        // In the second case keepGoing is taken before aborted is set. The report of done == total
        // still answers true, so all 1234 rows are parsed, and the next check stops the run.
        h.progress = [&](qint64 done, qint64 total) {
            if (!c.stopAtParseEnd)
                return false;
            const bool keepGoing = !aborted;
            if (total > 0 && done == total)
                aborted = true;
            return keepGoing;
        };
        aborted = false;
        EXPECT_EQ(crawl::runPriceUpdate(profile, tables, h, u"5.4.0"_s).end, crawl::RunEnd::Aborted);
        EXPECT_EQ(standIn->requests().size(), 0);
        EXPECT_EQ(tables.prices.size(), c.rowsKept);
    }

    // Abort while the first part is on its way: it completes, nothing follows.
    aborted = false;
    crawl::RunHooks h = hooks();
    // Abort is set from inside send, so the first part's request still reaches the server. The
    // check after it stops the run before a second part, and no success line is logged.
    h.send = [this](const core::channel::Request &request) {
        aborted = true;
        return channel.send(request);
    };
    EXPECT_EQ(crawl::runPriceUpdate(profile, tables, h, u"5.4.0"_s).end, crawl::RunEnd::Aborted);
    EXPECT_EQ(standIn->requests().size(), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UploadTest, TheChecksBetweenPartsLeaveTheBarWhereTheParseLeftIt)
{
    writePriceList(1234);
    QList<std::pair<qint64, qint64>> reports;
    crawl::RunHooks h = hooks();
    h.progress = [&](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    };
    ASSERT_EQ(crawl::runPriceUpdate(profile, tables, h, u"5.4.0"_s).end, crawl::RunEnd::Complete);
    ASSERT_EQ(standIn->requests().size(), 3);
    // The parse ends on its whole size; every check after it (at each part's
    // start, before and after its request, and at the end) tells it again.
    const qint64 size = QFileInfo(profile.updateFile).size();
    // indexOf finds the first report of (size, size), which is the parse's final report.
    const qsizetype parseEnd = reports.indexOf(std::pair{size, size});
    ASSERT_GE(parseEnd, 0);
    // For 3 parts with three checks each (at the part's start, before its request and after it),
    // plus one at the end, that makes 3 * 3 + 1 = 10 reports after the parse's end.
    EXPECT_EQ(reports.size() - parseEnd - 1, 3 * 3 + 1);
    for (qsizetype i = parseEnd; i < reports.size(); ++i)
        EXPECT_EQ(reports[i], std::pair(size, size)) << "report " << i;
}

TEST_F(UploadTest, WithTheFileTimeTestOnlyFilesThatDidNotChangePostponeTheRun)
{
    writePriceList(2);
    profile.asFileTime = true;
    ASSERT_EQ(run().end, crawl::RunEnd::Complete);
    // The second run's stamps are copied into the profile below, as if they had been stored after
    // it.
    const crawl::RunResult first = run(); // the stamps are not stored yet
    ASSERT_TRUE(first.fileStamp && first.currStamp);
    profile.fileUptime = *first.fileStamp;
    profile.currUptime = *first.currStamp;

    struct Case
    {
        const char *what;
        bool priceChanged;
        bool currencyChanged;
        crawl::RunEnd end;
    };
    const Case cases[] = {
        {"neither changed", false, false, crawl::RunEnd::Postponed},
        {"the price list changed", true, false, crawl::RunEnd::Complete},
        {"the currency file changed", false, true, crawl::RunEnd::Complete},
        {"both changed", true, true, crawl::RunEnd::Complete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        standIn->reset();
        crawl::PriceProfile p = profile;
        // An uptime of 0 cannot match the file's stamp, so that file counts as changed.
        if (c.priceChanged)
            p.fileUptime = 0;
        if (c.currencyChanged)
            p.currUptime = 0;
        const crawl::RunResult result = crawl::runPriceUpdate(p, tables, hooks(), u"5.4.0"_s);
        EXPECT_EQ(result.end, c.end);
        // Only a postponed run sends nothing. Any changed file sends the whole update.
        EXPECT_EQ(standIn->requests().isEmpty(), c.end == crawl::RunEnd::Postponed);
        if (c.end == crawl::RunEnd::Postponed) {
            EXPECT_EQ(result.message, u"Файл прайс-листа не менялся, обновление отложено."_s);
        }
    }
}

TEST(DosStamp, PacksTheLocalTimeAsDosDoes)
{
    // 2024-03-15 13:45:58: date (44 << 9 | 3 << 5 | 15), time (13 << 11 | 45 << 5 | 29).
    const QDateTime moment(QDate(2024, 3, 15), QTime(13, 45, 58));
    // The year counts from 1980, so 2024 is 44. The seconds are halved, so 58 becomes 29. The date
    // fills the high 16 bits and the time the low 16.
    EXPECT_EQ(crawl::packDosStamp(moment), qint32((44 << 9 | 3 << 5 | 15) << 16 | (13 << 11 | 45 << 5 | 29)));
    // A date past 2043 sets the sign bit: the stamp is a negative number.
    EXPECT_LT(crawl::packDosStamp(QDateTime(QDate(2050, 1, 1), QTime(0, 0))), 0);
}

} // namespace

// A run names the address no request can go to, once, without the password
// typed into it; an address with its scheme gives no message.
TEST(UnsendableAddress, TheMessageNamesTheAddressWithoutItsPassword)
{
    const struct
    {
        QString address;
        QString expected;
    } cases[]{
        {u"http://127.0.0.1:8351/"_s, QString()},
        {u"https://shop.example/"_s, QString()},
        {QString(), u"Обновление не запущено: не указан адрес интернет-магазина в профайле \"Первый\". Адрес "
                    u"задается кнопкой \"Редактировать\"."_s},
        {u"127.0.0.1:8351/"_s, u"Обновление не запущено: неверный адрес интернет-магазина \"127.0.0.1:8351/\" в "
                               u"профайле \"Первый\". Адрес задается кнопкой \"Редактировать\"."_s},
        {u"admin:pa://x@127.0.0.1:8351/"_s,
         u"Обновление не запущено: неверный адрес интернет-магазина \"127.0.0.1:8351/\" в профайле \"Первый\". "
         u"Адрес задается кнопкой \"Редактировать\"."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crawl::unsendableAddressMessage(c.address, u"Первый"_s), c.expected) << c.address.toStdString();
}

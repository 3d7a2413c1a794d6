// The parser of the supplier's price list and currency file.
#include "crawl/pricelist/PriceList.h"

#include "platform/Win1251.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using core::Money;

namespace {

QByteArray bytesOf(const QString &text)
{
    return platform::Win1251::encode(text);
}

const QByteArray kCurrencies = bytesOf(u"USD\t28,5\r\nEUR\t31,25\r\n"_s);

// The editor's default texts, as a profile saved by the editor holds them.
crawl::PriceProfile editorProfile()
{
    return crawl::profileFromFields(crawl::ProfileFields{});
}

crawl::PriceRow firstRow(const QString &line, const crawl::PriceProfile &profile)
{
    const crawl::ParsedLists parsed = crawl::parsePriceLists(bytesOf(line), kCurrencies, profile);
    EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
    return parsed.prices ? parsed.prices->at(0) : crawl::PriceRow{};
}

TEST(PriceList, CellsAreReadByTheirColumnsAndRules)
{
    struct Case
    {
        const char *what;
        QString line;
        std::function<void(crawl::PriceProfile &)> setUp;
        std::function<void(const crawl::PriceRow &)> check;
    };
    const Case cases[] = {
        {"status texts compared exactly", u"Под заказ"_s, [](auto &p) { p.status = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.status, 3); }},
        {"a trailing blank is another text", u"Под заказ "_s, [](auto &p) { p.status = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.status, 0); }},
        {"the digit 1 is no status text", u"1"_s, [](auto &p) { p.status = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.status, 0); }},
        {"the hidden text gives active 0", u"Не отображать"_s, [](auto &p) { p.active = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.active, 0); }},
        {"any other text, the visible one too, gives 1", u"Отображать"_s, [](auto &p) { p.active = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.active, 1); }},
        {"an empty cell gives active 1", u"\tx"_s, [](auto &p) { p.active = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.active, 1); }},
        // Below 0 is "not 0" and not "above 0": only the listing rule fires.
        {"a negative count is kept and only in_xml follows it", u"-3"_s,
         [](auto &p) {
             p.how = 1;
             p.activeHowNotNull = true;
             p.noActiveHowNull = true;
             p.xmlAsHow = true;
             p.status0HowNotNull = true;
             p.status1HowNull = true;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.how, -3);
             EXPECT_EQ(r.problem, crawl::RowProblem::None);
             EXPECT_EQ(r.active, std::nullopt);
             EXPECT_EQ(r.status, std::nullopt);
             EXPECT_EQ(r.inXml, 1);
         }},
        {"the smallest 32-bit count is a count", u"-2147483648"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.how, std::numeric_limits<qint32>::min());
             EXPECT_EQ(r.problem, crawl::RowProblem::None);
         }},
        {"a count with a unit is 0", u"12 шт"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.how, 0); }},
        {"blanks in front of a count are allowed", u"  42"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.how, 42); }},
        // Read as 0 it would hide goods in stock under "no active when the count is 0".
        {"a count beyond 32 bits is refused", u"4294967296"_s,
         [](auto &p) {
             p.how = 1;
             p.noActiveHowNull = true;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.how, std::nullopt);
             EXPECT_EQ(r.problem, crawl::RowProblem::CountOutOfRange);
         }},
        {"the largest 32-bit count is a count", u"2147483647"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.how, 2147483647);
             EXPECT_EQ(r.problem, crawl::RowProblem::None);
         }},
        {"one below the smallest is refused", u"-2147483649"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.problem, crawl::RowProblem::CountOutOfRange); }},
        {"a count of many digits is refused", u"000000000000000000012345678901234567890"_s,
         [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.problem, crawl::RowProblem::CountOutOfRange); }},
        {"leading zeros are still a count", u"0000000000000000000042"_s, [](auto &p) { p.how = 1; },
         [](const crawl::PriceRow &r) { EXPECT_EQ(r.how, 42); }},
        {"a column past the line's cells stays empty", u"A1\t2\t3"_s,
         [](auto &p) {
             p.code = 1;
             p.price = 5;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.code, u"A1"_s);
             EXPECT_EQ(r.price, std::nullopt);
             EXPECT_EQ(r.priceCurr, std::nullopt);
         }},
        {"a price with its currency", u"1 234,50 руб."_s, [](auto &p) { p.price = 1; },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.price, Money::fromRaw(12345000));
             EXPECT_EQ(r.priceCurr, u"руб."_s);
         }},
        {"amounts keep two decimals, halves to even", u"10,125\t10,135\t7,005"_s,
         [](auto &p) {
             p.provPrice = 1;
             p.discPrice = 2;
             p.partProc = 3;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.provPrice, Money::fromRaw(101200));
             EXPECT_EQ(r.discPrice, Money::fromRaw(101400));
             EXPECT_EQ(r.partProc, Money::fromRaw(70000));
         }},
        {"long texts are cut to their field", QString(300, u'к') + u"\t5 "_s + QString(30, u'Q'),
         [](auto &p) {
             p.code = 1;
             p.price = 2;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.code->size(), 255);
             EXPECT_EQ(r.priceCurr, QString(20, u'Q'));
         }},
        {"no count column: the count rules see 0", u"x"_s,
         [](auto &p) {
             p.noActiveHowNull = true;
             p.status1HowNull = true;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.active, 0);
             EXPECT_EQ(r.status, 1);
             EXPECT_EQ(r.inXml, std::nullopt);
         }},
        {"rules override the columns", u"Не отображать\t5\tПод заказ"_s,
         [](auto &p) {
             p.active = 1;
             p.how = 2;
             p.status = 3;
             p.activeHowNotNull = true;
             p.status0HowNotNull = true;
         },
         [](const crawl::PriceRow &r) {
             EXPECT_EQ(r.active, 1);
             EXPECT_EQ(r.status, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        crawl::PriceProfile profile = editorProfile();
        profile.code = 0;
        c.setUp(profile);
        c.check(firstRow(c.line, profile));
    }
}

TEST(PriceList, AbsentTextsReadAsTheRunReadsThem)
{
    // A profile written by hand without the texts compares with "0" to "3".
    crawl::PriceProfile profile;
    profile.active = 1;
    profile.status = 2;
    EXPECT_EQ(firstRow(u"0\t2"_s, profile).active, 0);
    EXPECT_EQ(firstRow(u"0\t2"_s, profile).status, 2);
}

TEST(PriceList, LineBreaksOfAnyKindGiveTheSameRowsAndABlankLineARowOfEmptyCells)
{
    crawl::PriceProfile profile = editorProfile();
    profile.price = 2;
    const QString lines[] = {u"A\t1\r\nB\t2\r\n\r\n\t\t\r\nC\t3"_s, u"A\t1\nB\t2\n\n\t\t\nC\t3\n"_s,
                             u"A\t1\rB\t2\r\r\t\t\rC\t3\r"_s};
    std::vector<crawl::PriceRow> expected;
    for (const QString &text : lines) {
        const crawl::ParsedLists parsed = crawl::parsePriceLists(bytesOf(text), kCurrencies, profile);
        ASSERT_TRUE(parsed.ok());
        // Every line is a row, a blank one (nothing, or TABs only) with empty
        // cells, or none where the line has no cell for the column.
        ASSERT_EQ(parsed.prices->size(), 5u);
        EXPECT_EQ(parsed.prices->at(2), (crawl::PriceRow{.id = 3, .code = QString()}));
        EXPECT_EQ(parsed.prices->at(3),
                  (crawl::PriceRow{.id = 4, .code = QString(), .price = Money(), .priceCurr = QString()}));
        EXPECT_EQ(parsed.prices->at(4).code, u"C"_s);
        EXPECT_EQ(parsed.prices->at(4).id, 5);
        if (expected.empty())
            expected = parsed.prices->rows();
        EXPECT_EQ(parsed.prices->rows(), expected);
    }
}

TEST(PriceList, RowsAreFoundWhereverTheyLie)
{
    // Lines of every length, blank lines between some, more lines than one
    // block holds: each row comes back as it was written, each blank line as
    // a row with an empty code and no count.
    QString text;
    struct Written
    {
        int id;
        QString code;
        std::optional<qint32> how;
    };
    std::vector<Written> written;
    int line = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString code = u"К"_s + QString(i % 300, QChar(u'a' + i % 26)) + QString::number(i);
        text += code + u"\t"_s + QString::number(i) + u"\r\n"_s;
        written.push_back({++line, code, i});
        for (int blank = 0; blank < i % 3; ++blank) {
            text += u"\r\n"_s;
            written.push_back({++line, QString(), std::nullopt});
        }
    }
    crawl::PriceProfile profile = editorProfile();
    profile.how = 2;
    const crawl::ParsedLists parsed = crawl::parsePriceLists(bytesOf(text), kCurrencies, profile);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.prices->size(), written.size());
    for (std::size_t i : {std::size_t(0), std::size_t(63), std::size_t(64), std::size_t(1999), written.size() - 1}) {
        const crawl::PriceRow row = parsed.prices->at(i);
        EXPECT_EQ(row.id, written[i].id);
        EXPECT_EQ(row.code, written[i].code.left(crawl::kCodeLength));
        EXPECT_EQ(row.how, written[i].how);
    }
    const std::vector<crawl::PriceRow> rows = parsed.prices->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].id, written[i].id) << i;
}

TEST(PriceList, CurrencyRowsTakeTheirNameAndRate)
{
    crawl::PriceProfile profile = editorProfile();
    profile.currName = 1;
    profile.currMult = 2;
    const crawl::ParsedLists parsed =
        crawl::parsePriceLists(bytesOf(u"x"_s), bytesOf(u"USD\t28,5\r\nEUR\t1,123456\r\nRUB"_s), profile);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.currencies->size(), 3u);
    EXPECT_EQ(parsed.currencies->at(0), (crawl::CurrencyRow{1, u"USD"_s, Money::fromRaw(285000)}));
    EXPECT_EQ(parsed.currencies->at(1).mult, Money::fromRaw(11235));
    EXPECT_EQ(parsed.currencies->at(2),
              (crawl::CurrencyRow{3, u"RUB"_s, std::nullopt, crawl::RowProblem::RateNotPositive}));
}

TEST(PriceList, ARateThatReadsAsZeroIsRefused)
{
    struct Case
    {
        const char *what;
        QString line;
        int multColumn;
        crawl::RowProblem problem;
    };
    const Case cases[] = {
        // The editor's default columns read the code as the rate.
        {"the currency code in the rate's column", u"USD\t28,5"_s, 1, crawl::RowProblem::RateNotPositive},
        {"an empty rate", u"USD\t"_s, 2, crawl::RowProblem::RateNotPositive},
        {"no rate cell", u"USD"_s, 2, crawl::RowProblem::RateNotPositive},
        {"a rate that rounds to 0", u"USD\t0,00004"_s, 2, crawl::RowProblem::RateNotPositive},
        {"the smallest rate", u"USD\t0,0001"_s, 2, crawl::RowProblem::None},
        {"a rate", u"USD\t28,5"_s, 2, crawl::RowProblem::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        crawl::PriceProfile profile = editorProfile();
        profile.currName = 1;
        profile.currMult = c.multColumn;
        const crawl::ParsedLists parsed = crawl::parsePriceLists(bytesOf(u"x"_s), bytesOf(c.line), profile);
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.currencies->at(0).problem, c.problem);
    }
}

TEST(PriceList, FilesThatCannotBeReadGiveTheirMessagesAndTheTablesTheirStates)
{
    crawl::PriceProfile profile = editorProfile();
    const QString dir = testsupport::freshDir(u"files"_s);
    profile.updateFile = QDir(dir).filePath(u"price.txt"_s);
    profile.updateCurrency = QDir(dir).filePath(u"curr.txt"_s);

    testsupport::writeFile(profile.updateFile, QByteArray());
    crawl::ParsedLists parsed = crawl::loadPriceListFiles(profile);
    EXPECT_TRUE(parsed.error.startsWith(u"Ошибка при загрузки данных из файла: \""_s + profile.updateFile +
                                        u"\" для обновления прайс-листа!"_s))
        << parsed.error.toStdString();
    EXPECT_FALSE(parsed.prices.has_value());
    EXPECT_FALSE(parsed.currencies.has_value());

    testsupport::writeFile(profile.updateFile, "A1\r\nA2\r\n");
    parsed = crawl::loadPriceListFiles(profile); // no currency file
    EXPECT_TRUE(parsed.error.startsWith(u"Ошибка при загрузки данных из файла: \""_s + profile.updateCurrency +
                                        u"\" для обновления курса валют!"_s));
    ASSERT_TRUE(parsed.prices.has_value());
    EXPECT_EQ(parsed.prices->size(), 2u);
    EXPECT_FALSE(parsed.currencies.has_value());

    // Text that is not single-byte is refused with the reason under the message.
    testsupport::writeFile(profile.updateFile, "\xEF\xBB\xBF" "A1\r\n");
    parsed = crawl::loadPriceListFiles(profile);
    EXPECT_TRUE(parsed.error.contains(u"UTF-8"_s));
}

} // namespace

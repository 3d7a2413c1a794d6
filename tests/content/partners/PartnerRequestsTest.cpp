// What the affiliate programme sends: the search pairs, the change records,
// the account operation's checks and the statistics requests, in the Russian
// forms whatever the machine's locale; and the marks that a send settles.
#include "tests/content/ContentFixture.h"

#include "content/partners/PartnerAccount.h"
#include "content/partners/PartnerCatalog.h"
#include "content/partners/PartnerStats.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <variant>

using namespace Qt::StringLiterals;
namespace cp = content::partners;

namespace {

// The machine's locale is English C for the test's span.
class CLocale
{
public:
    // Saves the current default locale and switches to C, so any Russian-form output below must be
    // produced explicitly, not inherited from the machine.
    CLocale() : m_was(QLocale()) { QLocale::setDefault(QLocale::c()); }
    // Restores the saved default when the guard leaves scope, so later tests run under the locale
    // they started with.
    ~CLocale() { QLocale::setDefault(m_was); }

private:
    // The default locale at construction time.
    QLocale m_was;
};

// resetSearch fills both dates with the given day; under C the nineteen pairs still send money
// with a comma decimal, escaped as %2C, and dates as yyyy.MM.dd, while the selects go out as -1.
TEST(PartnerSearchPairs, AnEmptySearchSendsTheNineteenPairsInOrder)
{
    const CLocale c;
    const cp::PartnerSearch search = cp::resetSearch(QDate(2024, 3, 5));
    EXPECT_EQ(cp::searchPairs(search),
              u"id=&login=&name=&email=&site=&town=&active=-1&work_regime=-1&status=-1&mult_proc_oper=&"
              u"mult_click_oper=&mult_proc_value=0%2C00&mult_click_value=0%2C00&account_oper=&account_value=0%2C00&"
              u"reg_date_oper=&reg_date_value=2024.03.05&last_date_oper=&last_date_value=2024.03.05"_s);
    cp::PartnerSearch typed = search;
    typed.login = u"Иван & Co"_s;
    typed.regDateOper = u"<>"_s;
    // The ampersand in the login is escaped as %26 and the space as a plus, so it cannot split the
    // pairs around it.
    EXPECT_TRUE(cp::searchPairs(typed).contains(u"&login=%C8%E2%E0%ED+%26+Co&"_s));
    // The operator "<>" is escaped as %3C%3E.
    EXPECT_TRUE(cp::searchPairs(typed).contains(u"&reg_date_oper=%3C%3E&"_s));
}

// Four partners whose "do" marks are 2, 1, 0 and NULL, inserted out of key order.
class PartnerMarks : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        ContentDbTest::SetUp();
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM partner"_s));
        ASSERT_TRUE(dbtest::exec(
            db, u"INSERT INTO partner (id, \"do\", mult_proc, mult_click, active, status, last_date, work_regime) VALUES "
                u"(12, 2, 0, 0, 0, 3, NULL, 0), (7, 1, 1.5, 1, 1, 1, '2024-03-05', 2), (9, 0, 2, 2, 1, 0, NULL, 1), "
                u"(10, NULL, 1, 1, 1, 0, NULL, 0)"_s));
    }
};

TEST_F(PartnerMarks, MarkedPartnersGiveTheirRecordsInKeyOrderUnderAnyLocale)
{
    const CLocale c;
    // Only the nonzero marks, 7 and 12, give records, 7 first: fields joined by |, each record
    // ended by ;, 1.5 as "1,5", the date as dd.MM.yyyy and a NULL date as an empty field.
    EXPECT_EQ(cp::partnerChangeRecords(db), u"7|1|1,5|1|1|1|05.03.2024|2;12|2|0|0|0|3||0;"_s);
    cp::settlePartnerChanges(db);
    // Settling deletes partner 12, marked 2, and clears 7's mark to 0, leaving 7, 9 and 10.
    EXPECT_EQ(integers(u"SELECT id FROM partner ORDER BY id"_s), (QList<qint64>{7, 9, 10}));
    EXPECT_EQ(value(u"SELECT \"do\" FROM partner WHERE id = 7"_s).toInt(), 0);
    // With no marks left, there are no records and no marked partner.
    EXPECT_EQ(cp::partnerChangeRecords(db), QString());
    EXPECT_FALSE(cp::hasMarkedPartners(db));
}

TEST_F(PartnerMarks, ParametersMarkTheGivenPartnersAndWriteOnlyWhatIsSet)
{
    cp::PartnerParams params;
    // Text that does not read as money gives zero.
    params.multClick = cp::moneyOrZero(u"abc"_s);
    params.status = 2;
    // Both selected partners get mark 1, the zero click multiplier and status 2; mult_proc is not
    // set here, so 9 keeps 2.0 and 12 keeps 0.0.
    cp::applyPartnerParams(db, {9, 12}, params);
    EXPECT_EQ(texts(u"SELECT id || ':' || \"do\" || ':' || mult_proc || ':' || mult_click || ':' || status "
                    u"FROM partner WHERE id IN (9, 12) ORDER BY id"_s),
              (QStringList{u"9:1:2.0:0.0:2"_s, u"12:1:0.0:0.0:2"_s}));
    cp::applyPartnerParams(db, {}, params);
    EXPECT_TRUE(value(u"SELECT \"do\" FROM partner WHERE id = 10"_s).isNull()) << "an empty selection changes nothing";
    // Sets the mark to 2, the value that settlement deletes in the test above.
    cp::markPartnersRemoved(db, {10});
    EXPECT_EQ(value(u"SELECT \"do\" FROM partner WHERE id = 10"_s).toInt(), 2);
}

// Amounts accept a sign, a space in the thousands and a dot or comma decimal, round to two places
// (10,555 goes out as 10,56) and drop a leading plus; "1,000.50" mixes both separators and fails.
// Ids are trimmed and must be whole and not negative.
TEST(PartnerAccountOperation, AWholeIdAndATypedAmountReadAndTheAmountGoesOutInOneForm)
{
    struct Case
    {
        QString id;
        QString amount;
        QString sent;     // the amount as it goes out, empty when a field does not read
        QString badField; // the field that does not read
    };
    const Case cases[] = {
        {u"7"_s, u"100"_s, u"100%2C00"_s, {}},
        {u"7"_s, u"-50"_s, u"-50%2C00"_s, {}},
        {u"7"_s, u"+1000,50"_s, u"1000%2C50"_s, {}},
        {u"7"_s, u"1 000,50"_s, u"1000%2C50"_s, {}},
        {u"7"_s, u"1000.50"_s, u"1000%2C50"_s, {}},
        {u"7"_s, u"10,555"_s, u"10%2C56"_s, {}},
        {u"0"_s, u"100"_s, u"100%2C00"_s, {}}, // the storefront answers that no such partner exists
        {u" 7 "_s, u"1"_s, u"1%2C00"_s, {}},
        {u"-3"_s, u"100"_s, {}, u"ID партнера"_s},
        {u"7a"_s, u"100"_s, {}, u"ID партнера"_s},
        {u""_s, u"100"_s, {}, u"ID партнера"_s},
        {u"7"_s, u"1,000.50"_s, {}, u"Сумма"_s},
        {u"7"_s, u"abc"_s, {}, u"Сумма"_s},
        {u"7"_s, u""_s, {}, u"Сумма"_s},
    };
    for (const Case &c : cases) {
        // Operation 1 with a Cyrillic notice, which goes out percent-encoded with a plus for the
        // space.
        const auto result = cp::readAccountOperation({c.id, c.amount, 1, u"за май"_s});
        if (c.badField.isEmpty()) {
            const auto *read = std::get_if<cp::ReadOperation>(&result);
            ASSERT_NE(read, nullptr) << c.id.toStdString() << " " << c.amount.toStdString();
            EXPECT_EQ(cp::accountOperationRequest(*read).fields.stringData,
                      u"id=%1&suma=%2&operate=1&notice=%E7%E0+%EC%E0%E9"_s.arg(c.id.trimmed(), c.sent));
        } else {
            const auto *bad = std::get_if<cp::BadField>(&result);
            ASSERT_NE(bad, nullptr) << c.id.toStdString() << " " << c.amount.toStdString();
            // The message quotes the name of the field that did not read.
            EXPECT_EQ(cp::badFieldMessage(*bad), u"Неправильное значение в поле \"%1\""_s.arg(c.badField));
        }
    }
}

TEST(PartnerStatRequests, PeriodsAndTimesGoInTheWireForms)
{
    // The month request moves the start to the first of its month, the daily one keeps it, and the
    // visits request adds the times as HH:mm without seconds; "7, 12" goes out as 7%2C+12.
    const CLocale c;
    cp::PartnerStatSettings s;
    s.startDate = QDate(2024, 3, 15);
    s.endDate = QDate(2024, 5, 10);
    s.startTime = QTime(0, 0);
    s.endTime = QTime(23, 59, 59);
    s.partFilter = 1;
    s.partIds = u"7, 12"_s;
    struct Case
    {
        core::channel::Request request;
        QString command;
        QString data;
    };
    const Case cases[] = {
        {cp::statPeriodRequest(cp::StatKind::Month, s), u"GET_STAT_PARTNER_MONTH"_s,
         u"start_date=2024.03.01&end_date=2024.05.10&part_filter=1&part_ids=7%2C+12"_s},
        {cp::statPeriodRequest(cp::StatKind::Days, s), u"GET_STAT_PARTNER_DAYS"_s,
         u"start_date=2024.03.15&end_date=2024.05.10&part_filter=1&part_ids=7%2C+12"_s},
        {cp::statPeriodRequest(cp::StatKind::Visits, s), u"GET_STAT_PARTNER"_s,
         u"start_date=2024.03.15&end_date=2024.05.10&start_time=00%3A00&end_time=23%3A59&part_filter=1&"
         u"part_ids=7%2C+12"_s},
        {cp::statTopRequest(2, 4, 4, QDate(2024, 3, 15)), u"GET_STAT_PARTNER_TOP"_s,
         u"sort_type=2&how=1000&to_date=2014.03.15"_s},
        {cp::statTopRequest(0, 0, 2, QDate(2024, 3, 15)), u"GET_STAT_PARTNER_TOP"_s,
         u"sort_type=0&how=10&to_date=2024.03.08"_s},
        {cp::statCommonRequest(QDate(2024, 2, 15), QDate(2024, 3, 14)), u"GET_STAT_COMMON"_s,
         u"start_date=2024.02.15&end_date=2024.03.14"_s},
    };
    for (const Case &c : cases) {
        // All the requests go to the same script.
        EXPECT_EQ(c.request.scriptPath, u"/admin/partner.php"_s);
        EXPECT_EQ(c.request.fields.command, c.command);
        EXPECT_EQ(c.request.fields.stringData, c.data) << c.command.toStdString();
    }
}

class PartnerIni : public contenttest::ContentDbTest
{
};

TEST_F(PartnerIni, StoredParametersReadBackAndValuesThatNoLongerReadFallBack)
{
    const QDate today(2024, 6, 1);
    // With nothing stored, the defaults are top count 3, start on the given day and end at
    // 23:59:59.
    cp::PartnerStatSettings s = cp::readPartnerStatSettings(shopDir, today);
    EXPECT_EQ(s.topHow, 3);
    EXPECT_EQ(s.startDate, today);
    EXPECT_EQ(s.endTime, QTime(23, 59, 59));
    s.startDate = QDate(2024, 3, 15);
    s.startTime = QTime(8, 30);
    s.partFilter = 1;
    s.partIds = u"7,12"_s;
    // With false the times are not written: startTime reads back as 00:00 while the date, filter
    // and ids come back stored.
    cp::writePeriodSettings(shopDir, s, false);
    const cp::PartnerStatSettings back = cp::readPartnerStatSettings(shopDir, today);
    EXPECT_EQ(back.startDate, QDate(2024, 3, 15));
    EXPECT_EQ(back.startTime, QTime(0, 0)) << "a daily request leaves the times as they were";
    EXPECT_EQ(back.partIds, u"7,12"_s);

    // Overwrites Shop.ini with a dashed date, a word for a time, a top count of 9 and a letter for
    // the filter; each is expected to read as its default.
    writeList(u"Shop.ini"_s, "[Partner]\nStatStartDate=2024-03-15\nStatEndTime=late\nStatTopHow=9\nStatPartFilter=x\n");
    const cp::PartnerStatSettings damaged = cp::readPartnerStatSettings(shopDir, today);
    EXPECT_EQ(damaged.startDate, today);
    EXPECT_EQ(damaged.endTime, QTime(23, 59, 59));
    EXPECT_EQ(damaged.topHow, 3);
    EXPECT_EQ(damaged.partFilter, 0);
}

TEST(PartnerChartVariants, TheTenVariantsWithTheirSeriesKindsAndColours)
{
    // Ten variants; five are checked series by series for column, area or line, and RGB colour.
    const auto &variants = cp::chartVariants();
    ASSERT_EQ(variants.size(), 10);
    struct Case
    {
        int variant;
        QStringList columns;
        bool area;
        QList<cp::ChartColour> colours;
    };
    const cp::ChartColour blue{0, 128, 192}, orange{255, 128, 64}, orders{255, 128, 0}, green{128, 255, 128},
        pink{255, 128, 128};
    const Case cases[] = {
        {0, {u"part_total"_s}, true, {blue}},
        {2, {u"part_status0"_s, u"part_status1"_s, u"part_status2"_s, u"part_status3"_s}, false,
         {green, blue, orange, pink}},
        {5, {u"click_all"_s, u"click_accept"_s}, true, {orange, blue}},
        {7, {u"orders_all_sum"_s, u"orders_part_sum"_s}, true, {orders, blue}},
        {9, {u"account_oper0_sum"_s, u"account_oper1_sum"_s, u"account_oper2_sum"_s}, true, {green, blue, pink}},
    };
    for (const Case &c : cases) {
        const cp::ChartVariant &v = variants.at(c.variant);
        ASSERT_EQ(v.series.size(), c.columns.size()) << c.variant;
        for (int i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(v.series[i].column, c.columns[i]);
            EXPECT_EQ(v.series[i].area, c.area);
            EXPECT_EQ(v.series[i].colour, c.colours[i]) << c.variant << " " << i;
        }
    }
    // The text keeps its two trailing spaces.
    EXPECT_EQ(variants[1].text, u"Количество новых партнеров  "_s);
    EXPECT_EQ(variants[2].series[0].title, u"Партнер-новичек"_s);
    EXPECT_EQ(variants[2].series[3].marker, cp::ChartMarker::Diamond);
}

} // namespace

// The reports' logic over a small seeded cache: the curves drawing objects
// draw, the five-series turn and its clearing, the combined phrase and domain
// curve, clicks that must draw nothing, and the values templates are filled with.
#include "tests/support/TestEnvironment.h"
#include "tests/watch/reports/SeededCache.h"
#include "watch/StatCache.h"
#include "watch/reports/ChartSeries.h"
#include "watch/reports/DrillRules.h"
#include "watch/reports/StatReports.h"
#include "watch/stats/StatKinds.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace watch::reports;

namespace {

// Each test gets a cache recreated in a fresh directory and seeded with the same rows, so every
// expected number below comes from the seed alone and no test sees another's changes.
class StatReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache must be recreated before its database is taken and seeded; seeding first would
        // have nothing to write into.
        cache.recreate(testsupport::freshDir(u"shop"_s));
        db = cache.database();
        // All counts, sums and curve values checked in this file come from these seeded rows.
        watchtest::seedStatCache(db);
    }

    // Draws what a click on the object with the tag draws into `chart`; false
    // when the click draws nothing.
    bool click(ChartSeries &chart, const QString &object, const QString &tag)
    {
        // classifyObject turns the object name into an action; only Clear and Draw are handled
        // here, so any other action, such as the picker-driven phrase/domain link or an unknown
        // name, makes the helper return false.
        const ObjectClick what = classifyObject(object);
        // Clearing ignores the tag and counts as an answered click, which is why the test clicks
        // it with an empty tag.
        if (what.action == ObjectClick::Action::Clear) {
            chart.clear();
            return true;
        }
        if (what.action != ObjectClick::Action::Draw)
            return false;
        // The rule is read only after the action has been checked to be Draw.
        std::optional<Curve> curve = runDrillRule(db, *what.rule, tag);
        // No curve means the tag was refused or matched no rows; the chart is then left exactly as
        // it was.
        if (!curve)
            return false;
        chart.draw(std::move(*curve));
        return true;
    }

    // Lists every statistics table as "name=count", joined by spaces, so comparing two dumps shows
    // whether any click added or removed rows in any table.
    QString tableDump()
    {
        QStringList rows;
        for (const core::db::TableDef &def : watch::statTables()) {
            QSqlQuery q = core::db::runSql(db, u"SELECT COUNT(*) FROM "_s + QString(def.name));
            // COUNT(*) always yields one row, so the result of next() is not checked.
            q.next();
            rows << QString(def.name) + u'=' + q.value(0).toString();
        }
        return rows.join(u' ');
    }

    watch::StatCache cache;
    QSqlDatabase db;
};

// The chart holds five series; the sixth draw reuses the first slot instead of growing the list.
TEST_F(StatReportsTest, SixthDomainCurveReplacesTheFirstAndClearingStartsTheTurnAgain)
{
    ChartSeries chart;
    // ASSERT stops the test at the first click that fails to draw, so later expectations never run
    // on a half-filled chart.
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(click(chart, u"MVisitorDomenDay"_s, u"site%1.ru"_s.arg(n)));
    // Titles come back in slot order, not draw order: site6.ru sits in slot 0 where site1.ru was.
    EXPECT_EQ(chart.visibleTitles(),
              (QStringList{u"site6.ru"_s, u"site2.ru"_s, u"site3.ru"_s, u"site4.ru"_s, u"site5.ru"_s}));
    // The counter is the slot the next draw uses: six draws over five slots leave it at 6 mod 5 =
    // 1.
    EXPECT_EQ(chart.counter(), 1);
    const Curve &sixth = chart.series()[0].curve;
    EXPECT_EQ(sixth.x, (QList<QDate>{QDate(2024, 3, 4), QDate(2024, 3, 5)}));
    EXPECT_EQ(sixth.y, (QList<double>{6, 16}));

    // Clearing empties every slot and resets the counter, so the next draw starts again at slot 0.
    ASSERT_TRUE(click(chart, u"MVisitorDomenDayClear"_s, QString()));
    EXPECT_TRUE(chart.visibleTitles().isEmpty());
    ASSERT_TRUE(click(chart, u"MVisitorDomenDay"_s, u"site3.ru"_s));
    EXPECT_EQ(chart.visibleTitles(), QStringList{u"site3.ru"_s});
    EXPECT_EQ(chart.series()[0].curve.title, u"site3.ru"_s);
    // One draw after clearing moves the counter from 0 to 1.
    EXPECT_EQ(chart.counter(), 1);
}

TEST_F(StatReportsTest, EachKindDrawsItsOwnColumnAndTitle)
{
    struct Case
    {
        QString object;
        QString tag;
        QString title;
        QList<double> y;
    };
    // The " 3 " case shows that spaces around a numeric id are accepted; the weekly phrase values
    // 13 and 3 add up to the 16 the phrase list reports below.
    const Case cases[] = {
        // Goods and sections are titled by their name; the id is bound as a number.
        {u"MTopGoodsDay"_s, u"5"_s, u"Чайник \"Заря\""_s, {6, 9}},
        {u"MTopTopicDay"_s, u" 3 "_s, u"Посуда"_s, {12, 8}},
        // A phrase sums its domains per period.
        {u"MVisitorKeywordWeek"_s, u"купить чайник"_s, u"купить чайник"_s, {13, 3}},
        // Orders are counted, not summed in money.
        {u"MOrderDomenWeek"_s, u"yandex.ru"_s, u"yandex.ru"_s, {2, 3}},
        {u"MOrderKeywordWeek"_s, u"купить чайник"_s, u"купить чайник"_s, {3}},
        {u"MShopSearchDay"_s, u"чайник"_s, u"чайник"_s, {5, 1}},
        // A tag is a value, never a piece of SQL.
        {u"MOrderDomenWeek"_s, u"a&b.ru"_s, u"a&b.ru"_s, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object.toStdString() + " " + c.tag.toStdString());
        const ObjectClick what = classifyObject(c.object);
        ASSERT_EQ(what.action, ObjectClick::Action::Draw);
        // The rule is run straight from the rule table, without a chart, so only the curve's title
        // and values are checked here.
        const std::optional<Curve> curve = runDrillRule(db, *what.rule, c.tag);
        ASSERT_TRUE(curve.has_value());
        EXPECT_EQ(curve->title, c.title);
        EXPECT_EQ(curve->y, c.y);
    }
}

// Each case must leave the chart empty with its counter at 0, and the table counts must not move.
TEST_F(StatReportsTest, UnsafeEmptyAndUnknownClicksDrawNothingAndLeaveTheCache)
{
    const QString before = tableDump();
    struct Case
    {
        QString object;
        QString tag;
    };
    // Tags carrying SQL text must be refused, an empty tag draws nothing, ids and domains absent
    // from the seed give no rows, and objects without a rule are not drawn at all.
    const Case cases[] = {
        {u"MTopGoodsDay"_s, u"5 OR 1=1"_s},
        {u"MTopGoodsDay"_s, u"5; DELETE FROM ss_top_store_day"_s},
        {u"MTopTopicMonth"_s, u""_s},
        {u"MTopGoodsDay"_s, u"77"_s},                        // no such goods
        {u"MVisitorDomenDay"_s, u"nowhere.ru"_s},             // no such domain
        {u"MVisitorDomenDay"_s, u"' OR ''='"_s},
        {u"MOrderDomenDay"_s, u"yandex.ru"_s},                // orders have no days
        {u"MSomethingElse"_s, u"1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object.toStdString() + " " + c.tag.toStdString());
        // A fresh chart per case keeps one wrongly drawn curve from being hidden by a later case.
        ChartSeries chart;
        EXPECT_FALSE(click(chart, c.object, c.tag));
        EXPECT_TRUE(chart.visibleTitles().isEmpty());
        EXPECT_EQ(chart.counter(), 0);
    }
    // A tag run as a statement would change a row count, for example of the top goods day table,
    // and this dump would differ.
    EXPECT_EQ(tableDump(), before);
}

TEST_F(StatReportsTest, EveryRuleAndListStatementRunsOnTheCache)
{
    // A misspelt table or column in the rule table is found here, not by a user's click.
    for (const DrillRule &rule : drillRules()) {
        SCOPED_TRACE(std::string(rule.object.data(), size_t(rule.object.size())));
        // The tag "1" may match no rows; only that each statement runs without throwing is
        // checked.
        EXPECT_NO_THROW(runDrillRule(db, rule, u"1"_s));
        const ObjectClick what = classifyObject(QString(rule.object));
        // classifyObject must return a pointer into the same rule table, so the rules are compared
        // by address.
        EXPECT_EQ(what.rule, &rule);
        EXPECT_EQ(what.chart, chartOf(rule.period));
        // Adding "Clear" to any rule's object name must classify as clearing that rule's chart.
        EXPECT_EQ(classifyObject(QString(QString(rule.object) + u"Clear"_s)).action, ObjectClick::Action::Clear);
    }
    for (Period step : {Period::Day, Period::Week, Period::Month}) {
        EXPECT_NO_THROW(core::db::runSql(db, keywordListSql(step)));
        // The domain list statement takes the phrase as its single bound value.
        EXPECT_NO_THROW(core::db::runSql(db, domainListSql(step), {u"кофе"_s}));
        EXPECT_NO_THROW(keywordDomainCurve(db, step, u"кофе"_s, u"yandex.ru"_s));
    }
    EXPECT_EQ(classifyObject(u"MKeywordDomen"_s).action, ObjectClick::Action::KeywordDomain);
    EXPECT_EQ(classifyObject(u"MKeywordDomenClear"_s).chart, u"ChartKeywordDomen"_s);
}

TEST_F(StatReportsTest, WeeklyCurveOfTheTopPhraseAndItsFirstDomain)
{
    // The phrase list is ordered by total, so its first row is the week's top phrase.
    QSqlQuery phrases = core::db::runSql(db, keywordListSql(Period::Week));
    ASSERT_TRUE(phrases.next());
    const QString phrase = phrases.value(u"keyword"_s).toString();
    EXPECT_EQ(phrase, u"купить чайник"_s);
    // 16 is the weekly phrase total, the 13 + 3 that the phrase curve above sums per week.
    EXPECT_EQ(phrases.value(u"how_all"_s).toInt(), 16);
    QSqlQuery domains = core::db::runSql(db, domainListSql(Period::Week), {phrase});
    ASSERT_TRUE(domains.next());
    const QString domain = domains.value(u"domen"_s).toString();
    EXPECT_EQ(domain, u"yandex.ru"_s);

    const std::optional<Curve> curve = keywordDomainCurve(db, Period::Week, phrase, domain);
    ASSERT_TRUE(curve.has_value());
    // The combined curve is titled "domain : phrase".
    EXPECT_EQ(curve->title, u"yandex.ru : купить чайник"_s);
    EXPECT_EQ(curve->x, (QList<QDate>{QDate(2024, 2, 26), QDate(2024, 3, 4)}));
    // 9 and 3 are this one domain's share of the phrase's weekly 13 and 3.
    EXPECT_EQ(curve->y, (QList<double>{9, 3}));
    // A phrase and domain pair with no rows yields no curve rather than an empty one.
    EXPECT_FALSE(keywordDomainCurve(db, Period::Week, u"кофе"_s, u"google.com"_s).has_value());
}

// A data set may carry several names; the first set whose names contain the one asked for is
// returned, or nullptr when none does.
const platform::ReportDataSet *setNamed(const platform::ReportData &data, const QString &name)
{
    for (const platform::ReportDataSet &set : data.sets) {
        if (set.names.contains(name))
            return &set;
    }
    return nullptr;
}

// "<missing>" makes a lacking variable fail the comparison visibly instead of passing as an empty
// value.
QString variable(const platform::ReportData &data, const QString &name)
{
    for (const auto &[key, value] : data.variables) {
        if (key == name)
            return value;
    }
    return u"<missing>"_s;
}

TEST_F(StatReportsTest, TemplatesGetRowsPerPeriodWithRussianNumbersAndLinkTags)
{
    const ReportTexts texts{u"Korvex Shop Agent v5.4.0"_s, u"Чайная"_s};
    // The second argument is the report kind; kind 0 is the visits report.
    const platform::ReportData visits = statReportData(db, 0, texts);
    EXPECT_EQ(variable(visits, u"SoftName"_s), u"Korvex Shop Agent v5.4.0"_s);
    EXPECT_EQ(variable(visits, u"DayFrom"_s), u"04.03.2024"_s);
    EXPECT_EQ(variable(visits, u"DayTo"_s), u"06.03.2024"_s);
    EXPECT_EQ(variable(visits, u"MonthTo"_s), u"03.2024"_s);
    const platform::ReportDataSet *days = setNamed(visits, u"Day"_s);
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(days->rows.size(), 3u);
    EXPECT_EQ(days->fields, (QStringList{u"date"_s, u"visitor"_s, u"viewer"_s, u"per_visitor"_s}));
    // per_visitor is viewer divided by visitor: 30 / 20 = 1.5, written with two decimals and a
    // comma as separator, "1,50".
    EXPECT_EQ(days->rows[0].values, (QStringList{u"04.03.2024"_s, u"20"_s, u"30"_s, u"1,50"_s}));
    EXPECT_EQ(days->rows[2].values.at(3), u"1,00"_s);
    ASSERT_NE(setNamed(visits, u"VisitorMonth"_s), nullptr);

    // Orders by domain: the most orders first, sums in money form, the tag
    // ready for a link's address.
    const platform::ReportData orders = statReportData(db, 6, texts);
    // The orders report has no day set, since orders are kept only by week.
    EXPECT_EQ(setNamed(orders, u"Day"_s), nullptr);
    const platform::ReportDataSet *weeks = setNamed(orders, u"OrderDomenWeek"_s);
    ASSERT_NE(weeks, nullptr);
    ASSERT_EQ(weeks->rows.size(), 2u);
    // Rows are ordered by order count; the sum is written with a space between thousands and a
    // comma for decimals, and the last column repeats the domain as a link tag.
    EXPECT_EQ(weeks->rows[0].values, (QStringList{u"yandex.ru"_s, u"5"_s, u"19 200,50"_s, u"yandex.ru"_s}));
    // "&" in the tag is percent-encoded, so "a&b.ru" becomes "a%26b.ru" and cannot split the
    // link's query.
    EXPECT_EQ(weeks->rows[1].values.at(3), u"a%26b.ru"_s);

    const platform::ReportData phrases = statReportData(db, 2, texts);
    const platform::ReportDataSet *phraseWeeks = setNamed(phrases, u"Week"_s);
    ASSERT_NE(phraseWeeks, nullptr);
    EXPECT_EQ(phraseWeeks->rows[0].values.at(2), u"2"_s); // two domains
    EXPECT_EQ(phraseWeeks->rows[0].values.at(3), encodeTag(u"купить чайник"_s));
    // Decoding the tag gives back the phrase, so the link carries the exact text.
    EXPECT_EQ(QUrl::fromPercentEncoding(phraseWeeks->rows[0].values.at(3).toLatin1()), u"купить чайник"_s);

    // Each report kind maps to its own template file name.
    EXPECT_EQ(reportTemplateName(0), u"AgentVisitor.html"_s);
    EXPECT_EQ(reportTemplateName(7), u"AgentOrderKeyword.html"_s);
}

} // namespace

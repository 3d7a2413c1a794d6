/*
 * Holds the fixed table of drawing-object rules and the per-period statements, and runs them
 * against the statistics cache. classifyObject maps a clicked name to a rule and its chart.
 * runDrillRule and keywordDomainCurve prepare a statement, bind the tag or the phrase and domain,
 * execute it, and pass the query to readCurve, which builds the curve. The list statements are
 * only returned as text for the picker to run. Every per-period array is indexed by int(Period),
 * so its entries must stay in Day, Week, Month order.
 */
#include "watch/reports/DrillRules.h"

#include "core/sql/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace watch::reports {
namespace {

using L = QLatin1String;
using P = Period;
using T = CurveTitle;

// Visits by domain and by phrase, sections and goods by day, week and month;
// orders by week and month only (the storefront counts them so); site
// searches by day, week and month. Orders are counted (`how`), not summed.
constexpr DrillRule kRules[] = {
    {L("MVisitorDomenDay"), P::Day,
     u"SELECT isday, how FROM ss_visitor_domen_day WHERE domen=:tag ORDER BY isday", false, T::Tag, L("how")},
    {L("MVisitorDomenWeek"), P::Week,
     u"SELECT isweek, how FROM ss_visitor_domen_week WHERE domen=:tag ORDER BY isweek", false, T::Tag, L("how")},
    {L("MVisitorDomenMonth"), P::Month,
     u"SELECT ismonth, how FROM ss_visitor_domen_month WHERE domen=:tag ORDER BY ismonth", false, T::Tag, L("how")},

    {L("MVisitorKeywordDay"), P::Day,
     u"SELECT isday, SUM(how) AS how FROM ss_visitor_keyword_day WHERE keyword=:tag GROUP BY isday ORDER BY isday",
     false, T::Tag, L("how")},
    {L("MVisitorKeywordWeek"), P::Week,
     u"SELECT isweek, SUM(how) AS how FROM ss_visitor_keyword_week WHERE keyword=:tag GROUP BY isweek "
     u"ORDER BY isweek",
     false, T::Tag, L("how")},
    {L("MVisitorKeywordMonth"), P::Month,
     u"SELECT ismonth, SUM(how) AS how FROM ss_visitor_keyword_month WHERE keyword=:tag GROUP BY ismonth "
     u"ORDER BY ismonth",
     false, T::Tag, L("how")},

    {L("MTopTopicDay"), P::Day, u"SELECT isday, name, how FROM ss_top_topic_day WHERE id=:tag ORDER BY isday", true,
     T::FirstRowName, L("how")},
    {L("MTopTopicWeek"), P::Week, u"SELECT isweek, name, how FROM ss_top_topic_week WHERE id=:tag ORDER BY isweek",
     true, T::FirstRowName, L("how")},
    {L("MTopTopicMonth"), P::Month,
     u"SELECT ismonth, name, how FROM ss_top_topic_month WHERE id=:tag ORDER BY ismonth", true, T::FirstRowName,
     L("how")},

    {L("MTopGoodsDay"), P::Day, u"SELECT isday, name, how FROM ss_top_store_day WHERE id=:tag ORDER BY isday", true,
     T::FirstRowName, L("how")},
    {L("MTopGoodsWeek"), P::Week, u"SELECT isweek, name, how FROM ss_top_store_week WHERE id=:tag ORDER BY isweek",
     true, T::FirstRowName, L("how")},
    {L("MTopGoodsMonth"), P::Month,
     u"SELECT ismonth, name, how FROM ss_top_store_month WHERE id=:tag ORDER BY ismonth", true, T::FirstRowName,
     L("how")},

    {L("MOrderDomenWeek"), P::Week,
     u"SELECT isweek, how FROM ss_order_domen_week WHERE domen=:tag ORDER BY isweek", false, T::Tag, L("how")},
    {L("MOrderDomenMonth"), P::Month,
     u"SELECT ismonth, how FROM ss_order_domen_month WHERE domen=:tag ORDER BY ismonth", false, T::Tag, L("how")},

    {L("MOrderKeywordWeek"), P::Week,
     u"SELECT isweek, SUM(how) AS how FROM ss_order_keyword_week WHERE keyword=:tag GROUP BY isweek ORDER BY isweek",
     false, T::Tag, L("how")},
    {L("MOrderKeywordMonth"), P::Month,
     u"SELECT ismonth, SUM(how) AS how FROM ss_order_keyword_month WHERE keyword=:tag GROUP BY ismonth "
     u"ORDER BY ismonth",
     false, T::Tag, L("how")},

    {L("MShopSearchDay"), P::Day,
     u"SELECT isday, one_word, SUM(how) AS how_all FROM ss_shop_search_day WHERE one_word=:tag "
     u"GROUP BY isday, one_word ORDER BY isday",
     false, T::Tag, L("how_all")},
    {L("MShopSearchWeek"), P::Week,
     u"SELECT isweek, one_word, SUM(how) AS how_all FROM ss_shop_search_week WHERE one_word=:tag "
     u"GROUP BY isweek, one_word ORDER BY isweek",
     false, T::Tag, L("how_all")},
    {L("MShopSearchMonth"), P::Month,
     u"SELECT ismonth, one_word, SUM(how) AS how_all FROM ss_shop_search_month WHERE one_word=:tag "
     u"GROUP BY ismonth, one_word ORDER BY ismonth",
     false, T::Tag, L("how_all")},
};

// The combined curve and the picker's lists, one statement per step.
constexpr const char16_t *kKeywordDomainSql[] = {
    u"SELECT isday, how FROM ss_visitor_keyword_day WHERE keyword=:keyword AND domen=:domen ORDER BY isday",
    u"SELECT isweek, how FROM ss_visitor_keyword_week WHERE keyword=:keyword AND domen=:domen ORDER BY isweek",
    u"SELECT ismonth, how FROM ss_visitor_keyword_month WHERE keyword=:keyword AND domen=:domen ORDER BY ismonth",
};
// The row's place is the grid's key; ties are ordered by the text so the
// place of a row is the same at each reading.
constexpr const char16_t *kKeywordListSql[] = {
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, keyword) AS rn, keyword, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_day GROUP BY keyword ORDER BY how_all DESC, keyword",
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, keyword) AS rn, keyword, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_week GROUP BY keyword ORDER BY how_all DESC, keyword",
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, keyword) AS rn, keyword, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_month GROUP BY keyword ORDER BY how_all DESC, keyword",
};
// Unlike the other statements, each of these takes one positional "?" parameter, the phrase.
constexpr const char16_t *kDomainListSql[] = {
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, domen) AS rn, domen, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_day WHERE keyword=? GROUP BY domen ORDER BY how_all DESC, domen",
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, domen) AS rn, domen, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_week WHERE keyword=? GROUP BY domen ORDER BY how_all DESC, domen",
    u"SELECT ROW_NUMBER() OVER (ORDER BY SUM(how) DESC, domen) AS rn, domen, SUM(how) AS how_all "
    u"FROM ss_visitor_keyword_month WHERE keyword=? GROUP BY domen ORDER BY how_all DESC, domen",
};

// Builds the X column from the period word, for example "isday", which is the first column of
// every statement above.
QString xColumn(Period period)
{
    return u"is"_s + periodWord(period);
}

// The rows of an opened query as a curve; nothing without rows.
std::optional<Curve> readCurve(QSqlQuery &query, Period period, const QString &yColumn, CurveTitle title,
                               const QString &titleText)
{
    // Columns are looked up by name once. A missing name column gives -1, which the title choice
    // checks. A missing value column reads as an invalid value, which converts to 0.
    const QSqlRecord record = query.record();
    const int x = record.indexOf(xColumn(period));
    const int y = record.indexOf(yColumn);
    const int name = record.indexOf(u"name"_s);
    Curve curve;
    curve.period = period;
    bool any = false;
    while (query.next()) {
        // The title comes from the first row even when that row's date cannot be read.
        if (!any)
            curve.title = title == CurveTitle::FirstRowName && name >= 0 ? query.value(name).toString() : titleText;
        // Rows whose dates all fail to parse still give a curve, but one with no points.
        any = true;
        // Only the first ten characters are parsed, so any time part after the date is ignored.
        const QDate date = QDate::fromString(query.value(x).toString().left(10), u"yyyy-MM-dd"_s);
        if (!date.isValid())
            continue;
        curve.x.append(date);
        curve.y.append(query.value(y).toDouble());
    }
    if (!any)
        return std::nullopt;
    return curve;
}

} // namespace

QString periodWord(Period period)
{
    switch (period) {
    case Period::Day: return u"day"_s;
    case Period::Week: return u"week"_s;
    case Period::Month: return u"month"_s;
    }
    // Reached only for a value outside the enumeration, which gets an empty word.
    return {};
}

std::optional<Period> periodOfWord(QStringView word)
{
    // Matching is exact: "Day" or " day" is not a period.
    for (Period period : {Period::Day, Period::Week, Period::Month}) {
        if (word == periodWord(period))
            return period;
    }
    return std::nullopt;
}

std::span<const DrillRule> drillRules()
{
    return kRules;
}

QString chartOf(Period period)
{
    switch (period) {
    case Period::Day: return u"ChartDay"_s;
    case Period::Week: return u"ChartWeek"_s;
    case Period::Month: return u"ChartMonth"_s;
    }
    return {};
}

ObjectClick classifyObject(QStringView objectName)
{
    // A trailing "Clear" (5 characters) is cut off before matching, so "MVisitorDomenDayClear"
    // clears ChartDay. A clear never carries a rule. The name "Clear" alone leaves an empty name
    // that matches nothing.
    const bool clear = objectName.endsWith(u"Clear");
    const QStringView drawing = clear ? objectName.chopped(5) : objectName;
    const auto action = [clear](ObjectClick::Action draw) {
        return clear ? ObjectClick::Action::Clear : draw;
    };
    if (drawing == kKeywordDomainObject)
        return {action(ObjectClick::Action::KeywordDomain), nullptr, QString(kKeywordDomainChart)};
    // Rules are searched in table order, and the first rule with an equal object name wins.
    for (const DrillRule &rule : kRules) {
        if (drawing == rule.object)
            return {action(ObjectClick::Action::Draw), clear ? nullptr : &rule, chartOf(rule.period)};
    }
    return {};
}

std::optional<Curve> runDrillRule(const QSqlDatabase &db, const DrillRule &rule, const QString &tag)
{
    QVariant value = tag;
    // The pattern allows surrounding whitespace, an optional sign and at most 18 digits, so the
    // trimmed value always fits in a long long. Text tags are bound as they are.
    if (rule.integerTag) {
        // An id is a whole number and nothing else: "5 OR 1=1" draws nothing.
        static const QRegularExpression whole(u"^\\s*[+-]?\\d{1,18}\\s*$"_s);
        if (!whole.match(tag).hasMatch())
            return std::nullopt;
        value = tag.trimmed().toLongLong();
    }
    QSqlQuery query = core::db::prepare(db, QString::fromUtf16(rule.sql));
    query.bindValue(u":tag"_s, value);
    core::db::execPrepared(query);
    // The untrimmed tag also serves as the curve title for rules titled by tag.
    return readCurve(query, rule.period, QString(rule.y), rule.title, tag);
}

std::optional<Curve> keywordDomainCurve(const QSqlDatabase &db, Period step, const QString &keyword,
                                        const QString &domain)
{
    // int(step) picks the statement: Day 0, Week 1, Month 2.
    QSqlQuery query = core::db::prepare(db, QString::fromUtf16(kKeywordDomainSql[int(step)]));
    query.bindValue(u":keyword"_s, keyword);
    query.bindValue(u":domen"_s, domain);
    core::db::execPrepared(query);
    return readCurve(query, step, u"how"_s, CurveTitle::Tag, domain + u" : "_s + keyword);
}

QString keywordListSql(Period step)
{
    // Returned as text, not prepared: the caller runs it, and it takes no parameters.
    return QString::fromUtf16(kKeywordListSql[int(step)]);
}

QString domainListSql(Period step)
{
    // The caller must bind the phrase to the single positional parameter before running it.
    return QString::fromUtf16(kDomainListSql[int(step)]);
}

} // namespace watch::reports

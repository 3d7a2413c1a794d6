#pragma once

// What a click on a report's drawing object draws: the rules that turn an
// object's name ("MVisitorDomenDay") and its tag text into a curve read from
// the statistics cache, the combined search phrase and domain curve, and the
// statements of the phrase/domain picker. Every statement is written out in
// full, one per period, and takes its values as bound parameters: no text of
// a report ever becomes part of SQL.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace watch::reports {

enum class Period { Day, Week, Month };

// "day", "week" or "month": the period word of the cache's table names.
QString periodWord(Period period);
// The period of a word; nullopt for any other text.
std::optional<Period> periodOfWord(QStringView word);

// Where a curve's title comes from.
enum class CurveTitle {
    Tag,          // the clicked object's tag text
    FirstRowName, // the `name` column of the first row (sections and goods)
};

struct DrillRule
{
    QLatin1String object;    // the drawing object's name, e.g. "MVisitorDomenDay"
    Period period;           // chooses the chart, the table and the X column
    const char16_t *sql;     // one parameter, ":tag"
    bool integerTag;         // the tag is an id: bound as a whole number
    CurveTitle title;
    QLatin1String y;         // the column of the points' values
};

// All rules, one per drawing object.
std::span<const DrillRule> drillRules();

// The chart of a period: "ChartDay", "ChartWeek" or "ChartMonth"; and the
// chart of the combined curve.
QString chartOf(Period period);
inline constexpr QLatin1String kKeywordDomainChart{"ChartKeywordDomen"};
inline constexpr QLatin1String kKeywordDomainObject{"MKeywordDomen"};

// What a clicked object asks for.
struct ObjectClick
{
    enum class Action { None, Draw, Clear, KeywordDomain };
    Action action = Action::None;
    const DrillRule *rule = nullptr; // Draw only
    QString chart;                   // every action but None
};
// Names that are neither a rule's object, "MKeywordDomen", nor one of them
// followed by "Clear" give Action::None.
ObjectClick classifyObject(QStringView objectName);

// One curve: the period dates and their values, with its legend title.
struct Curve
{
    QString title;
    Period period = Period::Day;
    QList<QDate> x;
    QList<double> y;
};

// Runs the rule with the tag bound. Nothing (nullopt) when the rule's query
// finds no rows or, for an id rule, when the tag is not a whole number. Rows
// whose date cannot be read are left out; an empty value counts 0. Throws
// platform::Failure when the cache refuses the statement.
std::optional<Curve> runDrillRule(const QSqlDatabase &db, const DrillRule &rule, const QString &tag);

// The visits of one search phrase from one domain, per step; titled
// "domain : phrase". Nothing when the pair has no rows.
std::optional<Curve> keywordDomainCurve(const QSqlDatabase &db, Period step, const QString &keyword,
                                        const QString &domain);

// The picker's lists. Phrases of the step's table with their visits summed,
// the most frequent first; the result columns are `rn` (the row's place, a
// key for the grid), `keyword` and `how_all`.
QString keywordListSql(Period step);
// The domains of one phrase (bound as the one parameter), the most frequent
// first; columns `rn`, `domen` and `how_all`.
QString domainListSql(Period step);

} // namespace watch::reports

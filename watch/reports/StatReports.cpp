/*
 * Turns the statistics cache into the values a kind's report template is filled with. For each
 * period the kind keeps, the kind's statement from kindReport is formatted with the period's table
 * and date column (from periodOfTable) and run once. Each result row becomes one report row, its
 * fields formatted by name: dates, views per visitor, sums, percent-encoded tags and counts. Kinds
 * are indexes shared with statKinds(), so the statement table here must stay in that table's
 * order. Each period's first and last dates, row count and has-rows flag go out as variables and
 * named parts beside its data set.
 */
#include "watch/reports/StatReports.h"

#include "core/base/Money.h"
#include "core/sql/Sql.h"
#include "watch/stats/StatKinds.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace watch::reports {
namespace {

// One kind's statement per period: %1 the period's table, %2 its date column.
// Besides the fields, every statement gives `date_from` and `date_to`, the
// period's first and last date over all its rows.
struct KindReport
{
    // Prefix of the data set's second name: "VisitorDomen" + "Day" gives "VisitorDomenDay".
    QLatin1String key;
    // Filled in through QString::arg. In the grouped statements MIN(MIN(%2)) OVER () first takes
    // each group's earliest date, then the earliest of those over the whole result, so date_from
    // and date_to hold the same values on every row.
    const char16_t *sql;
    // Output fields in row order. "tag" is read from tagColumn and "per_visitor" is computed from
    // the visitor and viewer columns; every other field comes from the column of the same name.
    QStringList fields;
    QString tagColumn; // empty: the kind has no drawing objects
};

// kind must lie in 0..7; it indexes the array directly, in the same order as statKinds().
const KindReport &kindReport(int kind)
{
    static const KindReport kReports[] = {
        {QLatin1String("Visitor"),
         u"SELECT %2 AS date, visitor, viewer, MIN(%2) OVER () AS date_from, MAX(%2) OVER () AS date_to "
         u"FROM %1 ORDER BY %2",
         {u"date"_s, u"visitor"_s, u"viewer"_s, u"per_visitor"_s}, QString()},
        {QLatin1String("VisitorDomen"),
         u"SELECT domen, SUM(how) AS how, MIN(MIN(%2)) OVER () AS date_from, MAX(MAX(%2)) OVER () AS date_to "
         u"FROM %1 GROUP BY domen ORDER BY how DESC, domen",
         {u"domen"_s, u"how"_s, u"tag"_s}, u"domen"_s},
        {QLatin1String("VisitorKeyword"),
         u"SELECT keyword, SUM(how) AS how, COUNT(DISTINCT domen) AS domains, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY keyword ORDER BY how DESC, keyword",
         {u"keyword"_s, u"how"_s, u"domains"_s, u"tag"_s}, u"keyword"_s},
        {QLatin1String("TopTopic"),
         u"SELECT id, MAX(name) AS name, SUM(how) AS how, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY id ORDER BY how DESC, id",
         {u"id"_s, u"name"_s, u"how"_s, u"tag"_s}, u"id"_s},
        {QLatin1String("TopGoods"),
         u"SELECT id, MAX(name) AS name, SUM(how) AS how, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY id ORDER BY how DESC, id",
         {u"id"_s, u"name"_s, u"how"_s, u"tag"_s}, u"id"_s},
        {QLatin1String("ShopSearch"),
         u"SELECT one_word, SUM(how) AS how, COUNT(DISTINCT phrase) AS phrases, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY one_word ORDER BY how DESC, one_word",
         {u"one_word"_s, u"how"_s, u"phrases"_s, u"tag"_s}, u"one_word"_s},
        {QLatin1String("OrderDomen"),
         u"SELECT domen, SUM(how) AS how, SUM(suma) AS suma, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY domen ORDER BY how DESC, domen",
         {u"domen"_s, u"how"_s, u"suma"_s, u"tag"_s}, u"domen"_s},
        {QLatin1String("OrderKeyword"),
         u"SELECT keyword, SUM(how) AS how, SUM(suma) AS suma, MIN(MIN(%2)) OVER () AS date_from, "
         u"MAX(MAX(%2)) OVER () AS date_to FROM %1 GROUP BY keyword ORDER BY how DESC, keyword",
         {u"keyword"_s, u"how"_s, u"suma"_s, u"tag"_s}, u"keyword"_s},
    };
    // Keeps the count equal to the eight kinds of statKinds(); a new kind needs its statement here
    // at the same index.
    static_assert(std::size(kReports) == 8);
    return kReports[kind];
}

// "Day", "Week" or "Month" for a cache table's name, with its date column.
std::pair<QString, QString> periodOfTable(QStringView table)
{
    // Any name not ending in _day or _week counts as a month, e.g. "ss_order_domen_month" gives
    // "Month" and "ismonth".
    if (table.endsWith(u"_day"))
        return {u"Day"_s, u"isday"_s};
    if (table.endsWith(u"_week"))
        return {u"Week"_s, u"isweek"_s};
    return {u"Month"_s, u"ismonth"_s};
}

QString dateText(const QVariant &stored, bool month)
{
    // Only the first ten characters are read, so a stored value with a time after the day still
    // parses; anything that does not parse gives an empty text.
    const QDate date = QDate::fromString(stored.toString().left(10), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return {};
    // The month form drops the day.
    return date.toString(month ? u"MM.yyyy"_s : u"dd.MM.yyyy"_s);
}

QString countText(const QVariant &value)
{
    // A NULL stays empty rather than becoming "0"; anything else is printed as a whole number.
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

QString reportTemplateName(int kind)
{
    // Kind 1 gives "AgentVisitorDomen.html".
    return u"Agent"_s + QString(statKinds()[size_t(kind)].key) + u".html"_s;
}

QString reportTemplatePath(const QString &shopDir, int kind)
{
    // For kind 0 this is shopDir/FR/AgentVisitor.html.
    return QDir(shopDir).filePath(u"FR/"_s + reportTemplateName(kind));
}

QString encodeTag(const QString &tag)
{
    // QUrl::toPercentEncoding leaves letters, digits and -._~ as they are and writes every other
    // byte of the UTF-8 text as %XX, so a space becomes "%20". The result is pure ASCII, which
    // fromLatin1 reads unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(tag));
}

platform::ReportData statReportData(const QSqlDatabase &db, int kind, const ReportTexts &texts)
{
    const StatKind &stat = statKinds()[size_t(kind)];
    const KindReport &report = kindReport(kind);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    platform::ReportData data;
    // These three lead; each period then appends its From, To and Rows after them, in the order of
    // stat.periods.
    data.variables = {{u"SoftName"_s, texts.softName},
                      {u"Title"_s, QString::fromUtf16(stat.report)},
                      {u"ShopName"_s, texts.shopName}};
    for (const StatPeriod &period : stat.periods) {
        const auto [periodName, dateColumn] = periodOfTable(QString(period.table));
        const bool month = periodName == u"Month"_s;
        platform::ReportDataSet set;
        // For example "Day" and "VisitorDomenDay": the template can address the set by either
        // name.
        set.names = {periodName, QString(report.key) + periodName};
        set.fields = report.fields;
        QString from;
        QString to;
        // With the cache closed the period still gets an empty set, empty From and To, Rows "0"
        // and Has<Period> false.
        if (db.isOpen()) {
            QSqlQuery query =
                core::db::runSql(db, QString::fromUtf16(report.sql).arg(QString(period.table), dateColumn));
            const QSqlRecord record = query.record();
            QList<int> columns;
            // One column index per output field, looked up once before the rows. A field with no
            // column gets -1 and yields a null value below.
            for (const QString &field : report.fields)
                columns.append(record.indexOf(field == u"tag"_s ? report.tagColumn : field));
            const int visitor = record.indexOf(u"visitor"_s);
            const int viewer = record.indexOf(u"viewer"_s);
            const int dateFrom = record.indexOf(u"date_from"_s);
            const int dateTo = record.indexOf(u"date_to"_s);
            while (query.next()) {
                // The window values are the same on every row, so the first row's are enough.
                if (from.isEmpty()) {
                    from = dateText(query.value(dateFrom), month);
                    to = dateText(query.value(dateTo), month);
                }
                platform::ReportRow row;
                for (qsizetype i = 0; i < report.fields.size(); ++i) {
                    const QString &field = report.fields.at(i);
                    const QVariant value = columns.at(i) >= 0 ? query.value(columns.at(i)) : QVariant();
                    if (field == u"date"_s) {
                        row.values.append(dateText(value, month));
                    } else if (field == u"per_visitor"_s) {
                        const qint64 people = query.value(visitor).toLongLong();
                        const double views = query.value(viewer).toDouble();
                        // The Russian locale writes a decimal comma: 3 views by 2 visitors give
                        // "1,50". With no visitors the result is "0,00" instead of a division by
                        // zero.
                        row.values.append(russian.toString(people > 0 ? views / double(people) : 0.0, 'f', 2));
                    } else if (field == u"suma"_s) {
                        row.values.append(core::Money::storedGroupedText(value.toDouble()));
                    } else if (field == u"tag"_s) {
                        row.values.append(encodeTag(value.toString()));
                    } else if (field == u"how"_s || field == u"visitor"_s || field == u"viewer"_s
                               || field == u"domains"_s || field == u"phrases"_s || field == u"id"_s) {
                        row.values.append(countText(value));
                    } else {
                        row.values.append(value.toString());
                    }
                }
                set.rows.push_back(std::move(row));
            }
        }
        data.variables.append({periodName + u"From"_s, from});
        data.variables.append({periodName + u"To"_s, to});
        data.variables.append({periodName + u"Rows"_s, QString::number(set.rows.size())});
        // True only when the period produced at least one row.
        data.objects.append({u"Has"_s + periodName, !set.rows.empty()});
        data.sets.push_back(std::move(set));
    }
    return data;
}

} // namespace watch::reports

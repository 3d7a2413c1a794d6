#pragma once

// The affiliate programme's statistics: the five requests of
// "/admin/partner.php", their tables and lists, the parameters remembered in
// the shop's "Shop.ini" [Partner], and the chart's variants.

#include "core/channel/RequestChannel.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

namespace content::partners {

// --- The five kinds ---
enum class StatKind { Common, Top, Visits, Days, Month };

struct StatTarget
{
    const char16_t *table;
    const char16_t *section;
};
StatTarget statTarget(StatKind kind);
// The list of the kind, one statement; its key is `key` (rowid where the table has none).
QString statListSql(StatKind kind);
QString statListKey(StatKind kind);

// "Найдено записей по вашему запросу: …" for a cut visits, daily or monthly reply.
QString statCutWarning(qint64 total, qint64 transfer);

// --- [Partner] in Shop.ini ---
struct PartnerStatSettings
{
    int topHow = 3;      // index of 10, 20, 50, 100, 1000
    int topDateType = 3; // index of today, today and yesterday, 7 days, 30 days, all time
    int topSortType = 3; // index of the five sort keys
    QDate startDate;
    QDate endDate;
    QTime startTime{0, 0, 0};
    QTime endTime{23, 59, 59};
    int partFilter = 0; // 0 all partners, 1 the ids typed
    QString partIds;
};
// Values that no longer read (another form, out of range) fall back to the
// defaults: today's date, 00:00:00 and 23:59:59, index 3, filter 0.
PartnerStatSettings readPartnerStatSettings(const QString &shopDir, const QDate &today);
void writeTopSettings(const QString &shopDir, const PartnerStatSettings &settings);
// The dates, filter and ids; the times too when `withTimes` (the visits request).
void writePeriodSettings(const QString &shopDir, const PartnerStatSettings &settings, bool withTimes);

// --- Requests ---
core::channel::Request statCommonRequest(const QDate &start, const QDate &end);
inline constexpr int kTopHows[] = {10, 20, 50, 100, 1000};
core::channel::Request statTopRequest(int sortType, int howIndex, int dateType, const QDate &today);
// Visits (with the times), daily or monthly (start at the first of its month).
core::channel::Request statPeriodRequest(StatKind kind, const PartnerStatSettings &settings);

// --- The chart of the common statistics ---
struct ChartColour
{
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const ChartColour &, const ChartColour &) = default;
};
enum class ChartMarker { None, Rectangle, Circle, Triangle, Diamond };
struct ChartSeriesSpec
{
    bool area = true; // an area, else a line
    QString title;
    QString column;
    ChartColour colour;
    ChartMarker marker = ChartMarker::None;
};
struct ChartVariant
{
    QString text; // the chooser's text and the chart's title
    QList<ChartSeriesSpec> series;
};
const QList<ChartVariant> &chartVariants();

// The common statistics as the chart draws them: per day (in date order) the
// value of every column the variants use.
struct CommonStatDay
{
    QDate day;
    QHash<QString, double> values;
};
QList<CommonStatDay> readCommonStats(const QSqlDatabase &db);

// The chart's date axis: labels only on whole days, the same number of days
// apart, at most `maxLabels` of them. The axis runs from `first` to `last`,
// stretched past `last` to the next label when the days do not divide evenly;
// a single day (or none: `first` == `last`) spans to the next day.
struct DayAxis
{
    QDate first;
    QDate last;
    int labels = 2;
    int step = 1; // days from one label to the next
};
DayAxis dayAxis(const QDate &first, const QDate &last, int maxLabels);

} // namespace content::partners

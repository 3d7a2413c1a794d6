/*
 * Builds the affiliate statistics' storefront requests and the statements that list their local
 * tables, and keeps the remembered parameters in the shop's ini section. readPartnerStatSettings
 * loads the top, period and filter values with fallbacks, and writeTopSettings and
 * writePeriodSettings store them back. The request builders turn these values into form-encoded
 * pairs whose dates are sent year first. readCommonStats and dayAxis feed the chart: the first
 * gives each day's value for every column of the common table, and the second fits evenly spaced
 * whole-day labels to the dates. chartVariants says which columns each chart choice draws.
 */
#include "content/partners/PartnerStats.h"

#include "content/partners/PartnerCatalog.h"
#include "core/base/ProgramIni.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace content::partners {

namespace {

// Every key of this file is read and written under this one section.
const QString kSection = u"Partner"_s;
// The Russian short date and long time forms, whatever the machine's locale:
// the file is read again by this program under any settings.
const QString kDateForm = u"dd.MM.yyyy"_s;
const QString kTimeForm = u"hh:mm:ss"_s;

// The requests' date form, year.month.day zero-padded, is separate from kDateForm, the form the
// ini keeps; a date is never sent in the ini form.
QString wireDate(const QDate &date)
{
    return date.toString(u"yyyy.MM.dd"_s);
}

// Only the values are encoded with core::UrlEncode; names go as written. Pairs keep their order,
// and an empty list gives an empty string.
QString joinPairs(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList joined;
    for (const auto &[name, value] : pairs)
        joined.append(name + u'=' + core::UrlEncode(value));
    return joined.join(u'&');
}

// A stored chooser index: a trimmed whole number in 0..4 is kept, anything else gives 3, so " 2 "
// gives 2 while "7" or "x" give 3.
int indexOr3(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0 && value <= 4 ? value : 3;
}

} // namespace

// Common, Visits, Days and Month replies share the "LOG" section, and only Top reads "PARTNERS".
// The last return runs only for a value outside the enum and falls back to the visits table.
StatTarget statTarget(StatKind kind)
{
    switch (kind) {
    case StatKind::Common:
        return {u"partner_stat_common", u"LOG"};
    case StatKind::Top:
        return {u"partner_stat_top", u"PARTNERS"};
    case StatKind::Visits:
        return {u"partner_stat", u"LOG"};
    case StatKind::Days:
        return {u"partner_stat_days", u"LOG"};
    case StatKind::Month:
        return {u"partner_stat_month", u"LOG"};
    }
    return {u"partner_stat", u"LOG"};
}

// The tables other than partner_stat_top expose rowid as row_key, and statListKey names that
// column; Top is keyed by its own `top`. Common lists the oldest day first, the rest newest first,
// and a value outside the enum gives an empty statement.
QString statListSql(StatKind kind)
{
    switch (kind) {
    case StatKind::Common:
        return u"SELECT rowid AS row_key, * FROM partner_stat_common ORDER BY isday"_s;
    case StatKind::Top:
        return u"SELECT * FROM partner_stat_top ORDER BY top"_s;
    case StatKind::Visits:
        return u"SELECT rowid AS row_key, * FROM partner_stat ORDER BY date_time DESC"_s;
    case StatKind::Days:
        return u"SELECT rowid AS row_key, * FROM partner_stat_days ORDER BY isday DESC"_s;
    case StatKind::Month:
        return u"SELECT rowid AS row_key, * FROM partner_stat_month ORDER BY ismonth DESC"_s;
    }
    return {};
}

QString statListKey(StatKind kind)
{
    return kind == StatKind::Top ? u"top"_s : u"row_key"_s;
}

// The total found fills %1 and the number loaded fills %2, in that order.
QString statCutWarning(qint64 total, qint64 transfer)
{
    return u"Найдено записей по вашему запросу: %1. Удалось загрузить: %2. Рекомендуем ограничить период "
           u"запрашиваемой статистики."_s.arg(total)
               .arg(transfer);
}

// A missing key gives the fallback, so an absent index reads "3" and becomes 3. A date must match
// kDateForm exactly after trimming, else it is `today`. A time that does not parse leaves the
// struct's 00:00:00 or 23:59:59. Only a filter of exactly 1 stays 1. The ids are kept as read,
// untrimmed.
PartnerStatSettings readPartnerStatSettings(const QString &shopDir, const QDate &today)
{
    const auto read = [&](const QString &key, const QString &fallback = {}) {
        return core::ReadShopIni(shopDir, kSection, key, fallback);
    };
    PartnerStatSettings s;
    s.topHow = indexOr3(read(u"StatTopHow"_s, u"3"_s));
    s.topDateType = indexOr3(read(u"StatTopDateType"_s, u"3"_s));
    s.topSortType = indexOr3(read(u"StatTopSortType"_s, u"3"_s));
    const QDate start = QDate::fromString(read(u"StatStartDate"_s).trimmed(), kDateForm);
    const QDate end = QDate::fromString(read(u"StatEndDate"_s).trimmed(), kDateForm);
    s.startDate = start.isValid() ? start : today;
    s.endDate = end.isValid() ? end : today;
    const QTime startTime = QTime::fromString(read(u"StatStartTime"_s).trimmed(), kTimeForm);
    const QTime endTime = QTime::fromString(read(u"StatEndTime"_s).trimmed(), kTimeForm);
    if (startTime.isValid())
        s.startTime = startTime;
    if (endTime.isValid())
        s.endTime = endTime;
    bool ok = false;
    const int filter = read(u"StatPartFilter"_s, u"0"_s).trimmed().toInt(&ok);
    s.partFilter = ok && filter == 1 ? 1 : 0;
    s.partIds = read(u"StatPartIDs"_s);
    return s;
}

// WriteShopIni is passed the value before the key name, as in every write of this file.
void writeTopSettings(const QString &shopDir, const PartnerStatSettings &s)
{
    core::WriteShopIni(shopDir, kSection, QString::number(s.topHow), u"StatTopHow"_s);
    core::WriteShopIni(shopDir, kSection, QString::number(s.topDateType), u"StatTopDateType"_s);
    core::WriteShopIni(shopDir, kSection, QString::number(s.topSortType), u"StatTopSortType"_s);
}

// Without `withTimes` the stored visit times stay as they were, so saving a daily or monthly
// period does not reset the visits' times.
void writePeriodSettings(const QString &shopDir, const PartnerStatSettings &s, bool withTimes)
{
    core::WriteShopIni(shopDir, kSection, s.startDate.toString(kDateForm), u"StatStartDate"_s);
    core::WriteShopIni(shopDir, kSection, s.endDate.toString(kDateForm), u"StatEndDate"_s);
    if (withTimes) {
        core::WriteShopIni(shopDir, kSection, s.startTime.toString(kTimeForm), u"StatStartTime"_s);
        core::WriteShopIni(shopDir, kSection, s.endTime.toString(kTimeForm), u"StatEndTime"_s);
    }
    core::WriteShopIni(shopDir, kSection, QString::number(s.partFilter), u"StatPartFilter"_s);
    core::WriteShopIni(shopDir, kSection, s.partIds, u"StatPartIDs"_s);
}

core::channel::Request statCommonRequest(const QDate &start, const QDate &end)
{
    return partnerRequest(u"GET_STAT_COMMON"_s,
                          joinPairs({{u"start_date"_s, wireDate(start)}, {u"end_date"_s, wireDate(end)}}));
}

// dateType 0..3 goes back 0, 1, 7 or 30 days, so 2 sends today minus 7 days; any other value, 4
// included, sends a date ten years back. howIndex is clamped to 0..4, so 9 picks 1000. sortType is
// sent unchecked.
core::channel::Request statTopRequest(int sortType, int howIndex, int dateType, const QDate &today)
{
    static constexpr int kDaysBack[] = {0, 1, 7, 30};
    const QDate toDate =
        dateType >= 0 && dateType < 4 ? today.addDays(-kDaysBack[dateType]) : today.addYears(-10);
    const int how = kTopHows[std::clamp(howIndex, 0, 4)];
    return partnerRequest(u"GET_STAT_PARTNER_TOP"_s, joinPairs({{u"sort_type"_s, QString::number(sortType)},
                                                                {u"how"_s, QString::number(how)},
                                                                {u"to_date"_s, wireDate(toDate)}}));
}

// The times go only with Visits, as hh:mm, so 23:59:59 is sent as "23:59". part_ids is sent even
// when the filter is 0. Any kind other than Visits or Days, Common and Top included, gets the
// monthly command.
core::channel::Request statPeriodRequest(StatKind kind, const PartnerStatSettings &s)
{
    QList<std::pair<QString, QString>> pairs;
    // The monthly request starts on day 1 of the start date's month: a start on day 17 sends day 1
    // of the same month.
    if (kind == StatKind::Month)
        pairs.append({u"start_date"_s, wireDate(QDate(s.startDate.year(), s.startDate.month(), 1))});
    else
        pairs.append({u"start_date"_s, wireDate(s.startDate)});
    pairs.append({u"end_date"_s, wireDate(s.endDate)});
    if (kind == StatKind::Visits) {
        pairs.append({u"start_time"_s, s.startTime.toString(u"hh:mm"_s)});
        pairs.append({u"end_time"_s, s.endTime.toString(u"hh:mm"_s)});
    }
    pairs.append({u"part_filter"_s, QString::number(s.partFilter)});
    pairs.append({u"part_ids"_s, s.partIds});
    const QString command = kind == StatKind::Visits ? u"GET_STAT_PARTNER"_s
                            : kind == StatKind::Days ? u"GET_STAT_PARTNER_DAYS"_s
                                                     : u"GET_STAT_PARTNER_MONTH"_s;
    return partnerRequest(command, joinPairs(pairs));
}

// The list is built on the first call and then returned by reference. Area series carry no marker,
// and line series each carry one. Each `column` has to name a column of partner_stat_common,
// because readCommonStats keys each day's values by the table's field names.
const QList<ChartVariant> &chartVariants()
{
    constexpr ChartColour blue{0, 128, 192}, orange{255, 128, 64}, orders{255, 128, 0},
        lightGreen{128, 255, 128}, pink{255, 128, 128};
    const auto area = [](const char16_t *title, const char16_t *column, ChartColour colour) {
        return ChartSeriesSpec{true, QString::fromUtf16(title), QString::fromUtf16(column), colour,
                               ChartMarker::None};
    };
    const auto line = [](const char16_t *title, const char16_t *column, ChartColour colour,
                         ChartMarker marker) {
        return ChartSeriesSpec{false, QString::fromUtf16(title), QString::fromUtf16(column), colour, marker};
    };
    static const QList<ChartVariant> variants{
        {u"Общее количество партнеров"_s, {area(u"Общее количество партнеров", u"part_total", blue)}},
        {u"Количество новых партнеров  "_s,
         {area(u"Количество новых партнеров  (суммарное количество с начала отчетного периода)", u"part_reg",
               blue)}},
        {u"Характеристики партнеров"_s,
         {line(u"Партнер-новичек", u"part_status0", lightGreen, ChartMarker::Rectangle),
          line(u"Проверенный партнер", u"part_status1", blue, ChartMarker::Circle),
          line(u"Подозрительный партнер", u"part_status2", orange, ChartMarker::Triangle),
          line(u"Партнер-нарушитель", u"part_status3", pink, ChartMarker::Diamond)}},
        {u"Процентное соотношение работающих партнеров к их общему числу"_s,
         {area(u"Процентное соотношение работающих партнеров к их общему числу", u"part_active", blue)}},
        {u"Суммарный баланс партнерских счетов"_s,
         {area(u"Суммарный баланс партнерских счетов", u"part_account_total", blue)}},
        {u"Количество посетителей через партнеров"_s,
         {area(u"Общее количество посетителей пришедших через партнеров", u"click_all", orange),
          area(u"Количество засчитанных посетителей пришедших через партнеров", u"click_accept", blue)}},
        {u"Количество заказов, поступивших через партнеров"_s,
         {area(u"Все заказы (суммарное количество с начала отчетного периода)", u"orders_all", orders),
          area(u"Заказы через партнеров (суммарное количество с начала отчетного периода)", u"orders_part",
               blue)}},
        {u"Баланс заказов, поступивших через партнеров"_s,
         {area(u"Баланс всех заказов (суммарное количество с начала отчетного периода)", u"orders_all_sum",
               orders),
          area(u"Баланс заказов через партнеров (суммарное количество с начала отчетного периода)",
               u"orders_part_sum", blue)}},
        {u"Количество операций со счетами партнеров"_s,
         {area(u"Зачисления (суммарное количество операций с начала отчетного периода)", u"account_oper0",
               lightGreen),
          area(u"Списания (суммарное количество операций с начала отчетного периода)", u"account_oper1",
               blue),
          area(u"Штрафование (суммарное количество операций с начала отчетного периода)", u"account_oper2",
               pink)}},
        {u"Баланс по операциям по счетам партнеров"_s,
         {area(u"Зачисления (суммарный баланс операций с начала отчетного периода)", u"account_oper0_sum",
               lightGreen),
          area(u"Списания (суммарный баланс операций с начала отчетного периода)", u"account_oper1_sum",
               blue),
          area(u"Штрафование (суммарный баланс операций с начала отчетного периода)", u"account_oper2_sum",
               pink)}},
    };
    return variants;
}

// Every column of every row, isday included, is stored as a double under its field name, so the
// chart finds any column a variant names. The day comes from the first 10 characters as
// yyyy-MM-dd, which drops a time part; a text of another form gives an invalid date.
QList<CommonStatDay> readCommonStats(const QSqlDatabase &db)
{
    QList<CommonStatDay> days;
    QSqlQuery query = core::db::runSql(db, u"SELECT * FROM partner_stat_common ORDER BY isday"_s);
    const QSqlRecord record = query.record();
    while (query.next()) {
        CommonStatDay day;
        day.day = QDate::fromString(query.value(u"isday"_s).toString().left(10), u"yyyy-MM-dd"_s);
        for (int i = 0; i < record.count(); ++i)
            day.values.insert(record.fieldName(i), query.value(i).toDouble());
        days.append(day);
    }
    return days;
}

// For example, `last` 10 days after `first` with maxLabels 4: span 10, intervals 3, step 4, used
// 3, so the axis runs 12 days with 4 labels. With `first` == `last`, or `last` before `first`, the
// span is 1 and the axis runs one day with 2 labels. A maxLabels of 1 or less still allows one
// interval, so step equals the span.
DayAxis dayAxis(const QDate &first, const QDate &last, int maxLabels)
{
    const qint64 span = std::max<qint64>(1, first.daysTo(last));
    const qint64 intervals = std::max(1, maxLabels - 1);
    const qint64 step = (span + intervals - 1) / intervals;
    const qint64 used = (span + step - 1) / step;
    return {first, first.addDays(step * used), int(used + 1), int(step)};
}

} // namespace content::partners

// Vendwatch's reports on a large statistics cache: 100,000 rows of daily
// visits by referring domain (a year of days, about 270 domains a day).
//   - a click on a domain redraws its chart: the rule's statement plus the
//     chart drawn as the page's picture; target under 0.5 s, printed beside
//     the bare statement over the same rows;
//   - the report's values (one statement per period), beside a bare scan of
//     the table.
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "core/sql/Sql.h"
#include "watch/StatCache.h"
#include "watch/reports/ChartSeries.h"
#include "watch/reports/DrillRules.h"
#include "watch/reports/StatReports.h"
#include "watch/ui/reports/ChartPicture.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double reportSeconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

void fillDomainVisits(QSqlDatabase &db, int rows)
{
    const QDate first(2024, 1, 1);
    const int domains = rows / 365 + 1;
    db.transaction();
    QSqlQuery insert = core::db::prepare(db, u"INSERT INTO ss_visitor_domen_day VALUES (?, ?, ?)"_s);
    for (int i = 0; i < rows; ++i) {
        insert.bindValue(0, first.addDays(i / domains).toString(u"yyyy-MM-dd"_s));
        insert.bindValue(1, u"www.domain-%1.ru"_s.arg(i % domains));
        insert.bindValue(2, (i * 7919) % 500);
        core::db::execPrepared(insert);
    }
    db.commit();
}

} // namespace

bool benchReportClick(const QString &folder)
{
    watch::StatCache cache;
    cache.recreate(folder + u"/report-shop"_s);
    QSqlDatabase db = cache.database();
    constexpr int kRows = 100000;
    fillDomainVisits(db, kRows);
    // The clicks' own peak, not filling the cache nor the visitor log's reference before it.
    bench::restartPeakMemory();
    const QString domain = u"www.domain-17.ru"_s;

    // The bare statement: the same rows read by hand.
    QElapsedTimer clock;
    clock.start();
    QSqlQuery bare =
        core::db::runSql(db, u"SELECT isday, how FROM ss_visitor_domen_day WHERE domen = ?"_s, {domain});
    int bareRows = 0;
    while (bare.next())
        ++bareRows;
    const double raw = reportSeconds(clock);

    // Five clicks on five domains fill the chart; the sixth redraws all five curves.
    const watch::reports::ObjectClick what = watch::reports::classifyObject(u"MVisitorDomenDay"_s);
    watch::reports::ChartSeries chart;
    double slowest = 0;
    int points = 0;
    for (int n = 0; n < 6; ++n) {
        clock.restart();
        std::optional<watch::reports::Curve> curve =
            watch::reports::runDrillRule(db, *what.rule, u"www.domain-%1.ru"_s.arg(17 + n));
        if (!curve)
            return false;
        points = int(curve->x.size());
        chart.draw(std::move(*curve));
        const QByteArray png = watch::chartPng(chart, QSize(680, 260));
        slowest = std::max(slowest, reportSeconds(clock));
        if (png.isEmpty())
            return false;
    }
    const bool clickOk = slowest < 0.5;
    std::printf("%-46s %8.3f s  bare statement %8.3f s (%d rows; %d points a curve)  target 0.5 s  %s\n",
                "report click redraws its chart (100,000 rows)", slowest, raw, bareRows, points,
                bench::verdict(clickOk));

    clock.restart();
    QSqlQuery scan = core::db::runSql(db, u"SELECT domen, how FROM ss_visitor_domen_day"_s);
    qint64 sum = 0;
    while (scan.next())
        sum += scan.value(1).toLongLong();
    const double scanRaw = reportSeconds(clock);
    clock.restart();
    const platform::ReportData data = watch::reports::statReportData(db, 1, {u"bench"_s, u"bench"_s});
    const double values = reportSeconds(clock);
    const double ratio = values / std::max(scanRaw, 1e-6);
    std::printf("%-46s %8.3f s  raw %8.3f s  ratio %5.2f  (%zu domains by day; sum %lld)\n",
                "report values of the domain report", values, scanRaw, ratio, data.sets.front().rows.size(),
                static_cast<long long>(sum));
    return clickOk;
}

// The order reports on the generated shop: the data of an aggregate report
// over all 20,000 listed orders beside the raw cost of its three statements
// (the orders, their lines, their customer fields, stepped through the SQLite
// C API on the same connection, alternated with it, best of three), the shipped "orders with their goods"
// template filled with it, and a 1,000-order report taken all the way to a loaded preview page (data,
// filling, and the web engine's load and PDF in a helper process, bench_report_preview, since this benchmark
// runs without widgets).
//
// Targets: the data at most 2x its reference; the template filled in < 2 s
// at full scale (a batch over every order: the bound grows with the archive);
// the 1,000-order report in the preview in < 20 s.

#include "bench/BenchHelpers.h"
#include "bench/Verdict.h"
#include "core/sql/RawStatement.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/reports/OrderReports.h"
#include "platform/Paths.h"
#include "platform/ReportTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

qint64 stepEveryValue(sqlite3 *db, const QString &sql)
{
    core::db::RawStatement statement(db, sql);
    qint64 rows = 0;
    while (statement.next()) {
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c)
            sqlite3_column_text(statement.get(), c);
        ++rows;
    }
    return rows;
}

// One order's rows widened to the listed orders, as the reports read them.
QString ofListed(QString oneOrder, const QString &listed)
{
    return oneOrder.replace(u"WHERE order_id = ? ORDER BY "_s,
                            u"WHERE order_id IN (SELECT id FROM (%1\n)) ORDER BY order_id, "_s.arg(listed));
}

void reportLine(const char *what, const bench::Cost &cost, const bench::Cost &raw, const char *target,
                bool met)
{
    std::printf("%-44s %9.1f ms   raw %9.1f ms   ratio %5.2f   cpu ratio %5.2f   (%s) %s\n", what,
                cost.wall * 1000, raw.wall * 1000, raw.wall > 0 ? cost.wall / raw.wall : 0.0,
                raw.cpu > 0 ? cost.cpu / raw.cpu : 0.0, target, bench::verdict(met));
    std::fflush(stdout);
}

} // namespace

void benchReports(QSqlDatabase db, const QString &folder, double batchScale)
{
    namespace reports = orders::reports;
    const auto list = orders::archive::orderListSql(orders::archive::PlacedTab);
    const reports::ReportTexts texts{.currency = u"руб."_s, .softName = u"Korvex Shop v5.4.0"_s};
    const reports::ReportSource all{.tab = orders::archive::PlacedTab,
                                    .listedSql = list.sql,
                                    .listedValues = list.values,
                                    .currentOrder =
                                        bench::scalarOf(db, u"SELECT MAX(id) FROM archive_order"_s)};
    sqlite3 *raw = core::db::sqliteHandle(db);

    // Reference: the report's three statements (the listed orders, their lines,
    // their customer fields) stepped through every value on the same connection.
    // Both sides warm, alternated, best of three.
    platform::ReportData data;
    const bench::Compared compared = bench::alternated(
        std::function<bench::Cost()>([&] {
            data = {}; // the last round's report goes outside the clock
            return bench::measure([&] { data = reports::aggregateReportData(db, all, texts); });
        }),
        std::function<bench::Cost()>([&] {
            return bench::measure([&] {
                stepEveryValue(raw, list.sql);
                stepEveryValue(raw, ofListed(orders::archive::goodsListSql(0), list.sql));
                stepEveryValue(raw, ofListed(orders::archive::clientListSql(0), list.sql));
            });
        }));
    reportLine("report data, every listed order", compared.ours, compared.raw, "<= 2x raw",
               compared.ours.wall <= 2 * compared.raw.wall);

    const QString templates = QDir(platform::Paths::dataDir()).filePath(u"FR"_s);
    const QString goodsTemplate = platform::readReportTemplate(reports::aggregateTemplatesFolder(templates) +
                                                               u"/Заказы с товарами.html"_s);
    QString page;
    const bench::Cost filled =
        bench::measure([&] { page = platform::fillReportTemplate(goodsTemplate, data); });
    const double fillBound = 2.0 * batchScale;
    std::printf("%-44s %9.1f ms   cpu %9.1f ms   page %lld KB   (< %.0f ms) %s\n",
                "template filled, every listed order", filled.wall * 1000, filled.cpu * 1000,
                qint64(page.toUtf8().size() / 1024), fillBound * 1000,
                bench::verdict(filled.wall < fillBound));
    data = {};
    page.clear();

    // 1,000 orders to the preview: data and filling here, the engine in the helper.
    reports::ReportSource thousand = all;
    thousand.listedSql = u"SELECT * FROM (%1\n) LIMIT 1000"_s.arg(list.sql);
    QElapsedTimer clock;
    clock.start();
    const QString filledThousand =
        platform::fillReportTemplate(goodsTemplate, reports::aggregateReportData(db, thousand, texts));
    const double prepared = bench::msSince(clock);
    const QString pagePath = QDir(folder).filePath(u"thousand.html"_s);
    QFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(filledThousand.toUtf8()) < 0) {
        std::printf("1,000-order report: cannot write %s %s\n", qPrintable(pagePath), bench::verdict(false));
        return;
    }
    out.close();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(u"QT_QPA_PLATFORM"_s))
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    helper.setProcessEnvironment(environment);
    helper.start(QCoreApplication::applicationDirPath() + u"/bench_report_preview"_s,
                 {pagePath, reports::aggregateTemplatesFolder(templates)});
    if (!helper.waitForFinished(300000) || helper.exitCode() != 0) {
        std::printf("1,000-order report: the preview helper failed %s\n", bench::verdict(false));
        return;
    }
    // The helper prints the load and the PDF in milliseconds, the pages, and its
    // own peak in MB after the load and during the PDF (its renderer process not counted).
    const QStringList figures =
        QString::fromUtf8(helper.readAllStandardOutput()).trimmed().split(u' ', Qt::SkipEmptyParts);
    const double load = figures.value(0).toDouble();
    const double pdf = figures.value(1).toDouble();
    std::printf("%-44s %9.1f ms   (data+fill %.1f ms, page load %.1f ms) (< 20000 ms) %s\n",
                "1,000-order report in the preview", prepared + load, prepared, load,
                bench::verdict(load > 0 && prepared + load < 20000, figures.value(3).toDouble()));
    // Saving the shown report as PDF: the same bound as showing it.
    std::printf("%-44s %9.1f ms   (%s pages) (< 20000 ms) %s\n", "1,000-order report saved as PDF", pdf,
                qPrintable(figures.value(2).trimmed()),
                bench::verdict(pdf > 0 && pdf < 20000, figures.value(4).toDouble()));
    std::fflush(stdout);
}

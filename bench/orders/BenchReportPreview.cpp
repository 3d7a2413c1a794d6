// The web engine's part of a report reaching the preview, for bench_orders:
// loads a filled report page as the preview does and writes its PDF; prints
// "<load ms> <pdf ms> <pages> <load peak MB> <pdf peak MB>" (this process's
// peak resident memory, the web engine's renderer process not counted).
//
//   bench_report_preview PAGE.html TEMPLATE_FOLDER

#include "bench/PeakMemory.h"
#include "platform/ui/WebSurface.h"
#include "platform/ui/web/ReportPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::keepOffscreenOffDisplay();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QString html = QString::fromUtf8(file.readAll());
    platform::ReportPage page;
    QElapsedTimer clock;
    clock.start();
    QString marked = html;
    platform::markReportSections(marked);
    page.showFilled(marked, arguments.at(2));
    if (!page.waitLoaded())
        return 1;
    const double load = double(clock.nsecsElapsed()) / 1e6;
    const double loadPeak = bench::peakMemoryMb();
    bench::restartPeakMemory();
    clock.restart();
    const QByteArray pdf = page.pdf(platform::reportPageLayout(html));
    const double pdfMs = double(clock.nsecsElapsed()) / 1e6;
    const double pdfPeak = bench::peakMemoryMb();
    // The page tree may be nested: the root's count is the largest.
    const QRegularExpression count(QStringLiteral("/Count\\s+(\\d+)"));
    int pages = 0;
    for (const QRegularExpressionMatch &match : count.globalMatch(QString::fromLatin1(pdf)))
        pages = qMax(pages, match.captured(1).toInt());
    std::printf("%.1f %.1f %d %.1f %.1f\n", load, pdfMs, pages, loadPeak, pdfPeak);
    return 0;
}

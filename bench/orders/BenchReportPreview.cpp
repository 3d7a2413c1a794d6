// The web engine's part of a report reaching the preview, for bench_orders:
// loads a filled report page as the preview does and writes its PDF; prints
// "<load ms> <pdf ms> <pages>".
//
//   bench_report_preview PAGE.html TEMPLATE_FOLDER

#include "platform/ui/web/ReportPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char **argv)
{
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
    clock.restart();
    const QByteArray pdf = page.pdf(platform::reportPageLayout(html));
    const double pdfMs = double(clock.nsecsElapsed()) / 1e6;
    // The page tree may be nested: the root's count is the largest.
    const QRegularExpression count(QStringLiteral("/Count\\s+(\\d+)"));
    int pages = 0;
    for (const QRegularExpressionMatch &match : count.globalMatch(QString::fromLatin1(pdf)))
        pages = qMax(pages, match.captured(1).toInt());
    std::printf("%.1f %.1f %d\n", load, pdfMs, pages);
    return 0;
}

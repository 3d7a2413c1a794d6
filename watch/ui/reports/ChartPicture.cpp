/*
 * Turns a ChartSeries into a Qt Charts QChart with a date axis along X and a value axis along Y,
 * then renders it offscreen. makeChart adds one line per series and hides invisible series along
 * with their legend markers. It fits both axes only to visible, non-empty curves. renderChart
 * places the chart in a temporary scene and paints it at twice the requested size, and chartPng
 * encodes that image as PNG. Every entry point replaces a size below 120×80 with 640×260.
 */
#include "watch/ui/reports/ChartPicture.h"

#include "watch/reports/ChartSeries.h"

#include <QBuffer>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

// Local midnight: the date axis shows local time.
qint64 chartMoment(const QDate &date)
{
    // Each point's X value is local midnight of its date, in milliseconds since the epoch.
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

// The drawing size: a picture too small to read gets the default.
QSize chartSize(QSize size)
{
    // For example, 100×300 is too narrow and becomes 640×260, while 120×80 is kept as it is.
    return size.width() < 120 || size.height() < 80 ? QSize(640, 260) : size;
}

} // namespace

std::unique_ptr<QChart> makeChart(const reports::ChartSeries &book, QSize size)
{
    size = chartSize(size);
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *xAxis = new QDateTimeAxis;
    auto *yAxis = new QValueAxis;
    yAxis->setLabelFormat(u"%.0f"_s);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QDate first;
    QDate last;
    double top = 0;
    reports::Period period = reports::Period::Day;
    for (const reports::ChartSeries::Series &entry : book.series()) {
        auto *line = new QLineSeries;
        // The legend reads a series name as rich text.
        line->setName(entry.curve.title.toHtmlEscaped());
        // Point markers are drawn only on curves with fewer than 60 points; denser curves show the
        // line alone.
        line->setPointsVisible(entry.curve.x.size() < 60);
        for (qsizetype i = 0; i < entry.curve.x.size(); ++i)
            line->append(double(chartMoment(entry.curve.x.at(i))), entry.curve.y.at(i));
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
        line->setVisible(entry.visible);
        // Hiding the series alone would leave its legend entry in place, so its markers are hidden
        // as well.
        for (QLegendMarker *marker : chart->legend()->markers(line))
            marker->setVisible(entry.visible);
        // Hidden or empty curves stay in the chart but do not widen the date range, raise the top
        // of the Y axis or choose the date format.
        if (!entry.visible || entry.curve.x.isEmpty())
            continue;
        // The period of the last visible, non-empty curve decides the label format and the tick
        // spacing.
        period = entry.curve.period;
        for (qsizetype i = 0; i < entry.curve.x.size(); ++i) {
            const QDate date = entry.curve.x.at(i);
            if (!first.isValid() || date < first)
                first = date;
            if (!last.isValid() || date > last)
                last = date;
            top = std::max(top, entry.curve.y.at(i));
        }
    }
    // With no visible data the axis centres on today. A single date is then widened by one day on
    // each side, so the range never has zero width.
    if (!first.isValid())
        first = last = QDate::currentDate();
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    xAxis->setFormat(period == reports::Period::Month ? u"MM.yyyy"_s : u"dd.MM.yyyy"_s);
    xAxis->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    // A tick per period step at most, so no date is labelled twice.
    const qint64 days = first.daysTo(last);
    // For example, a Week chart over 70 days gives 10 steps. At a width of 640 the limit is
    // 640/110 = 5, so min(11, 5) = 5 ticks, which lies inside the 2 to 10 clamp.
    const qint64 steps = period == reports::Period::Day ? days : period == reports::Period::Week ? days / 7 : days / 28;
    xAxis->setTickCount(int(std::clamp<qint64>(std::min<qint64>(steps + 1, size.width() / 110), 2, 10)));
    // This leaves 10% headroom above the highest value. When every value is zero, the top becomes
    // 1 so the axis still has a span.
    yAxis->setRange(0, std::max(top * 1.1, 1.0));
    yAxis->applyNiceNumbers();
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    return chart;
}

QImage renderChart(const reports::ChartSeries &book, QSize size)
{
    size = chartSize(size);
    QGraphicsScene scene;
    scene.addItem(makeChart(book, size).release()); // the scene owns the chart from here
    constexpr int kScale = 2;
    QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source rectangle is the chart at its logical size and the target is the doubled image,
    // so the painter scales everything by 2.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * kScale)), QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QByteArray chartPng(const reports::ChartSeries &chart, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    renderChart(chart, size).save(&buffer, "PNG");
    return bytes;
}

} // namespace watch

/*
 * Draws the daily common statistics as a Qt Charts view with one date axis and one value axis.
 * rebuild makes a series for every spec of every variant in chartVariants, all hidden, and
 * m_series groups them by variant index. showVariant shows one group and fits the value axis to
 * its data, and fitDayAxis sets the date range and tick count from the days and the view's width,
 * running again on each resize. applyLook switches between the shaded "3D" style and the flat one,
 * and has to follow every rebuild because the series are new. setDays replaces the data, rebuilds,
 * and shows the chosen variant again.
 */
#include "content/ui/partners/PartnerChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace content {

namespace {

QColor chartColour(const content::partners::ChartColour &c)
{
    // Only the red, green and blue channels are used, so the colour is always opaque.
    return QColor(c.red, c.green, c.blue);
}

QImage markerImage(content::partners::ChartMarker marker, const QColor &colour)
{
    // The 11×11 image starts transparent; each shape fits inside it, and None leaves it empty.
    QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    switch (marker) {
    case content::partners::ChartMarker::Rectangle:
        painter.drawRect(1, 1, 8, 8);
        break;
    case content::partners::ChartMarker::Circle:
        painter.drawEllipse(1, 1, 8, 8);
        break;
    case content::partners::ChartMarker::Triangle:
        painter.drawPolygon(QPolygon({{5, 1}, {10, 9}, {0, 9}}));
        break;
    case content::partners::ChartMarker::Diamond:
        painter.drawPolygon(QPolygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}}));
        break;
    case content::partners::ChartMarker::None:
        break;
    }
    return image;
}

// Each day's point stands at its noon: a clock change (a day of 23 or 25
// hours) moves the axis's evenly spread labels by an hour, never onto the
// day before.
double dayPosition(const QDate &day)
{
    // Milliseconds since the epoch for the day's local noon.
    return double(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
}

// A label "dd.MM.yyyy" with room around it.
constexpr int kDayLabelWidth = 95;

} // namespace

PartnerChart::PartnerChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(u"ChartStatCommon"_s);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    // Rebuilding here gives the view its axes before any days arrive; with no days the date axis
    // runs from yesterday to today.
    rebuild();
}

void PartnerChart::setDays(const QList<content::partners::CommonStatDay> &days)
{
    m_days = days;
    rebuild();
    showVariant(m_variant);
}

void PartnerChart::rebuild()
{
    QChart *c = chart();
    // removeAllSeries deletes the series, but removeAxis hands an axis back to the caller, so each
    // axis is deleted here.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis), delete axis;
    // The old series are gone, so their pointers must not survive in m_series.
    m_series.clear();
    auto *xAxis = new QDateTimeAxis;
    xAxis->setFormat(u"dd.MM.yyyy"_s);
    auto *yAxis = new QValueAxis;
    yAxis->setLabelFormat(u"%g"_s);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    for (const content::partners::ChartVariant &variant : content::partners::chartVariants()) {
        QList<QAbstractSeries *> shown;
        for (const content::partners::ChartSeriesSpec &spec : variant.series) {
            auto *line = new QLineSeries;
            for (const content::partners::CommonStatDay &day : m_days) {
                // A column missing from a day's values reads as 0.
                const double y = day.values.value(spec.column);
                line->append(dayPosition(day.day), y);
            }
            QAbstractSeries *series = line;
            if (spec.area) {
                auto *area = new QAreaSeries(line);
                // The area draws the line but does not own it, and the chart
                // deletes only the series added to it: the area takes the line.
                line->setParent(area);
                area->setColor(chartColour(spec.colour));
                series = area;
            } else {
                line->setColor(chartColour(spec.colour));
                line->setMarkerSize(9);
                if (spec.marker != content::partners::ChartMarker::None)
                    line->setProperty("markerImage", markerImage(spec.marker, chartColour(spec.colour)));
            }
            series->setName(spec.title);
            // Every series starts hidden; showVariant decides which group appears.
            series->setVisible(false);
            c->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
            shown.append(series);
        }
        m_series.append(shown);
    }
    fitDayAxis();
    applyLook();
}

void PartnerChart::fitDayAxis()
{
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return;
    // The first horizontal axis is the QDateTimeAxis that rebuild added.
    auto *xAxis = static_cast<QDateTimeAxis *>(axes.constFirst());
    const QDate today = QDate::currentDate();
    const QDate first = m_days.isEmpty() ? today.addDays(-1) : m_days.constFirst().day;
    const QDate last = m_days.isEmpty() ? today : m_days.constLast().day;
    // At least two labels are kept. For example, 500 pixels wide gives 500 / 95 = 5 labels, and
    // 150 pixels gives 1, raised to 2.
    const content::partners::DayAxis axis =
        content::partners::dayAxis(first, last, std::max(2, width() / kDayLabelWidth));
    xAxis->setTickCount(axis.labels);
    // The range runs between the noons of the axis's first and last days, matching where the
    // points stand.
    xAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(dayPosition(axis.first))),
                    QDateTime::fromMSecsSinceEpoch(qint64(dayPosition(axis.last))));
}

void PartnerChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    fitDayAxis();
}

QStringList PartnerChart::dayLabels() const
{
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return {};
    const auto *xAxis = static_cast<const QDateTimeAxis *>(axes.constFirst());
    const qint64 from = xAxis->min().toMSecsSinceEpoch();
    const qint64 to = xAxis->max().toMSecsSinceEpoch();
    const int count = xAxis->tickCount();
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels.append(QDateTime::fromMSecsSinceEpoch(from + (to - from) * i / std::max(1, count - 1))
                          .toString(xAxis->format()));
    return labels;
}

void PartnerChart::showVariant(int index)
{
    for (const QList<QAbstractSeries *> &variant : std::as_const(m_series))
        for (QAbstractSeries *series : variant)
            series->setVisible(false);
    const auto &variants = content::partners::chartVariants();
    // An index out of range shows no series and an empty title.
    m_variant = index >= 0 && index < variants.size() ? index : -1;
    chart()->setTitle(m_variant >= 0 ? variants.at(m_variant).text : QString());
    // The value axis spans the shown series only, so a small figure is not
    // flattened by a large one of another variant.
    double low = 0, high = 1;
    // The range starts at 0 to 1, so it always includes zero and never collapses. For example, a
    // peak of 40 gives 0 to 42 before nice numbers round it.
    if (m_variant >= 0) {
        for (QAbstractSeries *series : m_series.at(m_variant))
            series->setVisible(true);
        for (const content::partners::ChartSeriesSpec &spec : variants.at(m_variant).series)
            for (const content::partners::CommonStatDay &day : std::as_const(m_days)) {
                low = std::min(low, day.values.value(spec.column));
                high = std::max(high, day.values.value(spec.column));
            }
    }
    for (QAbstractAxis *axis : chart()->axes(Qt::Vertical)) {
        auto *values = static_cast<QValueAxis *>(axis);
        values->setRange(low, high + (high - low) * 0.05);
        values->applyNiceNumbers();
    }
}

void PartnerChart::setThreeD(bool on)
{
    m_threeD = on;
    applyLook();
}

void PartnerChart::applyLook()
{
    QChart *c = chart();
    if (m_threeD) {
        // The gradient runs top to bottom over the plot area's box, from near white to a
        // grey-blue.
        QLinearGradient shade(0, 0, 0, 1);
        shade.setCoordinateMode(QGradient::ObjectBoundingMode);
        shade.setColorAt(0, QColor(250, 250, 250));
        shade.setColorAt(1, QColor(215, 220, 228));
        c->setPlotAreaBackgroundBrush(shade);
        c->setPlotAreaBackgroundVisible(true);
    } else {
        c->setPlotAreaBackgroundVisible(false);
    }
    for (const QList<QAbstractSeries *> &variant : std::as_const(m_series)) {
        for (QAbstractSeries *series : variant) {
            if (auto *area = qobject_cast<QAreaSeries *>(series)) {
                // In 3D an area's outline is darker (160 against 110) and 3 pixels wide instead of
                // 1; lines draw 4 pixels wide instead of 2.
                QPen pen(area->color().darker(m_threeD ? 160 : 110));
                pen.setWidth(m_threeD ? 3 : 1);
                area->setPen(pen);
            } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
                QPen pen(line->color());
                pen.setWidth(m_threeD ? 4 : 2);
                line->setPen(pen);
                // The markers show in the flat drawing only.
                line->setPointsVisible(!m_threeD);
                // An empty image removes the marker in 3D, while the flat look restores the stored
                // one, which is also empty for specs without a marker.
                line->setLightMarker(m_threeD ? QImage() : line->property("markerImage").value<QImage>());
            }
        }
    }
}

QList<QAbstractSeries *> PartnerChart::shownSeries() const
{
    QList<QAbstractSeries *> shown;
    for (const QList<QAbstractSeries *> &variant : m_series)
        for (QAbstractSeries *series : variant)
            if (series->isVisible())
                shown.append(series);
    return shown;
}

bool PartnerChart::markersShown() const
{
    // Only the first plain line series is asked, since applyLook sets every line series alike.
    for (const QList<QAbstractSeries *> &variant : m_series)
        for (QAbstractSeries *series : variant)
            if (auto *line = qobject_cast<QLineSeries *>(series);
                line && series->type() == QAbstractSeries::SeriesTypeLine)
                return line->pointsVisible() && !line->lightMarker().isNull();
    return false;
}

void PartnerChart::print(QPrinter &printer)
{
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = this->size();
    // The widget's size is scaled to fit the page with its aspect kept. For example, 800×400 on a
    // 4000×5000 page becomes 4000×2000.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window is set to the widget's rectangle, so render maps widget coordinates onto that
    // scaled viewport.
    painter.setWindow(rect());
    render(&painter);
}

} // namespace content

/*
 * Implements the five rotating series of one chart and the lookup of a report's charts by their
 * image key.
 */
#include "watch/reports/ChartSeries.h"

namespace watch::reports {

QStringList ChartSeries::visibleTitles() const
{
    QStringList titles;
    for (const Series &series : m_series) {
        if (series.visible)
            titles.append(series.curve.title);
    }
    return titles;
}

int ChartSeries::draw(Curve curve)
{
    const int filled = m_counter;
    m_series[size_t(filled)] = {std::move(curve), true};
    // The counter wraps after the last series: drawing at counter 4 fills series 4 and sets the
    // counter back to 0. clear() hides the curves but keeps them.
    m_counter = (m_counter + 1) % kCount;
    return filled;
}

void ChartSeries::clear()
{
    for (Series &series : m_series)
        series.visible = false;
    m_counter = 0;
}

const ChartSeries *ChartBook::find(const QString &key) const
{
    const auto it = m_charts.constFind(key);
    return it == m_charts.cend() ? nullptr : &*it;
}

} // namespace watch::reports

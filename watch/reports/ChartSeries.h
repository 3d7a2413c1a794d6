#pragma once

// The curves of one report chart: five series filled in turn (the sixth
// drawing replaces the first), a clearing that hides them all and starts the
// turn again; and the charts of one showing of a report, which start afresh
// each time the report is shown.

#include "watch/reports/DrillRules.h"

#include <QHash>
#include <QString>

#include <array>

namespace watch::reports {

class ChartSeries
{
public:
    static constexpr int kCount = 5;

    struct Series
    {
        Curve curve;
        bool visible = false;
    };

    // The series the next drawing fills (0 to 4).
    int counter() const { return m_counter; }
    const std::array<Series, kCount> &series() const { return m_series; }
    // The titles of the visible series, in series order.
    QStringList visibleTitles() const;

    // Fills the counter's series with the curve, shows it and moves the counter
    // on; returns the series filled.
    int draw(Curve curve);
    // Hides every series; the next drawing fills the first.
    void clear();

private:
    std::array<Series, kCount> m_series;
    int m_counter = 0;
};

// The charts of the report shown, by a key the page gives each chart image.
class ChartBook
{
public:
    ChartSeries &chart(const QString &key) { return m_charts[key]; }
    const ChartSeries *find(const QString &key) const;
    bool isEmpty() const { return m_charts.isEmpty(); }
    void reset() { m_charts.clear(); }

private:
    QHash<QString, ChartSeries> m_charts;
};

} // namespace watch::reports

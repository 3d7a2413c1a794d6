#pragma once

// A report chart drawn as a picture: its five line series (the visible ones
// with their legend titles), dates along X, values along Y. Drives Qt Charts
// over watch::reports::ChartSeries.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace watch::reports {
class ChartSeries;
}

namespace watch {

// The chart at `size` (the image's size in the page; drawn at twice the
// pixels, so print and PDF stay sharp).
QImage renderChart(const reports::ChartSeries &chart, QSize size);
// The same as PNG bytes.
QByteArray chartPng(const reports::ChartSeries &chart, QSize size);

} // namespace watch

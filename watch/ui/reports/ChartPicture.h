#pragma once

// A report chart drawn as a picture: its five line series (the visible ones
// with their legend titles), dates along X, values along Y. Drives Qt Charts
// over watch::reports::ChartSeries.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

class QChart;

namespace watch::reports {
class ChartSeries;
}

namespace watch {

// The chart itself, laid out for `size`; the caller places it in a scene.
// Curve titles come from the storefront (section, goods, domain and phrase
// names): the legend shows them as plain text, whatever they hold.
std::unique_ptr<QChart> makeChart(const reports::ChartSeries &chart, QSize size);

// The chart at `size` (the image's size in the page; drawn at twice the
// pixels, so print and PDF stay sharp).
QImage renderChart(const reports::ChartSeries &chart, QSize size);
// The same as PNG bytes.
QByteArray chartPng(const reports::ChartSeries &chart, QSize size);

} // namespace watch

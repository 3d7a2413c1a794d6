#pragma once

// The drill-down of a previewed statistics report: a click on one of the
// report's drawing links ("report:MVisitorDomenDay?tag=ya.ru") draws the
// history of the clicked domain, phrase, section, goods or word into the chart
// image of that name in the link's section of the page, five curves a chart,
// the sixth replacing the first; a "...Clear" link hides a chart's curves;
// "MKeywordDomen" asks TFRepDomenKeyword for a phrase and a domain first.
// Curves start afresh each time the preview is filled. A click that finds no
// rows, an id that is not a whole number or a chart missing from the page
// draws nothing and says nothing. It is a child of the preview it answers,
// named "ReportDrillDown", and goes with it. Drives watch/reports/DrillRules.h and
// ChartSeries.h; pictures by watch/ui/reports/ChartPicture.h.

#include "watch/reports/ChartSeries.h"

#include <QObject>
#include <QSqlDatabase>
#include <QUrl>

#include <functional>

namespace platform {
class ReportPreview;
}

namespace watch {

class TFRepDomenKeyword;

class ReportDrillDown : public QObject
{
    Q_OBJECT
public:
    ReportDrillDown(platform::ReportPreview *preview, std::function<QSqlDatabase()> cache);

    // A click on the report's link.
    void frxRMainClickObject(const QUrl &link);

    const reports::ChartBook &charts() const { return m_charts; }
    // The phrase/domain picker, made on first use and kept.
    TFRepDomenKeyword *keywordDialog();

signals:
    // A click was answered; `drawn` when a chart picture changed.
    void clickHandled(bool drawn);

private:
    bool answerClick(const QUrl &link);
    // Draws (or clears, without a curve) the chart beside the link; false when
    // the page has no chart of that name there.
    bool updateChart(const QUrl &link, const QString &chartName, std::optional<reports::Curve> curve);

    platform::ReportPreview *m_preview;
    std::function<QSqlDatabase()> m_cache;
    reports::ChartBook m_charts;
    TFRepDomenKeyword *m_keywordDialog = nullptr;
};

} // namespace watch

/*
 * Answers link clicks in a report preview by drawing curves into, or clearing, the chart images on
 * the page. classifyObject reads the link's path to decide the action, and the decoded "tag" query
 * item is the value the drill rule runs with. Curves build up per chart name and image ordinal in
 * m_charts until the preview reports a newly filled page, which resets them. Every click emits
 * clickHandled, telling whether an image was replaced.
 */
#include "watch/ui/reports/ReportDrillDown.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ReportPreview.h"
#include "watch/reports/DrillRules.h"
#include "watch/ui/reports/ChartPicture.h"
#include "watch/ui/reports/UnitRepDomenKeyword.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace watch {

using reports::ObjectClick;

ReportDrillDown::ReportDrillDown(platform::ReportPreview *preview, std::function<QSqlDatabase()> cache)
    : QObject(preview), m_preview(preview), m_cache(std::move(cache))
{
    setObjectName(u"ReportDrillDown"_s);
    connect(preview, &platform::ReportPreview::objectLinkClicked, this, &ReportDrillDown::frxRMainClickObject);
    // A newly filled page has new images, so curves drawn for the previous page are dropped.
    connect(preview, &platform::ReportPreview::pageFilled, this, [this] { m_charts.reset(); });
}

TFRepDomenKeyword *ReportDrillDown::keywordDialog()
{
    // The dialog is parented to the preview, so it lives as long as the preview does and keeps its
    // last choice between clicks.
    if (!m_keywordDialog)
        m_keywordDialog = new TFRepDomenKeyword(m_preview);
    return m_keywordDialog;
}

void ReportDrillDown::frxRMainClickObject(const QUrl &link)
{
    bool drawn = false;
    // drawn starts false, so clickHandled(false) is emitted unless answerClick returned true.
    platform::guarded(m_preview, [&] { drawn = answerClick(link); });
    emit clickHandled(drawn);
}

bool ReportDrillDown::answerClick(const QUrl &link)
{
    const ObjectClick what = reports::classifyObject(link.path());
    // FullyDecoded turns percent-escapes back into characters, so a tag holding a Cyrillic phrase
    // arrives as it was written.
    const QString tag = QUrlQuery(link).queryItemValue(u"tag"_s, QUrl::FullyDecoded);
    switch (what.action) {
    case ObjectClick::Action::None:
        return false;
    case ObjectClick::Action::Clear:
        return updateChart(link, what.chart, std::nullopt);
    case ObjectClick::Action::Draw: {
        std::optional<reports::Curve> curve;
        {
            platform::BusyCursor busy;
            curve = reports::runDrillRule(m_cache(), *what.rule, tag);
        }
        // A rule that yields no curve leaves the chart untouched, and the click reports false.
        return curve && updateChart(link, what.chart, std::move(curve));
    }
    case ObjectClick::Action::KeywordDomain: {
        const std::optional<KeywordDomainChoice> choice = keywordDialog()->choose(m_cache());
        if (!choice)
            return false;
        // The dialog returns its step as a word. If periodOfWord does not recognise the word, the
        // click ends with nothing drawn.
        const std::optional<reports::Period> step = reports::periodOfWord(choice->step);
        if (!step)
            return false;
        std::optional<reports::Curve> curve;
        {
            platform::BusyCursor busy;
            curve = reports::keywordDomainCurve(m_cache(), *step, choice->keyword, choice->domain);
        }
        return curve && updateChart(link, what.chart, std::move(curve));
    }
    }
    return false;
}

bool ReportDrillDown::updateChart(const QUrl &link, const QString &chartName, std::optional<reports::Curve> curve)
{
    // A negative ordinal means no image of that name was found beside the link.
    const platform::ReportPageImage image = m_preview->imageBesideLink(link, chartName);
    if (image.ordinal < 0)
        return false;
    // Each chart image of the page keeps its own curves.
    reports::ChartSeries &chart = m_charts.chart(chartName + u'#' + QString::number(image.ordinal));
    if (curve)
        chart.draw(std::move(*curve));
    else
        chart.clear();
    platform::BusyCursor busy;
    return m_preview->replaceImage(chartName, image.ordinal, chartPng(chart, image.size));
}

} // namespace watch

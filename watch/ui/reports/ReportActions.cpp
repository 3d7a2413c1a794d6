#include "watch/ui/reports/ReportActions.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/ReportPreview.h"
#include "watch/PollingAgent.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/reports/StatReports.h"
#include "watch/stats/StatKinds.h"
#include "watch/ui/reports/ReportDrillDown.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

reports::ReportTexts statReportTexts(const WatchContext &context)
{
    return {programTitle(), context.agent.shop().name};
}

// The cache's values, or none when no shop's cache is open yet.
platform::ReportData currentReportData(const WatchContext &context, int kind)
{
    platform::BusyCursor busy;
    return reports::statReportData(context.cache.database(), kind, statReportTexts(context));
}

} // namespace

ReportActions::ReportActions(const WatchContext &context, const QList<QAction *> &reports,
                             const QList<QToolButton *> &designs, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    setObjectName(u"ReportActions"_s);
    for (int kind = 0; kind < reports.size(); ++kind)
        connect(reports.at(kind), &QAction::triggered, this, [this, kind] { AVisitorExecute(kind); });
    for (int kind = 0; kind < designs.size(); ++kind)
        connect(designs.at(kind), &QToolButton::clicked, this, [this, kind] { SBVisitorClick(kind); });
}

void ReportActions::AVisitorExecute(int kind)
{
    platform::guarded(&m_context.window, [&] {
        // A missing template shows an empty page, and nothing is said. The
        // preview and its curves last for this showing: the main window is
        // hidden to the tray and shown again, and a web-engine window left
        // under it would break that (see ReportPreview::create).
        const std::unique_ptr<platform::ReportPreview> view = platform::ReportPreview::create(&m_context.window);
        new ReportDrillDown(view.get(), [this] { return m_context.cache.database(); });
        {
            platform::BusyCursor busy;
            view->setReport(reports::reportTemplatePath(m_context.agent.shop().folder, kind),
                            currentReportData(m_context, kind), QString::fromUtf16(statKinds()[size_t(kind)].report));
        }
        platform::Messages::runModal(view.get());
    });
}

void ReportActions::SBVisitorClick(int kind)
{
    if (!requireShop(m_context))
        return;
    QWidget *window = &m_context.window;
    platform::guarded(window, [&] {
        platform::ReportData data = currentReportData(m_context, kind);
        m_context.hideWindow();
        const std::unique_ptr<platform::ReportEditor> editor = platform::ReportEditor::create(window);
        editor->open(reports::reportTemplatePath(m_context.agent.shop().folder, kind), std::move(data));
        platform::Messages::runModal(editor.get());
    });
}

} // namespace watch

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
#include "watch/ui/UnitMain.h"
#include "watch/ui/reports/ReportDrillDown.h"

#include <QAction>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

reports::ReportTexts statReportTexts(const TFMain &main)
{
    return {TFMain::programTitle(), main.agent().shop().name};
}

// The cache's values, or none when no shop's cache is open yet.
platform::ReportData currentReportData(const TFMain &main, int kind)
{
    platform::BusyCursor busy;
    return reports::statReportData(main.cache().database(), kind, statReportTexts(main));
}

} // namespace

ReportActions::ReportActions(TFMain *main) : QObject(main), m_main(main)
{
    setObjectName(u"ReportActions"_s);
    const QStringList &keys = statKindKeys();
    for (int kind = 0; kind < keys.size(); ++kind) {
        if (auto *report = main->findChild<QAction *>(u"A"_s + keys.at(kind)))
            connect(report, &QAction::triggered, this, [this, kind] { AVisitorExecute(kind); });
        if (auto *design = main->findChild<QToolButton *>(u"BDesign"_s + keys.at(kind)))
            connect(design, &QToolButton::clicked, this, [this, kind] { SBVisitorClick(kind); });
    }
}

platform::ReportPreview *ReportActions::preview()
{
    if (!m_preview) {
        m_preview = platform::ReportPreview::create(m_main);
        m_drillDown = new ReportDrillDown(m_preview, [this] { return m_main->cache().database(); });
    }
    return m_preview;
}

ReportDrillDown *ReportActions::drillDown()
{
    preview();
    return m_drillDown;
}

void ReportActions::AVisitorExecute(int kind)
{
    platform::guarded(m_main, [&] {
        // A missing template shows an empty page, and nothing is said.
        platform::ReportPreview *view = preview();
        {
            platform::BusyCursor busy;
            view->setReport(reports::reportTemplatePath(m_main->agent().shop().folder, kind),
                            currentReportData(*m_main, kind), QString::fromUtf16(statKinds()[size_t(kind)].report));
        }
        platform::Messages::runModal(view);
    });
}

void ReportActions::SBVisitorClick(int kind)
{
    platform::guarded(m_main, [&] {
        if (m_main->agent().shop().folder.isEmpty()) {
            platform::Messages::error(m_main, u"Ошибка! Не выбран интернет-магазин!"_s, m_main->windowTitle());
            return;
        }
        platform::ReportData data = currentReportData(*m_main, kind);
        m_main->AHideExecute();
        const std::unique_ptr<platform::ReportEditor> editor = platform::ReportEditor::create(m_main);
        editor->open(reports::reportTemplatePath(m_main->agent().shop().folder, kind), std::move(data));
        platform::Messages::runModal(editor.get());
    });
}

} // namespace watch

#pragma once

// The report buttons of Vendwatch's page "Статистика": each kind's report
// action (AVisitor ... AOrderKeyword) fills the kind's template of the shop's
// "FR" folder from the statistics cache and shows it in the report preview,
// where clicks draw curves (watch::ReportDrillDown); each designer button
// (SBVisitor ... SBOrderKeyword) hides the main window to the tray and opens
// the template editor on the kind's template with the current values. Drives
// watch/reports/StatReports.h and the report service (platform/ui/ReportPreview.h,
// ReportEditor.h).

#include "watch/ui/WatchContext.h"

#include <QList>
#include <QObject>

class QAction;
class QToolButton;

namespace watch {

class ReportActions : public QObject
{
    Q_OBJECT
public:
    // Binds the page's report actions and designer buttons, one of each per
    // kind in the order of watch::statKinds(); the report windows belong to
    // the main window.
    ReportActions(const WatchContext &context, const QList<QAction *> &reports, const QList<QToolButton *> &designs,
                  QObject *parent);

    // kind: the index in watch::statKinds().
    void AVisitorExecute(int kind);
    void SBVisitorClick(int kind);

private:
    WatchContext m_context;
};

} // namespace watch

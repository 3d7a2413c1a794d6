#pragma once

// The main window's page "Статистика" and the statistics poll it drives:
// which kinds of statistics the agent loads (a check box per kind, grouped
// into visit and order reports with a check box for each group), each kind's
// report and report-design buttons (watch::ReportActions), and
// "Загрузить/обновить отчеты с сервера". The poll asks the storefront for the
// ticked kinds (watch/PollRequests.h) and loads the reply into the statistics
// cache (watch/StatCache.h); a kind's report is offered once its data is in.

#include "watch/ui/WatchContext.h"

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;

namespace watch {

class ReportActions;

class StatPage : public QWidget
{
    Q_OBJECT
public:
    StatPage(const WatchContext &context, QWidget *parent);

    // The statistics poll of a polling tick (the window's timer, which makes a
    // shop change waiting first): the kinds ticked are stored in the shop, then
    // requested, and the reply is loaded into the cache.
    void poll();
    // "Загрузить/обновить отчеты с сервера".
    void AStatReloadExecute();

    // The kinds in the order of watch::statKindKeys(); setting them ticks each
    // group's box when every kind of the group is ticked.
    void setKinds(const QList<bool> &ticked);
    QList<bool> kinds() const;

    // Each kind's report waits until its data has arrived (so from the start,
    // and again from each choice of a shop).
    void disableReports();

    // A group box ticks or clears every kind of its group; a kind ticks its
    // group box exactly when the whole group is ticked. Each side's handler is
    // kept from acting back on the other meanwhile.
    void CBAllVisitorClick();
    void CBAllOrderClick();
    void CBKindClick(int kind);

private:
    void tickGroup(bool orders, bool ticked);
    void updateGroupBoxes();
    void enableReport(int kind);
    void loadStatReply(const core::channel::Reply &reply, const QList<bool> &requested);

    WatchContext m_context;

    QList<QCheckBox *> m_kinds;
    QAction *m_reload = nullptr;
    QList<QAction *> m_reports;
    QCheckBox *m_allVisitor;
    QCheckBox *m_allOrder;
};

} // namespace watch

#pragma once

// The main window's page "Статистика": which kinds of statistics the agent
// loads (a check box per kind, grouped into visit and order reports with a
// check box for each group), each kind's report and report-design buttons, and
// "Загрузить/обновить отчеты с сервера". The page holds the controls; the
// polling and the reports drive them.

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;

namespace watch {

class StatPage : public QWidget
{
    Q_OBJECT
public:
    explicit StatPage(QWidget *parent = nullptr);

    // The kinds in the order of watch::statKindKeys(); setting them ticks each
    // group's box when every kind of the group is ticked.
    void setKinds(const QList<bool> &ticked);
    QList<bool> kinds() const;

    // The report actions, in the same order.
    const QList<QAction *> &reportActions() const { return m_reports; }
    // Each kind's report waits until its data has arrived.
    void disableReports();
    void enableReport(int kind);

    // "Загрузить/обновить отчеты с сервера".
    QAction *reloadAction() const { return m_reload; }

    // A group box ticks or clears every kind of its group; a kind ticks its
    // group box exactly when the whole group is ticked. Each side's handler is
    // kept from acting back on the other meanwhile.
    void CBAllVisitorClick();
    void CBAllOrderClick();
    void CBKindClick(int kind);

private:
    void tickGroup(bool orders, bool ticked);
    void updateGroupBoxes();

    QList<QCheckBox *> m_kinds;
    QAction *m_reload = nullptr;
    QList<QAction *> m_reports;
    QCheckBox *m_allVisitor;
    QCheckBox *m_allOrder;
};

} // namespace watch

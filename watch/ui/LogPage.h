#pragma once

// The main window's page "Журнал событий" and the visitor-log poll it shows:
// the visitors of the watched storefront as a tree ("По посетителям", with the
// clock warning box) and as a coloured log ("По  времени"), the period to
// load, "Очистить", the progress of a long load with "Прервать", the clock
// correction and the copy of a tree line. The poll asks the storefront for
// the visits since the last one (watch/PollRequests.h) and shows them through
// the visitor book (watch/log/VisitorLog.h), announcing what they announce.

#include "watch/log/VisitorLog.h"
#include "watch/ui/WatchContext.h"

#include <QHash>
#include <QTextCursor>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace watch {

class LogPage : public QWidget
{
    Q_OBJECT
public:
    LogPage(const WatchContext &context, QWidget *parent);

    // The state of a newly chosen shop: tree and log empty, the log's default
    // font, the first page shown, the period "С текущего момента", the
    // progress, "Прервать" and the clock warning hidden.
    void reset();
    // Empties the tree, the visitor book and the coloured log.
    void resetVisitorLog();

    // The visitor-log poll of a polling tick (the window's timer, which makes
    // a shop change waiting first): the request, then the rows shown.
    void poll();
    // "Закрыть" during a poll: rows of a reply still being shown stop as on "Прервать".
    void breakLoad() { m_logBreak = true; }

    // VisitorKeys and VisitorCounter.
    const watch::VisitorBook &visitors() const { return m_visitors; }

    void CBFromMomentChange();
    void BLogClearClick();
    void BLogLoadBreakClick();
    void BAutoTimePlusClick();
    void TVLogDblClick();

private:
    // While a log poll runs, the period and "Очистить" are not offered.
    void setPollRunning(bool running);
    // The clock warning: shown with its two texts, or hidden.
    void showClockWarning(bool show, const QString &name, const QString &type);
    void showLogReply(const core::channel::Reply &reply, const QDateTime &end);
    void showVisitRow(const watch::RowEffect &effect);
    // Shows the rows written since the last call: ends the log's edit and puts
    // the visitors met at the top of their dates.
    void showWaitingRows();
    // Ends the edit that holds the group of rows being written into the log.
    void endLogEdit();

    WatchContext m_context;

    QTabWidget *m_pages;
    QTreeWidget *m_tree;
    QGroupBox *m_diffTime;
    QLabel *m_diffName;
    QLabel *m_diffType;
    QPushButton *m_autoTimePlus;
    QPlainTextEdit *m_log;
    QComboBox *m_fromMoment;
    QPushButton *m_clear;
    QProgressBar *m_progress;
    QPushButton *m_break;

    watch::VisitorBook m_visitors;
    // The tree's nodes by date caption and by visitor key: a known visitor's
    // lines go under its own node even when its address has changed since.
    QHash<QString, QTreeWidgetItem *> m_dateNodes;
    QHash<QString, QTreeWidgetItem *> m_visitorNodes;
    // New visitors not yet in the tree, by date node, oldest first: they go in
    // together, where one at a time would shift a busy day's whole list each.
    QHash<QTreeWidgetItem *, QList<QTreeWidgetItem *>> m_newVisitors;
    // The log's end while a group of rows is written into it; null between groups.
    QTextCursor m_logEnd;
    // "Прервать" (or "Закрыть") stops the rows of a reply being shown.
    bool m_logBreak = false;
};

} // namespace watch

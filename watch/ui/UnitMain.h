#pragma once

// Vendwatch's main window TFMain: a small stay-on-top tool window that lives
// in the tray and watches one shop of the shop registry. It drives the shop
// choice (the registry read only, the shop's Shop.ini, its stored passwords),
// the statistics cache (watch::StatCache), the agent's settings
// (watch/WatchSettings.h), the announcements (watch::planNotification) and the
// request channel (core/channel, with the agent's policy).
//
// It makes, in this order, itself, the polling state, the statistics cache and the program's frame
// (core::ProgramFrame: the connection dialog, the request channel, the request
// log and the about box). The first showing runs AInitExecute; the
// one-second main timer then hides the window (when so set) and chooses the
// shop chosen last; the two polling timers count down to the next requests.
//
// Without a system tray, "Спрятать" minimises the window and the window counts
// as showing (failures in boxes, no balloons), so nothing becomes unreachable.

#include "watch/Notification.h"
#include "watch/log/VisitorLog.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class TFConnectParam;
class TFLogView;

namespace core {
class ProgramFrame;
}

namespace core::channel {
struct Reply;
}

namespace platform {
class SoundService;
class TrayService;
template <class Window> class KeptWindow;
} // namespace platform

namespace watch {
class LogPage;
class PollingAgent;
class StatCache;
class StatPage;
class TFOptions;
struct WatchOptions;
} // namespace watch

namespace watch {

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window takes the tray and sound services (the desktop's, or the
    // tests' recording fakes) as its children.
    TFMain(platform::TrayService *tray, platform::SoundService *sound, QWidget *parent = nullptr);
    ~TFMain() override;

    // The program's name and version, the caption of the window and of its reports.
    static QString programTitle();

    // The long-lived pieces the window made.
    TFLogView *logView() const;
    TFConnectParam *connectParam() const;
    watch::StatCache &cache() const { return *m_cache; }
    const watch::WatchOptions &options() const { return *m_options; }
    // The watched shop and the polling state; tests drive its transitions.
    const watch::PollingAgent &agent() const { return *m_agent; }
    watch::PollingAgent &agent() { return *m_agent; }

    // The clock the polls read ("now"); tests fix the moments.
    void setClock(std::function<QDateTime()> now);
    QDateTime now() const;
    // VisitorKeys and VisitorCounter.
    const watch::VisitorBook &visitors() const { return m_visitors; }

    // True while the window is on screen, and always without a system tray.
    bool isShowing() const;

    // Start and timers.
    void AInitExecute();
    void TMainTimerTimer();
    void TTimeStatTimer();
    void TTimeLogTimer();
    // The shop chosen in the drop-down becomes the watched shop.
    void CBShopChange();

    // Page "Статистика".
    void AStatReloadExecute();
    // Page "Журнал событий".
    void CBFromMomentChange();
    void BLogClearClick();
    void BLogLoadBreakClick();
    void BAutoTimePlusClick();
    void TVLogDblClick();

    // Actions.
    void AHideExecute();
    void ACloseExecute();
    void ALogViewExecute();
    void AConnectParamExecute();
    void AEditOptionsExecute();
    void ATimeRefreshExecute();
    void CoolTrayIconClick();

    // One announcement: a balloon while the window is hidden, the event's
    // sound when it has one (see watch::planNotification).
    void NotifyEvent(const QString &title, const QString &text, watch::NotifyIcon icon, const QString &event);
    // The tray icon blinks for a new order until the user looks.
    void showNewOrderIcons();

signals:
    // "Закрыть" has ended the program's work: the application may quit.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void buildMenus();
    QAction *makeAction(const QString &name, const QString &caption, void (TFMain::*handler)());
    bool requireShop();
    void showNormalIcons();
    void loadShopList();
    void selectShop(int index);
    // A polling tick's turn at a shop change that waits for a poll.
    void repeatShopChange();
    void placeWindows();
    void bindPollPages();
    // Empties the tree, VisitorKeys and the coloured log.
    void resetVisitorLog();
    void loadStatReply(const core::channel::Reply &reply, const QList<bool> &requested);
    void showLogReply(const core::channel::Reply &reply, const QDateTime &end);
    void showVisitRow(const watch::RowEffect &effect);
    // Shows the rows written since the last call: ends the log's edit and puts
    // the visitors met at the top of their dates.
    void showWaitingRows();
    // Ends the edit that holds the group of rows being written into the log.
    void endLogEdit();
    // A reply that arrived but could not be read ends the poll like a failed
    // request, and is reported like one.
    void reportUnreadableReply(const QString &reason);
    // A poll whose reply says the password is wrong or missing holds the
    // polls (true); saving the connection dialog resumes them.
    bool holdPollsOn(const core::channel::Reply &reply);
    void resumePolls();
    // A poll that ended without its data: a box while the window shows, a
    // balloon while it is hidden, nothing when failures are kept silent.
    void reportPollFailure(const QString &message);

    platform::TrayService *m_tray;
    platform::SoundService *m_sound;
    watch::PollingAgent *m_agent;
    std::unique_ptr<watch::StatCache> m_cache;
    std::unique_ptr<watch::WatchOptions> m_options;
    core::ProgramFrame *m_frame = nullptr;
    std::unique_ptr<platform::KeptWindow<TFOptions>> m_optionsDialog;

    QComboBox *m_shops = nullptr;
    QStringList m_shopIds; // the registry ids, item by item of the drop-down
    QTabWidget *m_pages = nullptr;
    watch::LogPage *m_logPage = nullptr;
    watch::StatPage *m_statPage = nullptr;
    QToolButton *m_server = nullptr;
    QMenu *m_trayMenu = nullptr;

    std::function<QDateTime()> m_now;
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

#pragma once

// Vendwatch's main window TFMain: a small stay-on-top tool window that lives
// in the tray and watches one shop of the shop registry. It is a frame over
// its pieces: the shop box (watch::ShopBox), the pages "Журнал событий"
// (watch::LogPage, the visitor-log poll) and "Статистика" (watch::StatPage,
// the statistics poll and its reports), and the announcements
// (watch::Announcer: balloons, sounds, tray icons). The window itself drives
// the polling state (watch::PollingAgent) through its timers, makes a chosen
// shop the watched one (the registry read only, the shop's Shop.ini, its
// stored passwords, the statistics cache watch::StatCache), and runs the
// menus, the agent's settings (watch/WatchSettings.h) and "Закрыть".
//
// It is made over the program object main() makes from programOptions() and
// makes, in this order, itself, the polling state, the statistics cache and the
// program's frame (core::ProgramFrame over that object: the connection dialog,
// the request channel, the request log and the about box), then its pieces. The first showing runs
// AInitExecute; the one-second main timer then hides the window (when so set) and chooses the shop chosen
// last; the two polling timers count down to the next requests. While the polls are held for a password
// (watch::holdPollsOn), a note under the shop box says why and what to do; "Досрочное обновление данных"
// resumes them. While they are held, and while a shop change waits for the new shop's password, nothing
// counts down (watch::PollingAgent::countingDown) and the page captions are the pages' bare names.
//
// Without a system tray, "Спрятать" minimises the window and the window counts
// as showing (failures in boxes, no balloons), so nothing becomes unreachable.

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
namespace core {

class TFConnectParam;
class TFLogView;
class Program;
class ProgramFrame;
struct ProgramOptions;
} // namespace core

namespace platform {
class SoundService;
class TrayService;
template <class Window> class KeptWindow;
} // namespace platform

namespace watch {
class Announcer;
class LogPage;
class PollingAgent;
class ShopBox;
class StatCache;
class StatPage;
class TFOptions;
struct WatchContext;
struct WatchOptions;
enum class Poll;
} // namespace watch

namespace watch {

// The agent's program object: its title, its channel policy and the connection
// dialog (the window gives it the about box's text).
core::ProgramOptions programOptions();

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window attaches itself to `program`, which outlives it, and takes
    // the tray and sound services (the desktop's, or the tests' recording
    // fakes) as its children.
    TFMain(core::Program &program, platform::TrayService *tray, platform::SoundService *sound,
           QWidget *parent = nullptr);
    ~TFMain() override;

    // The long-lived pieces the window made.
    core::TFLogView *logView() const;
    core::TFConnectParam *connectParam() const;
    watch::StatCache &cache() const { return *m_cache; }
    const watch::WatchOptions &options() const { return *m_options; }
    // The watched shop and the polling state; tests drive its transitions.
    const watch::PollingAgent &agent() const { return *m_agent; }
    watch::PollingAgent &agent() { return *m_agent; }
    watch::Announcer &announcer() const { return *m_announcer; }
    watch::LogPage &logPage() const { return *m_logPage; }

    // The clock the polls read ("now"); tests fix the moments.
    void setClock(std::function<QDateTime()> now);
    QDateTime now() const;

    // Start and timers.
    void AInitExecute();
    void TMainTimerTimer();
    void TTimeStatTimer();
    void TTimeLogTimer();
    // The shop chosen in the drop-down becomes the watched shop.
    void CBShopChange();

    // Actions.
    void AHideExecute();
    void ACloseExecute();
    void ALogViewExecute();
    void AConnectParamExecute();
    void AEditOptionsExecute();
    void ATimeRefreshExecute();
    void CoolTrayIconClick();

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
    void selectShop(int id);
    // A polling tick's turn at a shop change that waits for a poll.
    void repeatShopChange();
    // The poll's page caption: its countdown, or its bare name while nothing counts down.
    void showCountdown(watch::Poll poll);
    // The note on held polls and both captions, as the polling state says.
    void showPollState();
    void placeWindows();

    platform::TrayService *m_tray;
    platform::SoundService *m_sound;
    watch::PollingAgent *m_agent;
    std::unique_ptr<watch::StatCache> m_cache;
    std::unique_ptr<watch::WatchOptions> m_options;
    core::ProgramFrame *m_frame = nullptr;
    watch::Announcer *m_announcer = nullptr;
    std::unique_ptr<watch::WatchContext> m_context; // what the pages share
    std::unique_ptr<platform::KeptWindow<TFOptions>> m_optionsDialog;

    std::function<QDateTime()> m_now;
    watch::ShopBox *m_shopBox = nullptr;
    QLabel *m_heldNote = nullptr;
    QTabWidget *m_pages = nullptr;
    watch::LogPage *m_logPage = nullptr;
    watch::StatPage *m_statPage = nullptr;
    QToolButton *m_server = nullptr;
    QMenu *m_trayMenu = nullptr;
};

} // namespace watch

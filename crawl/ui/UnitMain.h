#pragma once

// Vendcrawl's main window TFMain: a small tool window that lives in the tray
// and repeats the price update of the chosen price profile on a countdown.
// It drives the profile store (crawl::ProfileBook), the update run
// (crawl/upload/PriceUpload.h) and the request channel (core/channel with
// Vendcrawl's policy: address and password read from the current profile at
// every request, the proxy applied whenever a profile is chosen; a failed
// request goes to the operation log, and to a box titled as the request log
// while the window shows or a balloon while it is hidden).
//
// It is made over the program object main() makes from programOptions() and
// makes, in this order, itself, the run state (crawl::PriceRunAgent), the
// program's frame (core::ProgramFrame over that object: the request channel and
// its log), and the profile editor. Its first showing runs AInitExecute; nothing runs until
// the user presses "Старт!", and from then on the runs repeat until "Прервать!".
//
// The window shows the agent's state: idle (profile controls and "Старт!"
// enabled), running (the run in progress, the tray icon cycling), waiting (the
// countdown to the next run). "Прервать!" and "Закрыть" given while a run is in
// progress take effect when the run reaches its next check: nothing is sent
// after "Прервать!", and "Закрыть" ends the program when the run has ended.

#include "crawl/PriceRunAgent.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/profiles/ProfileBook.h"
#include "crawl/upload/PriceUpload.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace core {

class TFLogView;
class Program;
class ProgramFrame;
struct ProgramOptions;
} // namespace core

namespace platform {
class TrayService;
enum class BalloonKind;
} // namespace platform

namespace crawl {

class TFProfileEdit;

// The updater's program object: its title and its channel policy; no
// connection dialog (the channel reads the current profile) and no about box.
core::ProgramOptions programOptions();

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window attaches itself to `program`, which outlives it, and takes
    // the tray service (the desktop's, or the tests' recording fake) as its
    // child.
    TFMain(core::Program &program, platform::TrayService *tray, QWidget *parent = nullptr);
    ~TFMain() override;

    // The run state the window shows; tests drive its countdown.
    const crawl::PriceRunAgent &agent() const { return *m_agent; }
    crawl::PriceRunAgent &agent() { return *m_agent; }

    crawl::ProfileBook &book() { return m_book; }
    const crawl::PriceTables &tables() const { return m_tables; }
    core::TFLogView *logView() const;
    TFProfileEdit *profileEdit() const { return m_profileEdit; }
    // True while the window is on screen, and always without a system tray.
    bool isShowing() const;

    void AInitExecute();
    void AProfileLoadExecute();
    void CBProfileChange();
    void BSelectClick();
    void BAddClick();
    void BEditClick();
    void BRemoveClick();
    void AStartUpdateExecute();
    void BAbortClick();
    void ACloseExecute();
    void AHideExecute();
    void AShowExecute();
    void TimerLogTimer();
    void BLogClearClick();
    void ALogViewExecute();
    void AConnectParamExecute();

    // One line of the operation log: "[date time] : text".
    void addLog(const QString &text);

signals:
    // "Закрыть" has ended the program's work: the application may quit.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    void buildTrayMenu();
    // What the window shows of each state the agent enters.
    void showState(crawl::PriceRunAgent::State state);
    void fillProfileList(int select);
    void saveStore();
    void finishClose();
    // A message of the run: a box while the window shows, else a balloon titled
    // with the profile's name.
    void showRunMessage(const QString &text, platform::BalloonKind kind);
    void updateCaption();
    void showCountdown();

    platform::TrayService *m_tray;
    crawl::PriceRunAgent *m_agent;
    core::ProgramFrame *m_frame = nullptr;
    TFProfileEdit *m_profileEdit = nullptr;
    crawl::ProfileBook m_book;
    crawl::PriceTables m_tables;
    QString m_loadNote; // what loading the store had to say (a damaged store kept aside)

    QString m_versionText; // set by AInitExecute; the caption names a profile only after it

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_storePath = nullptr;
    QPushButton *m_select = nullptr;
    QComboBox *m_profiles = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_abort = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_timeGo = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_buildLabel = nullptr;
    QToolButton *m_server = nullptr;
    QMenu *m_trayMenu = nullptr;
};

} // namespace crawl

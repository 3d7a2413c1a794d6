#pragma once

#include "core/channel/ConnectionSettings.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace core {

class TFMain;
class DataGrid;
class MainActionHub;
MainActionHub *installMainActions(TFMain *main);
class Program;
class ProgramFrame;
} // namespace core

namespace platform {
class KeptWindows;
}

class QLabel;
class QProgressBar;
class QSplitter;
class QWidget;
namespace core {
class TFConnectParam;
}
class TDMMain;
namespace core {

class TFEnter;
class TFLogView;

// The main window of Vendbase: the frame every subsystem hangs on, and the
// holder of the open shop, which it hands to the windows it opens.
//
// Life cycle: FormShow() is the start-up sequence. It runs when the window is
// first shown (queued, so the program's event loop is already running), again
// after a shop switch and after a restore from a local backup. It shows the
// start-up window, which opens a shop; then it prepares the open shop for work
// and has the catalogue build the section tree. Every step after the shop is
// open reports its own failure and the sequence goes on, so the window is never
// left half prepared. Closing the window first closes the windows showing,
// each with its own questions, and stays open when one of them does; then
// FormClose() saves the open section page, the shop's "Logout" mark and the
// grid layouts and closes the shop. A shop switch and a restore close the
// showing windows first in the same way.
//
// Subsystems plug their actions, the catalogue's section area (tree and pages)
// and hooks in through the binder interface (core/widgets/MainWindowBinder.h),
// which this window implements; an unset hook does nothing, so the start-up
// calls them already now. The frame only places the section area's widgets: the
// tree, the pages and what it asks of them (build, save, reload, release) are
// the catalogue's, reached through its hooks. Without a section area (tests of
// the frame alone) the left and right panes stay empty and the section calls
// do nothing. What the pages keep up to date on the frame (status bar panels,
// actions' states) they reach through the binder too.
//
// The window is made one way only: over the program object (core::Program,
// made by core::runProgram; tests make one as main() does), on the programs'
// one frame (core::ProgramFrame). It makes, in this order, itself with its
// actions, the program's windows (connection parameters, request log, about
// box), the start-up window, the data module, the calculator and the operation
// log. The program's request channel, connection and kept windows are the
// program object's; the windows the handlers open are kept there.
class TFMain : public QMainWindow, public core::MainWindowBinder
{
    Q_OBJECT
public:
    // The program's main window; `program` outlives it.
    explicit TFMain(core::Program &program, QWidget *parent = nullptr);
    ~TFMain() override;

    core::Program &program() const { return m_program; }
    // The menus' and bars' actions (core/shell/ui/MainActions.h).
    core::MainActionHub *actionHub() const { return m_hub; }
    // The windows made on first use and kept: the program object's.
    platform::KeptWindows &keptWindows() override;

    // --- the open shop: handed to the windows and operations that need it ------
    // The shop is read through the binder (openShop()). It is replaced whole:
    // by the start-up window with the registry entry its opening chose, by the
    // options with the base currency saved, by tests of the frame alone with
    // a shop they opened themselves.
    void setOpenShop(const core::OpenShop &shop) { m_shop = shop; }
    // "5.4.0": the program and database version (set by the start-up pass).
    const QString &versionText() const { return m_versionText; }
    // "Korvex Shop v5.4.0.<build>" (set by the start-up pass).
    const QString &versionTitle() const { return m_versionTitle; }

    // --- run flags ------------------------------------------------------------
    // The next start-up pass shows the shop registry.
    bool showRegistry() const { return m_showRegistry; }
    void setShowRegistry(bool show) { m_showRegistry = show; }
    // True once the start-up window ended the program (a database of another
    // version, a table that cannot be opened): nothing more runs, and closing
    // writes nothing into the shop.
    bool terminated() const { return m_terminated; }
    // True from the end of a start-up pass that opened a shop until the window closes.
    bool shopOpen() const { return m_shopOpen; }

    // --- components other windows use ----------------------------------------
    // The catalogue's section area (empty until given): its tree panel is the
    // splitter's left pane, its page control the right one.
    const core::SectionAreaWidgets &sectionArea() const { return m_sectionArea; }

    // Status bar panels 0 to 5 (widths 200, 150, 150, 150, 200, 50); 5 is the message panel.
    QLabel *statusPanel(int index) const;
    // A long job of the main window's own, its progress on the status bar's
    // gauge (ProgressBar, over panel 1); `options.bar` is set here.
    platform::LongJob statusBarJob(platform::LongJobOptions options = {});

    // The connection parameters (the program object's) load the settings of
    // the shop being opened: the start-up fills them for every shop it opens.
    void loadShopConnection(const core::OpenShop &shop);
    // The proxy of the connection parameters' edits (none without the window).
    core::channel::ProxySettings connectionProxy() const;
    // The picture maker the options window edits its default pictures with.
    const core::PictureEditor &optionsPictureEditor() const { return m_optionsPictureEditor; }
    void setOptionsPictureEditor(core::PictureEditor editor) { m_optionsPictureEditor = std::move(editor); }

    // --- the binder: how the subsystems plug in ----------------------------------
    void bind(QStringView actionName, std::function<void()> handler) override;
    void setSectionArea(const core::SectionAreaWidgets &area) override;
    void setHook(core::MainHook hook, std::function<void()> handler) override;
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return m_shop; }
    // The request log's channel, the server menu and the log's button hook.
    core::StorefrontServices storefront() override;
    void saveOpenSectionPage() override { SaveOpenSectionPage(); }
    void reloadSectionTree() override { runHook(core::MainHook::ReloadSectionTree); }
    void reloadSectionOptions() override { ALoadSectionOptionExecute(); }
    void reloadSectionPage() override { TVTopicChange(); }
    void showProgress(qint64 done, qint64 total) override;
    // Panels 0 to 5 of the status bar; the actions of the action hub.
    void showStatus(int panel, const QString &text) override;
    void enableAction(QStringView actionName, bool enabled) override;
    // This window; tables opened through the data module DMMain; the shared
    // tables given back by ACloseTablesExecute.
    core::ListWindowHost listWindowHost() override;
    void showShopOptions(int page) override;

    // Runs the hook as set through setHook; an unset hook does nothing. The
    // hook's failure goes to the caller.
    void runHook(core::MainHook hook) const;

    // The start-up window, made with this window and kept across shops.
    TFEnter *enterWindow();

    // --- the start-up sequence and the close -----------------------------------
    void FormShow();
    void FormClose();

    // Closes every shared table but the eleven of the start-up.
    void ACloseTablesExecute();
    void TimerTimer();
    // The shop switch: closes the windows showing (one that refuses keeps
    // the shop), saves the open section page, marks the shop left as closed
    // and runs the start-up again with the shop registry.
    void ReestrShopsExecute();

    // --- what the frame asks of the catalogue's section area (its hooks) ---------
    void AInitTreeExecute();          // the tree rebuilt, the first section selected
    void ALoadSectionOptionExecute(); // throws platform::Failure naming the missing list files
    void TVTopicChange();             // the open page loaded again
    void SaveOpenSectionPage();       // the open page saved for the selected section
    void ReleaseSectionPages();       // the pages let go of the shop's database
    // Before the open shop closes for another (a switch, a restore): the
    // section pages and every window opened for this shop let go of its
    // database. Those windows go; each is made again, for the next shop,
    // when it is next opened. The windows the frame keeps stay.
    void releaseShop();
    // A window of the frame's own that holds no shop and stays for the
    // program's run (the start-up window, the connection parameters, ...):
    // kept across shops by the kept windows.
    void keepAcrossShops(QWidget *window);

    // The windows opened by the start-up and the server menu.
    void AServerSetupExecute();
    void AServerDBMakeBackupExecute();
    void ADBMakeBackupExecute();
    void ALogViewExecute();
    void AConnectParamExecute();

    // --- grid layouts in the shop's "FormDesign.ini" -------------------------------
    // A grid whose columns (order, visibility, width) are kept per shop under `name`.
    void registerGridLayout(const QString &name, core::DataGrid *grid);
    void loadLayouts();
    void saveLayouts();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *ProgressBar = nullptr;
    // The program object's (not owned; the connection parameters are null
    // for a program without them).
    TFConnectParam *ConnectParam = nullptr;
    TFLogView *LogView = nullptr;

    friend MainActionHub *installMainActions(TFMain *main);

    void buildWindow();
    void buildStatusBar();
    void placeProgressBar();
    void runStartupStep(const std::function<void()> &step);
    void checkTimeZone();
    void purgeArchive();
    void startReminderAndUpdateChecks();

    core::OpenShop m_shop;
    QString m_versionText;
    QString m_versionTitle;
    bool m_showRegistry = false;
    bool m_terminated = false;
    bool m_shopOpen = false;
    core::SectionAreaWidgets m_sectionArea;
    core::PictureEditor m_optionsPictureEditor;

    QSplitter *m_splitter = nullptr;
    QList<QLabel *> m_panels;
    QList<QPair<QString, core::DataGrid *>> m_gridLayouts;
    core::Program &m_program;
    core::ProgramFrame *m_frame = nullptr;
    core::MainActionHub *m_hub = nullptr;
    // The data module of the program's window, which closes the shop's
    // connection after every window that holds it has gone.
    std::unique_ptr<TDMMain> m_data;
    bool m_firstShowDone = false;
    bool m_inStartup = false;
    bool m_closed = false;
    // Indexed by core::MainHook.
    std::array<std::function<void()>, core::kMainHookCount> m_hooks;
    platform::KeptWindow<TFEnter> m_enter;
};

} // namespace core

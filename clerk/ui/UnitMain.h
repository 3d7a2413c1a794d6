#pragma once

// Vendclerk's main window TFMain: the orders file of the orders subsystem
// (orders::OrdersPanel, through orders/ui/OrdersWindows.h) hosted as the main
// window of the order desk, with the desk's own start-up, local database
// (clerk/DeskTables.h), catalogue mirror (clerk/mirror/CatalogueMirror.h),
// settings file and connection (clerk/DeskSettings.h) and a few actions of its
// own (customer and goods catalogues, connection, request log, table check,
// help and about).
//
// It is made over the program object main() makes from programOptions()
// and makes, in this order, itself, the local database's handle and the
// program's frame (core::ProgramFrame over that object: the connection dialog
// with its login row, the request channel, the request log and the about box). Its first
// showing shows the about box as a splash, runs AInitExecute on a timer
// (nothing sleeps), sets the caption with the shop address and re-captions the
// money columns. Closing it first closes the windows showing, each with its own
// questions, and stays open when one of them does; the orders panel then asks
// its own.

#include "clerk/DeskFiles.h"
#include "core/shopdb/OpenShop.h"
#include "orders/ui/OrdersWindows.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QProgressBar;
namespace core {

class TFConnectParam;
class TFLogView;
class TFLogWindow;
class Program;
class ProgramFrame;
struct ProgramOptions;
} // namespace core

namespace platform {
class KeptWindows;
class LongJob;
} // namespace platform

namespace clerk {

// The desk's program object: its title, its channel policy and the connection
// dialog with the manager's login row (the window gives it the about box's text).
core::ProgramOptions programOptions();

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window attaches itself to `program`, which outlives it.
    TFMain(core::Program &program, const clerk::DeskFiles &files, QWidget *parent = nullptr);
    ~TFMain() override;

    // The caption's program and version, set by the first showing.
    const QString &versionTitle() const { return m_versionTitle; }
    // The shop's base currency the money columns are captioned with (empty
    // without a database or before the first catalogue).
    const QString &baseCurrencyName() const { return m_shop.baseCurrencyName; }

    // The long-lived pieces.
    core::TFLogView *logView() const;
    // The program's kept windows (the catalogue's picker, the customer catalogue).
    platform::KeptWindows &keptWindows() const;
    core::TFConnectParam *connectParam() const;
    // The request channel, the server menu and the request log's hook.
    core::StorefrontServices storefront() const;
    orders::OrdersPanel &ordersPanel() const { return *m_orders; }
    const core::OpenShop &shop() const { return m_shop; }
    const clerk::DeskFiles &files() const { return m_files; }
    QAction *action(const QString &name) const;

    // How long the splash stands before the start-up sequence (300 ms; tests 0).
    void setSplashDelay(int milliseconds) { m_splashDelay = milliseconds; }
    // "Каталог товаров" (F3): the goods picker the program sets. Unset: nothing.
    void setGoodsSelect(std::function<void()> picker) { m_goodsSelect = std::move(picker); }

    // Actions.
    void AInitExecute();
    void ALogViewExecute();
    void AConnectParamExecute();
    void ACloseExecute();
    void ADBUtilExecute();
    void AFlushBufExecute();
    void AGetTablesExecute();
    void AReGetTablesExecute();
    void ACurrUpdateExecute();
    void AGoodsSelectExecute();
    void AClientCatExecute();

signals:
    // The start-up sequence of the first showing has run (tests wait for it).
    void started();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QAction *makeAction(const QString &name, const QString &caption, void (TFMain::*handler)(),
                        const QKeySequence &key = {});
    // The first showing's start-up.
    void FormShow();
    void setTitleWithAddress();
    void openDatabase();
    void closeDatabase();
    // Before the tables' connection closes while the desk goes on: the lists,
    // the orders view and the windows opened on the tables let go of it.
    void releaseTables();
    // AGetTablesExecute's work. False when it ended on a password the user
    // did not give or the storefront refused, or on an address that reads two
    // ways: the order refresh that asked stops there, as its own request would
    // ask and fail the same way.
    bool bringMirrorUpToDate();
    // What the orders file sends with in this program; the one place it is built.
    orders::sync::OrdersPolicy deskPolicy();

    clerk::DeskFiles m_files;
    core::OpenShop m_shop;
    QString m_connectionName;
    QString m_versionTitle;
    core::ProgramFrame *m_frame = nullptr;
    core::TFLogWindow *m_checkLog = nullptr;
    std::unique_ptr<orders::OrdersPanel> m_orders;
    QProgressBar *PBSimple = nullptr;
    QProgressBar *ProgressBar = nullptr;
    std::function<void()> m_goodsSelect;
    int m_splashDelay = 300;
    bool m_mirrorRunning = false;
    // The mirror's job while it runs: closing the window stops it first.
    platform::LongJob *m_mirrorJob = nullptr;
    // "Выход" came while the mirror ran; the window closes once it has stopped.
    bool m_closePending = false;
};

} // namespace clerk

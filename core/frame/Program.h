#pragma once

// The one program object of a process, made by core::runProgram and handed to
// the program's main window, which attaches itself to it. It owns what the
// whole program shares and no single window should: the request channel, the
// request log and the connection dialog (lent to the windows as one
// core::StorefrontServices value), the about box and the help actions'
// handlers, and the kept windows (platform::KeptWindows: made on first use by
// type, tag and shop, parented to the main window, closed on a shop change but
// for those kept across shops).
//
// The channel exists from the start; the windows are made, in this order, when
// the main window attaches: the connection dialog (when the program has one),
// the request log, the about box (when the program has one), the server menu.
// They are the main window's children and go with it; the channel goes with
// the program object, after the main window.

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ui/StorefrontServices.h"
#include "core/widgets/UnitAbout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QMainWindow;
class QMenu;
namespace core {
class TFConnectParam;
class TFLogView;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace core {

struct ProgramOptions
{
    enum class Connection { None, Plain, WithLogin };

    QString title;                 // "Korvex Shop Trader": the caption's start
    channel::ChannelPolicy policy; // the program's request channel
    // The connection dialog: none (the program gives the channel its own
    // source), plain, or with the manager's login row.
    Connection connection = Connection::Plain;
    std::optional<AboutText> about; // the about box, when the program has one
};

class Program : public QObject
{
    Q_OBJECT
public:
    explicit Program(ProgramOptions options);
    ~Program() override;

    // Makes the program's windows as children of `window` (once; a second
    // main window is refused with std::logic_error).
    void attach(QMainWindow &window);
    QMainWindow *mainWindow() const;

    const QString &title() const { return m_title; }
    // "<title> v5.4.0.<build>".
    QString versionTitle() const;

    channel::RequestChannel &channel() const { return *m_channel; }
    TFLogView *logView() const;
    TFConnectParam *connectParam() const; // null without one
    core::TFAbout *about() const;         // null without one
    // "PMServer": the server buttons' drop-down (item 0 the request log, item
    // 1 the connection parameters), filled by the program; a main window with
    // its own server menu gives it here instead.
    QMenu *serverMenu() const;
    void setServerMenu(QMenu *menu);
    // The about box's text, for a program whose text needs the running
    // application (its picture); given before the main window attaches.
    void setAboutText(AboutText text) { m_aboutText = std::move(text); }
    // What the windows that talk to the storefront are lent.
    StorefrontServices storefront() const;

    // The kept windows, parented to the main window (null before attach).
    platform::KeptWindows *keptWindows() const;

    // --- the help actions' handlers, the same in every program ---------------
    void AAboutExecute(); // the about box, modal
    static void AHomeSiteExecute();
    static void ASupportExecute();
    static void AHelpExecute();
    static void ALicenseExecute();

private:
    QString m_title;
    ProgramOptions::Connection m_connection;
    std::optional<AboutText> m_aboutText;
    channel::RequestChannel *m_channel = nullptr;
    QPointer<QMainWindow> m_window;
    QPointer<TFConnectParam> m_connectParam;
    QPointer<TFLogView> m_logView;
    QPointer<core::TFAbout> m_about;
    QPointer<QMenu> m_serverMenu;
    QPointer<platform::KeptWindows> m_kept;
};

} // namespace core

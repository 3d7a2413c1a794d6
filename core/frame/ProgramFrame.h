#pragma once

// The one frame of every program's main window, built on the program object
// (core::Program): the program's caption, the guarded actions, the help
// actions (whose handlers are the program object's), the program's channel,
// log, connection dialog and kept windows as the window reaches them, and the
// start-up run at the window's first showing. The frame is a child of the main
// window and goes with it; the main window attaches itself to the program when
// the frame is made.
#include "core/frame/Program.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;

namespace core::channel {
class StorefrontFooter;
}

namespace core {

// The help menu's actions; each program names two of them its own way.
struct HelpActionNames
{
    QString site = QStringLiteral("ASite");
    QString supportCaption = QStringLiteral("Тех. поддержка");
};

struct HelpActions
{
    QAction *about = nullptr; // null without an about box
    QAction *site = nullptr;
    QAction *support = nullptr;
    QAction *help = nullptr; // F1
    QAction *license = nullptr;
};

class ProgramFrame : public QObject
{
    Q_OBJECT
public:
    // The frame of `window` over the program object `program`, which the
    // window attaches itself to here; the program outlives the window.
    ProgramFrame(QMainWindow &window, Program &program);
    ~ProgramFrame() override;

    Program &program() const { return m_program; }
    // "<title> v5.4.0.<build>".
    QString versionTitle() const { return m_program.versionTitle(); }
    // The window's title and the message boxes' caption.
    void setCaption(const QString &caption);

    channel::RequestChannel &channel() const { return m_program.channel(); }
    TFLogView *logView() const { return m_program.logView(); }
    TFConnectParam *connectParam() const { return m_program.connectParam(); } // null without one
    core::TFAbout *about() const { return m_program.about(); }                // null without one
    // "PMServer": the server buttons' drop-down, filled by the program.
    QMenu *serverMenu() const { return m_program.serverMenu(); }
    StorefrontServices storefront() const { return m_program.storefront(); }
    platform::KeptWindows &keptWindows() const { return *m_program.keptWindows(); }

    // An action of the window whose handler runs guarded (a failure is shown
    // as a message captioned with the window's title). A key makes it a
    // shortcut of the window.
    QAction *makeAction(const QString &name, const QString &caption, std::function<void()> handler,
                        const QKeySequence &key = {});
    // The action made under this name; null for none.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    HelpActions makeHelpActions(const HelpActionNames &names = {});
    // "Справка" ("MHelp") on the window's menu bar: the about box, the site,
    // the licence and, after a line, the manual (unless `withManual` is false:
    // F1 still opens it) and the support.
    QMenu *addHelpMenu(const HelpActions &help, bool withManual = true);

    // --- the programs that live in the tray -----------------------------------
    // The window's footer: the server button (`storefront` says whether it
    // drops the server menu down), the hide button named "BHide" with
    // `hideCaption`, and "Закрыть" ("BClose"); both buttons run their handlers
    // guarded.
    channel::StorefrontFooter *makeTrayFooter(QWidget *parent, const StorefrontServices &storefront,
                                              const QString &hideCaption, std::function<void()> onHide,
                                              std::function<void()> onClose);
    // Hides the window into the tray; where the desktop has no tray it is
    // minimised instead, so the user can still find it.
    void hideToTray(bool trayAvailable);
    // A click on the tray icon: the window shown, raised and made active.
    void showFromTray();

    // How the program tells of a failure while its window is hidden: one error
    // balloon of its own (how long it stays, how much of the text it shows).
    using FailureBalloon = std::function<void(const QString &title, const QString &message)>;
    // From here on a failed request of the channel, and every reportFailure(),
    // is told where the user looks: while the window is on screen (`showing`),
    // in an error box titled as the request log, "Журнал
    // Интернет-соединений", whichever of the program's windows made the
    // request (they are all the program's own work), over the log while it
    // shows, else over that window; while it is hidden, in `balloon` titled
    // "Ошибка при работе с сервером". The channel gets back the hooks it had
    // when the frame goes.
    void reportFailuresFromTray(std::function<bool()> showing, FailureBalloon balloon);
    // A failure met outside the channel (a reply that could not be read),
    // told as the channel's failures are.
    void reportFailure(const QString &message);

    // The about box, modal.
    void AAboutExecute() { m_program.AAboutExecute(); }

    // Runs `startUp` (guarded) when the window is first shown.
    void onFirstShow(std::function<void()> startUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The balloon, when the window is hidden: true when it was shown.
    bool balloonIfHidden(const QString &title, const QString &message);
    void showFailureBox(const QString &message);

    QMainWindow &m_window;
    Program &m_program;
    QHash<QString, QAction *> m_actions;
    std::function<void()> m_startUp;
    std::function<bool()> m_windowShowing;
    FailureBalloon m_failureBalloon;
    // The channel's failure hooks before the frame set its own.
    struct FailureHooks
    {
        std::function<bool(const QString &title, const QString &message)> showInTray;
        std::function<void(const QString &message)> showError;
    };
    std::optional<FailureHooks> m_hooksBefore;
};

} // namespace core

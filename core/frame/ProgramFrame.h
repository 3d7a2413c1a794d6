#pragma once

// The piece every small program's main window is built on, made by the main
// window right after itself: the program's caption, the guarded actions, the
// help actions (about box, user guide, licence, maker's site and support), the
// request channel with its request log and connection dialog (lent to the
// windows as core::StorefrontServices), and the start-up run at the window's
// first showing. The frame is a child of the main window and goes with it.
//
// It makes, in this order, the connection dialog (when the program has one),
// the request channel, the request log and the about box (when the program
// has one), all owned by the main window.

#include "core/channel/ChannelPolicy.h"
#include "core/widgets/StorefrontServices.h"
#include "core/widgets/UnitAbout.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class TFConnectParam;
class TFLogView;

namespace core {

struct FrameOptions
{
    enum class Connection { None, Plain, WithLogin };

    QString title;                  // "Korvex Shop Trader": the caption's start
    channel::ChannelPolicy policy;  // the program's request channel
    // The connection dialog: none (the program gives the channel its own
    // source), plain, or with the manager's login row.
    Connection connection = Connection::Plain;
    std::optional<AboutText> about; // the about box, when the program has one
};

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
    ProgramFrame(QMainWindow &window, FrameOptions options);
    ~ProgramFrame() override;

    // "<title> v5.4.0.<build>".
    QString versionTitle() const;
    // The window's title and the message boxes' caption.
    void setCaption(const QString &caption);

    channel::RequestChannel &channel() const { return *m_channel; }
    TFLogView *logView() const { return m_logView; }
    TFConnectParam *connectParam() const { return m_connectParam; } // null without one
    TFAbout *about() const { return m_about; }                      // null without one
    // "PMServer": the server buttons' drop-down, filled by the program.
    QMenu *serverMenu() const { return m_serverMenu; }
    StorefrontServices storefront() const;

    // An action of the window whose handler runs guarded (a failure is shown
    // as a message captioned with the window's title). A key makes it a
    // shortcut of the window.
    QAction *makeAction(const QString &name, const QString &caption, std::function<void()> handler,
                        const QKeySequence &key = {});
    // The action made under this name; null for none.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    HelpActions makeHelpActions(const HelpActionNames &names = {});

    // The about box, modal.
    void AAboutExecute();

    // Runs `startUp` (guarded) when the window is first shown.
    void onFirstShow(std::function<void()> startUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow &m_window;
    QString m_title;
    TFConnectParam *m_connectParam = nullptr;
    channel::RequestChannel *m_channel = nullptr;
    TFLogView *m_logView = nullptr;
    TFAbout *m_about = nullptr;
    QMenu *m_serverMenu = nullptr;
    QHash<QString, QAction *> m_actions;
    std::function<void()> m_startUp;
};

} // namespace core

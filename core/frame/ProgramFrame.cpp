/*
 * Binds one QMainWindow to the program object. Constructing it attaches the program's windows to
 * that window, and as the window's child it goes with it. It makes the window's actions, help menu
 * and tray footer, and runs every handler through platform::guarded with the main window.
 * reportFailuresFromTray swaps the channel policy's showInTray and showError hooks for ones that
 * show a balloon while the window is hidden and an error box otherwise. The destructor puts the
 * saved hooks back. onFirstShow runs a start-up function once, on the window's first
 * non-spontaneous Show.
 */
#include "core/frame/ProgramFrame.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace core {

ProgramFrame::ProgramFrame(QMainWindow &window, Program &program)
    : QObject(&window), m_window(window), m_program(program)
{
    // Throws std::logic_error when the program already has a live main window, so a second frame
    // fails here.
    m_program.attach(window);
}

ProgramFrame::~ProgramFrame()
{
    // The channel is the program object's and outlives the window: its
    // failure hooks must not reach into a window that is going.
    if (m_hooksBefore) {
        // Only the two hooks that were replaced are restored. If reportFailuresFromTray never ran,
        // the policy is left as it is.
        channel::ChannelPolicy &policy = channel().policy();
        policy.showInTray = std::move(m_hooksBefore->showInTray);
        policy.showError = std::move(m_hooksBefore->showError);
    }
}

void ProgramFrame::setCaption(const QString &caption)
{
    m_window.setWindowTitle(caption);
    // This caption is also the fallback title of the channel's boxes when the requesting window
    // has no title.
    platform::Messages::setProgramCaption(caption);
}

QAction *ProgramFrame::makeAction(const QString &name, const QString &caption, std::function<void()> handler,
                                  const QKeySequence &key)
{
    auto *action = new QAction(caption, &m_window);
    action->setObjectName(name);
    action->setToolTip(caption);
    // A shortcut works with WindowShortcut context only through an action the window holds, so
    // actions with a key are added to the window even if no menu shows them.
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        m_window.addAction(action);
    }
    QMainWindow *window = &m_window;
    connect(action, &QAction::triggered, &m_window,
            [window, handler = std::move(handler)] { platform::guarded(window, handler); });
    m_actions.insert(name, action);
    return action;
}

HelpActions ProgramFrame::makeHelpActions(const HelpActionNames &names)
{
    HelpActions made;
    // No about box, no action: made.about stays null and addHelpMenu skips it.
    if (m_program.about())
        made.about = makeAction(u"AAbout"_s, u"О программе"_s, [this] { m_program.AAboutExecute(); });
    made.site = makeAction(names.site, u"Сайт компании Korvex"_s, &Program::AHomeSiteExecute);
    made.support = makeAction(u"ASupport"_s, names.supportCaption, &Program::ASupportExecute);
    // Because of F1 the action is held by the window, so F1 works even when addHelpMenu leaves the
    // manual out.
    made.help = makeAction(u"AHelp"_s, u"Руководство пользователя"_s, &Program::AHelpExecute,
                           QKeySequence(Qt::Key_F1));
    made.license = makeAction(u"ALicense"_s, u"Лицензионное соглашение"_s, &Program::ALicenseExecute);
    return made;
}

QMenu *ProgramFrame::addHelpMenu(const HelpActions &help, bool withManual)
{
    QMenu *menu = m_window.menuBar()->addMenu(u"Справка"_s);
    menu->setObjectName(u"MHelp"_s);
    if (help.about)
        menu->addAction(help.about);
    menu->addAction(help.site);
    menu->addAction(help.license);
    menu->addSeparator();
    if (withManual)
        menu->addAction(help.help);
    menu->addAction(help.support);
    return menu;
}

channel::StorefrontFooter *ProgramFrame::makeTrayFooter(QWidget *parent, const StorefrontServices &storefront,
                                                        const QString &hideCaption,
                                                        std::function<void()> onHide,
                                                        std::function<void()> onClose)
{
    auto *footer = new channel::StorefrontFooter(storefront, {}, parent);
    auto *hide = new QPushButton(hideCaption, footer);
    hide->setObjectName(u"BHide"_s);
    footer->addButton(hide);
    QMainWindow *window = &m_window;
    // The connections end with the footer, but failures in the handlers are reported against the
    // main window.
    connect(hide, &QPushButton::clicked, footer,
            [window, onHide = std::move(onHide)] { platform::guarded(window, onHide); });
    connect(footer, &channel::StorefrontFooter::closeClicked, footer,
            [window, onClose = std::move(onClose)] { platform::guarded(window, onClose); });
    return footer;
}

void ProgramFrame::hideToTray(bool trayAvailable)
{
    // Without a tray the window is minimized rather than hidden, so it stays reachable.
    if (trayAvailable)
        m_window.hide();
    else
        m_window.showMinimized();
}

void ProgramFrame::showFromTray()
{
    // showNormal brings the window back from both the hidden and the minimized state.
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void ProgramFrame::reportFailuresFromTray(std::function<bool()> showing, FailureBalloon balloon)
{
    m_windowShowing = std::move(showing);
    m_failureBalloon = std::move(balloon);
    channel::ChannelPolicy &policy = channel().policy();
    // The previous hooks are saved on the first call only. A second call would otherwise save this
    // frame's own lambdas and restore them in the destructor.
    if (!m_hooksBefore)
        m_hooksBefore = FailureHooks{policy.showInTray, policy.showError};
    // Returns whether a balloon was shown; false tells the channel to use its usual way instead.
    policy.showInTray = [this](const QString &title, const QString &message) {
        return balloonIfHidden(title, message);
    };
    policy.showError = [this](const QString &message) { showFailureBox(message); };
}

void ProgramFrame::reportFailure(const QString &message)
{
    if (!balloonIfHidden(channel::trayFailureTitle(), message))
        showFailureBox(message);
}

bool ProgramFrame::balloonIfHidden(const QString &title, const QString &message)
{
    // A balloon needs all three: a balloon function, a showing test, and that test returning
    // false. If showing() returns true, this returns false and the caller shows a box.
    if (!m_failureBalloon || !m_windowShowing || m_windowShowing())
        return false;
    m_failureBalloon(title, message);
    return true;
}

void ProgramFrame::showFailureBox(const QString &message)
{
    // Over the request log while it shows, else over the window that made the
    // request, as every other box of the channel; titled as the log.
    QWidget *owner = TFLogView::messageOwner(logView());
    // The owner is null when the log is hidden and no requester is known; the main window then
    // takes the box.
    platform::Messages::error(owner ? owner : &m_window, message, channel::logCaption());
}

void ProgramFrame::onFirstShow(std::function<void()> startUp)
{
    m_startUp = std::move(startUp);
    m_window.installEventFilter(this);
}

bool ProgramFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous Show events come from the window system, so only the program's own show() starts
    // up. The filter is removed and m_startUp emptied before the call, so a Show caused inside
    // startUp does not run it again.
    if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous() && m_startUp) {
        m_window.removeEventFilter(this);
        const std::function<void()> startUp = std::exchange(m_startUp, {});
        platform::guarded(&m_window, startUp);
    }
    // The event is passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace core

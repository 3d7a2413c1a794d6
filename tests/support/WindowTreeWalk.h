#pragma once

// A walk over every action a window offers, on each of its tab pages and in
// each window an action opens, one level down, as a user who clicks
// everything with nothing chosen (an empty list) or with the one row there
// is, and who answers every window and question with its cancel. Each action
// is a step of the window walk (WindowWalk.h).

#include "tests/support/OpenedOnDesktop.h"
#include "tests/support/WindowWalk.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QWidget;

namespace testsupport {

class WindowTreeWalk
{
public:
    // `rows`: what no action may change but those in `mayChange`, as texts
    // (tablesRows()); `mayChange`: the actions that change it without a
    // question by design, such as making a new tree item at once, triggered last in their
    // window: "catalog::TFAdvert/AAdd" for a walked window's action (its class
    // and the action's name), the name alone for one triggered on its own.
    // Steps name their action so.
    explicit WindowTreeWalk(std::function<QStringList()> rows, QStringList mayChange = {});
    ~WindowTreeWalk();
    WindowTreeWalk(const WindowTreeWalk &) = delete;
    WindowTreeWalk &operator=(const WindowTreeWalk &) = delete;

    // Triggers every enabled action the window shows, on each page of its tab
    // widgets in turn, with the first row of each of its lists made current
    // (a user clicks a row before acting on it). Each window an action opens
    // is cancelled, each question declined, each file dialog cancelled.
    void walk(QWidget *window, const QString &where);
    // Triggers `opener` and walks the window it opens: a modal window while
    // it runs, a window shown beside the others once it shows. False when it
    // opened none.
    bool walkWindowsOf(QAction *opener, const QString &where);
    // Triggers each enabled action of the window's, those that make rows last.
    void triggerEach(const QList<QAction *> &actions, const QString &where, QWidget *window);
    // Triggers one action as a step of the walk; `windowClass` names the
    // walked window's class for `mayChange`.
    void trigger(QAction *action, const QString &where, const QString &windowClass = {});

    // The steps walked, for expectEveryFailureShown() with the
    // same `mayChange`. A step that walked a window it opened leaves the Qt
    // warnings and the shop's changes to that window's own steps.
    const QList<WalkStep> &steps() const { return m_steps; }

private:
    // Makes sure the walk's answer to modal windows is queued in the
    // responder: one handler, queued again each time it runs, so that it
    // answers every modal window of every step, and queued anew after a
    // reset() forgot it.
    void answerModals();
    void queueAnswer(const std::shared_ptr<bool> &walkAlive, const std::shared_ptr<int> &queuedMark);
    // The walk's answer to a modal window: walked when an opener opened it or
    // when a step met it first, then cancelled.
    void answer(QDialog *dialog);

    // Links and folders an action hands to the desktop open nothing in a test.
    OpenedOnDesktop m_desktop;
    std::function<QStringList()> m_rows;
    QStringList m_mayChange;
    QList<WalkStep> m_steps;
    // Qt's warnings while the walk lives, read step by step.
    std::unique_ptr<QtWarnings> m_warnings;
    // The windows walked, each with the action that opened it: a window an
    // action opens is walked once for that action (a card opened to add and
    // opened to edit are walked both), one level below the window walked
    // from the main window.
    QSet<QString> m_walkedWindows;
    int m_depth = 0;
    QString m_step;       // the step under way, which names a window it opens
    QString m_stepAction; // and its action
    int m_nestedWalks = 0;
    // While walkWindowsOf()'s opener runs: walks the modal window it opens.
    std::function<void(QWidget *)> m_walkOpened;
    // False once the walk is gone: the answer it left queued then only
    // cancels.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Held by the queued answer alone: expired when the responder forgot it.
    std::weak_ptr<int> m_answerQueued;
};

} // namespace testsupport

#include "tests/support/WindowTreeWalk.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// What a user can reach of an action: a button or tool bar showing it, or a
// menu that drops down from a control the user sees.
bool reachable(const QAction *action)
{
    for (const QObject *object : action->associatedObjects()) {
        const auto *widget = qobject_cast<const QWidget *>(object);
        if (const auto *menu = qobject_cast<const QMenu *>(object))
            widget = menu->parentWidget();
        if (widget && widget->isVisible())
            return true;
    }
    return false;
}

// Makes the page holding `widget` current in every tab widget above it.
void bringForward(QWidget *widget, QWidget *window)
{
    for (QWidget *page = widget; page && page != window; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
}

QString actionName(const QAction *action)
{
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

// How `mayChange` names an action: by its window's class and its name.
QString changeKey(const QAction *action, const QString &windowClass)
{
    return windowClass.isEmpty() ? actionName(action) : windowClass + u'/' + actionName(action);
}

} // namespace

WindowTreeWalk::WindowTreeWalk(std::function<QStringList()> rows, QStringList mayChange)
    : m_rows(std::move(rows)), m_mayChange(std::move(mayChange)), m_warnings(std::make_unique<QtWarnings>())
{
}

WindowTreeWalk::~WindowTreeWalk()
{
    *m_alive = false;
}

void WindowTreeWalk::walk(QWidget *window, const QString &where)
{
    m_walkedWindows.insert(QString::fromLatin1(window->metaObject()->className()) + u'/' + m_stepAction);
    const QPointer<QWidget> alive(window);
    // The window as it opened, then each page of each of its tab widgets.
    QList<std::pair<QTabWidget *, int>> pages{{nullptr, -1}};
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                pages.append({tabs, i});
    for (const auto &[tabs, index] : pages) {
        if (!alive)
            return;
        if (!window->isVisible())
            window->show();
        QString place = where;
        if (tabs) {
            bringForward(tabs, window);
            tabs->setCurrentIndex(index);
            place += u" [" + tabs->tabText(index) + u']';
        }
        chooseFirstRows(window);
        QList<QAction *> shown;
        for (QAction *action : window->findChildren<QAction *>())
            if (reachable(action))
                shown.append(action);
        triggerEach(shown, place, window);
    }
}

bool WindowTreeWalk::walkWindowsOf(QAction *opener, const QString &where)
{
    bool walked = false;
    const auto walkWindow = [this, &walked, where](QWidget *window) {
        walked = true;
        walk(window, where + u' ' + QString::fromLatin1(window->metaObject()->className()));
    };
    answerModals();
    const QList<QPointer<QWidget>> shownBefore = shownWindows();
    m_walkOpened = walkWindow;
    opener->trigger();
    // A modal window the opener did not open is not the opener's: once it
    // returned, the windows met are the walked window's steps'.
    m_walkOpened = nullptr;
    for (const QPointer<QWidget> &window : windowsShownSince(shownBefore)) {
        if (!window)
            continue;
        walkWindow(window);
        if (window)
            window->close();
    }
    return walked;
}

void WindowTreeWalk::answerModals()
{
    if (!m_answerQueued.expired())
        return;
    const auto queuedMark = std::make_shared<int>(0);
    m_answerQueued = queuedMark;
    queueAnswer(m_alive, queuedMark);
}

void WindowTreeWalk::queueAnswer(const std::shared_ptr<bool> &walkAlive,
                                 const std::shared_ptr<int> &queuedMark)
{
    responder().onModal([this, walkAlive, queuedMark](QDialog *dialog) {
        if (!*walkAlive) {
            dialog->reject();
            return;
        }
        // Queued again first: the windows this one's walk meets get it too.
        queueAnswer(walkAlive, queuedMark);
        answer(dialog);
    });
}

void WindowTreeWalk::answer(QDialog *dialog)
{
    const QPointer<QDialog> alive(dialog);
    if (const auto walkOpened = std::exchange(m_walkOpened, nullptr)) {
        walkOpened(dialog);
    } else {
        // A window the walk has not met yet from this action is walked first,
        // one level down.
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        if (m_depth == 0 && !m_walkedWindows.contains(name + u'/' + m_stepAction)) {
            ++m_depth;
            ++m_nestedWalks;
            walk(dialog, m_step + u" > "_s + name);
            --m_depth;
        }
    }
    // Cancelled, as exec() ends it when the user presses "Отмена" or Esc (a
    // window left unanswered would end unseen, without the clean-up its
    // cancel does).
    if (alive)
        dialog->reject();
}

void WindowTreeWalk::triggerEach(const QList<QAction *> &actions, const QString &where, QWidget *window)
{
    const QPointer<QWidget> alive(window);
    const QString windowClass = QString::fromLatin1(window->metaObject()->className());
    // The actions that make rows come last, so that the others act on the
    // rows there were (a new tree node would become the current one).
    QList<QPointer<QAction>> ordered;
    QList<QPointer<QAction>> making;
    for (QAction *action : actions)
        (m_mayChange.contains(changeKey(action, windowClass)) ? making : ordered).append(action);
    ordered += making;
    for (const QPointer<QAction> &action : ordered) {
        if (!alive)
            return;
        if (!action || !action->isEnabled() || action->menu() || action->isSeparator())
            continue;
        if (!window->isVisible())
            window->show();
        trigger(action, where, windowClass);
    }
}

void WindowTreeWalk::trigger(QAction *action, const QString &where, const QString &windowClass)
{
    const QString step = where + u" / "_s + actionName(action);
    const int nestedBefore = m_nestedWalks;
    const qsizetype index = m_steps.size();
    answerModals();
    const QString outerStep = std::exchange(m_step, step);
    const QString outerAction = std::exchange(m_stepAction, actionName(action));
    WalkStep done = runStep({where, changeKey(action, windowClass), true}, [action] { action->trigger(); },
                            *m_warnings, {.rows = m_rows});
    m_step = outerStep;
    m_stepAction = outerAction;
    // A window walked inside the step judged its own steps.
    if (m_nestedWalks != nestedBefore) {
        done.warnings.clear();
        done.changedRows.clear();
    }
    m_steps.insert(index, done);
}

} // namespace testsupport

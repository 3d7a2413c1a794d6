/*
 * Finds the keys that more than one action or shortcut answers in a window, without running any of
 * them. everyKeyedObject() gathers every action and QShortcut with keys from all widgets of the
 * program. shortcutClashes() installs an event filter on each of them, enables the disabled ones
 * for the check, and offers each single-chord key to Qt's shortcut dispatch from several focus
 * places; it then restores the enabled state and removes the filter. shortcutClashesThrough() runs
 * that check on the main window and on each window the openers show, and on modal windows through
 * the scripted responder while they run.
 */
#include "tests/support/ShortcutClashes.h"

#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// Takes every shortcut event before its receiver sees it.
class ShortcutTrap : public QObject
{
public:
    // Stays true once any shortcut event of a dispatch was ambiguous; the caller clears it before
    // each key.
    bool ambiguous = false;
    bool hit = false;

protected:
    // Swallowing every Shortcut event is what keeps the action or shortcut from running; all other
    // events pass on.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        hit = true;
        ambiguous = ambiguous || static_cast<QShortcutEvent *>(event)->isAmbiguous();
        return true;
    }
};

struct Keyed
{
    QObject *object;
    QList<QKeySequence> keys;
    Qt::ShortcutContext context;
    QWidget *owner; // the widget a widget-bound shortcut belongs to
    QString caption;
};

// An action met both in a widget's actions() and among its children is recorded once, with the
// first widget met as its owner. Objects with no keys are skipped, and '&' mnemonics are stripped
// from captions, so "&Save" reads "Save".
QList<Keyed> everyKeyedObject()
{
    QSet<QObject *> seen;
    QList<Keyed> found;
    auto addAction = [&](QAction *action, QWidget *owner) {
        if (seen.contains(action) || action->shortcuts().isEmpty())
            return;
        seen.insert(action);
        found.append({action, action->shortcuts(), action->shortcutContext(), owner,
                      QString(action->text()).remove(u'&')});
    };
    for (QWidget *widget : QApplication::allWidgets()) {
        for (QAction *action : widget->actions())
            addAction(action, widget);
        for (QAction *action : widget->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            addAction(action, widget);
        for (QShortcut *shortcut : widget->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly)) {
            if (seen.contains(shortcut) || shortcut->keys().isEmpty())
                continue;
            seen.insert(shortcut);
            found.append({shortcut, shortcut->keys(), shortcut->context(), widget,
                          shortcut->objectName().isEmpty() ? u"QShortcut of "_s + widget->objectName()
                                                           : shortcut->objectName()});
        }
    }
    return found;
}

} // namespace

QStringList shortcutClashes(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // Qt dispatches shortcuts only in the active window, so an inactive one yields this single
    // line instead of clashes.
    if (!QTest::qWaitForWindowActive(window))
        return {window->objectName() + u": the window could not be made active"_s};

    const QList<Keyed> keyed = everyKeyedObject();
    ShortcutTrap trap;
    QList<QAction *> enabledForCheck;
    QList<QShortcut *> shortcutsEnabledForCheck;
    QList<QKeySequence> keys;
    QList<QWidget *> focusPlaces{window->focusWidget() ? window->focusWidget() : window};
    for (const Keyed &k : keyed) {
        k.object->installEventFilter(&trap);
        // Each object enabled here is remembered, so that exactly these are disabled again
        // afterwards.
        if (auto *action = qobject_cast<QAction *>(k.object); action && !action->isEnabled()) {
            action->setEnabled(true);
            enabledForCheck.append(action);
        }
        if (auto *shortcut = qobject_cast<QShortcut *>(k.object); shortcut && !shortcut->isEnabled()) {
            shortcut->setEnabled(true);
            shortcutsEnabledForCheck.append(shortcut);
        }
        for (const QKeySequence &key : k.keys) {
            // Only single-chord sequences are offered, each once; a two-chord sequence is never
            // tried.
            if (key.count() == 1 && !keys.contains(key))
                keys.append(key);
        }
        const bool widgetBound =
            k.context == Qt::WidgetShortcut || k.context == Qt::WidgetWithChildrenShortcut;
        // A widget-bound shortcut answers only with the focus on its owner, so the owner becomes a
        // focus place when it is visible in this window.
        if (widgetBound && k.owner && k.owner->window() == window && k.owner->isVisible()
            && !focusPlaces.contains(k.owner))
            focusPlaces.append(k.owner);
    }

    QStringList clashes;
    for (QWidget *place : focusPlaces) {
        place->setFocus(Qt::OtherFocusReason);
        for (const QKeySequence &key : keys) {
            trap.ambiguous = false;
            trap.hit = false;
            const QKeyCombination combination = key[0];
            // Offers only the first chord's key and modifiers to the shortcut map as an override
            // event, not as a key press.
            qt_sendShortcutOverrideEvent(window, 0, int(combination.key()), combination.keyboardModifiers());
            // A hit without ambiguity means a single receiver, which is no clash.
            if (!trap.ambiguous)
                continue;
            QStringList captions;
            // Lists every keyed object with this key, including those in other windows.
            for (const Keyed &k : keyed) {
                if (k.keys.contains(key))
                    captions.append(k.caption);
            }
            // allWidgets() has no stable order from one run to the next.
            captions.sort();
            const QString clash = window->objectName() + u": "_s + key.toString(QKeySequence::PortableText)
                                  + u": "_s + captions.join(u", "_s);
            // The same key clashing from several focus places is reported once.
            if (!clashes.contains(clash))
                clashes.append(clash);
        }
    }

    // Qt keeps the modifiers of the last key offered; none are held now.
    qt_sendShortcutOverrideEvent(window, 0, Qt::Key_unknown, Qt::NoModifier);
    for (QAction *action : enabledForCheck)
        action->setEnabled(false);
    for (QShortcut *shortcut : shortcutsEnabledForCheck)
        shortcut->setEnabled(false);
    for (const Keyed &k : keyed)
        k.object->removeEventFilter(&trap);
    return clashes;
}

QStringList shortcutClashesThrough(QWidget *mainWindow, const QList<QAction *> &openers, int *windowsChecked)
{
    QStringList clashes = shortcutClashes(mainWindow);
    // The main window counts as checked, so an opener that shows it again does not check it twice.
    QSet<QWidget *> checked{mainWindow};
    const auto check = [&](QWidget *window) {
        if (checked.contains(window))
            return;
        checked.insert(window);
        clashes += shortcutClashes(window);
    };
    for (QAction *opener : openers) {
        if (!opener || !opener->isEnabled())
            continue;
        // Drops the records and handlers left by the previous opener.
        responder().reset();
        // A window may open another before it (a question's dialog, a picker).
        for (int i = 0; i < 3; ++i)
            responder().onModal([&check](QDialog *dialog) { check(dialog); });
        QSet<QWidget *> shownBefore;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shownBefore.insert(window);
        }
        opener->trigger();
        // The windows it showed (the others were checked when they showed).
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // A menu popped up by the opener is not a window to check.
            if (window->isVisible() && !shownBefore.contains(window) && !qobject_cast<QMenu *>(window))
                check(window);
        }
    }
    // Leftover handlers must not answer the modal runs of later code.
    responder().reset();
    if (windowsChecked)
        *windowsChecked = int(checked.size());
    return clashes;
}

} // namespace testsupport

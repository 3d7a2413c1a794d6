#pragma once

// Every command of a window run once as a user would: each action and button
// the window holds with an object name (not those of the windows it opens),
// each question declined, each file dialog and modal window cancelled (the
// test responder's defaults), and what each one showed. For the walks that
// check a window lives through its every command with nothing to act on and
// with one row, and says every failure as a message.

#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedResponder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// What one command did.
struct WalkStep
{
    QString where; // the state the walk started from ("no profile", "one shop")
    QString command;
    bool enabled = false;
    QStringList shown;    // messages, file dialogs and modal windows
    QStringList warnings; // Qt's warnings while it ran
};

inline std::string describe(const QList<WalkStep> &steps)
{
    std::string out;
    for (const WalkStep &step : steps) {
        const QString line = step.where + QStringLiteral(": ") + step.command +
                             (step.enabled ? QString() : QStringLiteral(" (off)")) + QStringLiteral(" -> ") +
                             step.shown.join(QStringLiteral(" | ")) +
                             (step.warnings.isEmpty() ? QString()
                                                      : QStringLiteral(" WARNINGS: ") + step.warnings.join(QStringLiteral(" | "))) +
                             QLatin1Char('\n');
        out += line.toStdString();
    }
    return out;
}

// A button whose click only drops its menu down (the menu's actions are
// walked as the window's actions; the drop-down would wait for a choice).
inline bool opensMenuOnly(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button))
        return push->menu() != nullptr;
    if (auto *tool = qobject_cast<QToolButton *>(button))
        return tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
    return false;
}

// The names of the window's own actions and buttons, in the order the window
// holds them, but those in `skip` (the commands that end the program).
inline QStringList windowCommands(QWidget &window, const QStringList &skip)
{
    QStringList names;
    const auto add = [&](const QString &name) {
        if (!name.isEmpty() && !skip.contains(name) && !names.contains(name))
            names.append(name);
    };
    for (QAction *action : window.findChildren<QAction *>())
        add(action->objectName());
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->window() == &window && !opensMenuOnly(button))
            add(button->objectName());
    return names;
}

// Runs each command of `names` once, enabled or not as the window has it:
// `prepare` puts the window back in the state the walk starts from, then the
// command runs and every window it opened and left open is closed.
inline QList<WalkStep> walkCommands(QWidget &window, const QString &where, const QStringList &names,
                                    const std::function<void()> &prepare)
{
    QList<WalkStep> steps;
    for (const QString &name : names) {
        prepare();
        responder().reset();
        QList<QPointer<QWidget>> open;
        for (QWidget *other : QApplication::topLevelWidgets())
            if (other->isVisible())
                open.append(other);
        WalkStep step{where, name};
        QAction *action = window.findChild<QAction *>(name);
        QAbstractButton *button = action ? nullptr : window.findChild<QAbstractButton *>(name);
        step.enabled = action ? action->isEnabled() : button && button->isEnabled();
        if (step.enabled) {
            QtWarnings warnings;
            if (action)
                action->trigger();
            else
                button->click();
            // What the offscreen platform cannot do (raise a window, size it
            // to its hints) is no fault of the command.
            for (const QString &warning : warnings.containing(QString()))
                if (!warning.startsWith(QStringLiteral("This plugin does not support")))
                    step.warnings.append(warning);
        }
        for (const RecordedMessage &message : responder().messages())
            step.shown << QStringLiteral("[%1] %2").arg(QLatin1String(kindName(message.kind)), message.text);
        for (const RecordedFileDialog &dialog : responder().fileDialogs())
            step.shown << QStringLiteral("file dialog \"%1\"").arg(dialog.request.caption);
        for (const RecordedModal &modal : responder().modals())
            step.shown << QStringLiteral("modal %1 \"%2\"").arg(modal.className, modal.caption);
        for (QWidget *other : QApplication::topLevelWidgets())
            if (other != &window && other->isVisible() && !open.contains(other))
                other->close();
        steps.append(step);
    }
    return steps;
}

// The walk's common checks: every message says something and no command
// raised a Qt warning.
inline void expectEveryFailureShown(const QList<WalkStep> &steps)
{
    for (const WalkStep &step : steps) {
        for (const QString &shown : step.shown)
            EXPECT_FALSE(shown.endsWith(QStringLiteral("] "))) << step.command.toStdString() << ": an empty message";
        EXPECT_EQ(step.warnings, QStringList{}) << step.where.toStdString() << ": " << step.command.toStdString();
    }
}

} // namespace testsupport

/*
 * Runs a window's commands one at a time and records what each did. walkCommands resets the
 * scripted responder after each prepare, finds the named action or button and passes a trigger to
 * runStep. runStep notes the responder's message, file-dialog and modal counts, the shown windows,
 * the warning count and optionally the rows, triggers, keeps only what came after and closes new
 * windows. One QtWarnings serves the whole walk, so each step reads only the warnings past its own
 * starting count, and expectEveryFailureShown checks the finished steps.
 */
#include "tests/support/WindowWalk.h"

#include "platform/ui/GridSelection.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// runStep formats each message as "[kind] text", so this prefix marks the lines of the Error kind;
// expectEveryFailureShown strips it before checking the wording.
const QString kErrorMark = u"[Error] "_s;

// A failure in the program's own words names what failed in Russian; a
// statement the database refused, or a library's text, is not one.
bool isOwnWording(const QString &text)
{
    static const QRegularExpression cyrillic(u"[А-Яа-яЁё]"_s);
    // The prefix test comes first, so a database message is rejected even though it contains
    // Cyrillic.
    return !text.startsWith(u"Ошибка базы данных магазина"_s) && cyrillic.match(text).hasMatch();
}

// Compares position by position up to the longer list, a missing line reading as an empty string:
// before {a, b} and after {a} give the one change "b  ->  ". Each side is cut to 300 characters.
QStringList changesBetween(const QStringList &before, const QStringList &after)
{
    QStringList changes;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            changes.append(before.value(i).left(300) + u"  ->  "_s + after.value(i).left(300));
    return changes;
}

} // namespace

QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    return shown;
}

// A window is new when no pointer in before still points to it; an entry whose window was deleted
// is null and matches nothing.
QList<QPointer<QWidget>> windowsShownSince(const QList<QPointer<QWidget>> &before)
{
    QList<QPointer<QWidget>> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !before.contains(window) && !qobject_cast<QMenu *>(window))
            shown.append(window);
    return shown;
}

// One line per step, such as "main: AAsk (off) -> ", with the WARNINGS and CHANGED parts added
// only when those lists hold something.
std::string describe(const QList<WalkStep> &steps)
{
    QString out;
    for (const WalkStep &step : steps) {
        out += step.where + u": "_s + step.command;
        if (!step.enabled)
            out += u" (off)"_s;
        out += u" -> "_s + step.shown.join(u" | "_s);
        if (!step.warnings.isEmpty())
            out += u" WARNINGS: "_s + step.warnings.join(u" | "_s);
        if (!step.changedRows.isEmpty())
            out += u" CHANGED: "_s + step.changedRows.join(u" | "_s);
        out += u'\n';
    }
    return out.toStdString();
}

// A push button with any menu counts, but a tool button counts only in InstantPopup mode, because
// in its other modes a click still runs the button's own action.
bool opensMenuOnly(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button))
        return push->menu() != nullptr;
    if (auto *tool = qobject_cast<QToolButton *>(button))
        return tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
    return false;
}

// Actions come before buttons, each name is kept once and nameless ones are dropped. Buttons must
// have this very window as their window, so those inside a child top-level such as a dialog are
// not listed.
QStringList windowCommands(QWidget &window, const QStringList &skip)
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

// Views that are hidden, have no model or no rows, or already have a current index are left alone.
// With a GridSelection the row is made current and selected; otherwise only the current index
// moves to cell (0, 0).
void chooseFirstRows(QWidget *window)
{
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0 ||
            view->currentIndex().isValid())
            continue;
        if (const platform::GridSelection *selection = platform::GridSelection::of(view)) {
            selection->setCurrentRow(0);
            selection->selectRow(0);
        } else {
            view->setCurrentIndex(view->model()->index(0, 0));
        }
    }
}

WalkStep runStep(WalkStep step, const std::function<void()> &trigger, QtWarnings &warnings,
                 const WalkOptions &options)
{
    // Counts are taken before the trigger so the mid() calls below keep only what this step added,
    // even when the responder was not reset.
    const QList<QPointer<QWidget>> shownBefore = shownWindows();
    const qsizetype messagesBefore = responder().messages().size();
    const qsizetype fileDialogsBefore = responder().fileDialogs().size();
    const qsizetype modalsBefore = responder().modals().size();
    const qsizetype warningsBefore = warnings.containing(options.warningsAbout).size();
    if (trigger) {
        // An off step, with an empty trigger, reads no rows and records no warnings.
        const QStringList rowsBefore = options.rows ? options.rows() : QStringList{};
        trigger();
        // What the command queued runs before the step is judged.
        QCoreApplication::processEvents();
        if (options.rows)
            step.changedRows = changesBetween(rowsBefore, options.rows());
        // What the offscreen platform cannot do (raise a window, size it to
        // its hints) is no fault of the command.
        for (const QString &warning : warnings.containing(options.warningsAbout).mid(warningsBefore))
            if (!warning.startsWith(u"This plugin does not support"_s))
                step.warnings.append(warning);
    }
    for (const RecordedMessage &message : responder().messages().mid(messagesBefore))
        step.shown << u"[%1] %2"_s.arg(QLatin1String(kindName(message.kind)), message.text);
    for (const RecordedFileDialog &dialog : responder().fileDialogs().mid(fileDialogsBefore))
        step.shown << u"file dialog \"%1\""_s.arg(dialog.request.caption);
    for (const RecordedModal &modal : responder().modals().mid(modalsBefore))
        step.shown << u"modal %1 \"%2\""_s.arg(modal.className, modal.caption);
    // The records are read first, so anything a window shows while closing is not charged to this
    // step.
    for (const QPointer<QWidget> &window : windowsShownSince(shownBefore))
        if (window)
            window->close();
    return step;
}

QList<WalkStep> walkCommands(QWidget &window, const QString &where, const QStringList &names,
                             const std::function<void()> &prepare, const WalkOptions &options)
{
    QtWarnings warnings;
    QList<WalkStep> steps;
    for (const QString &name : names) {
        prepare();
        // A window not put back as the walk starts from would be walked
        // over half a state.
        if (::testing::Test::HasFatalFailure())
            break;
        responder().reset();
        // With actionOf set, buttons are never searched, and a name it cannot resolve gives a step
        // that is off.
        QAction *action = options.actionOf ? options.actionOf(name) : window.findChild<QAction *>(name);
        QAbstractButton *button =
            action || options.actionOf ? nullptr : window.findChild<QAbstractButton *>(name);
        WalkStep step{where, name};
        // A command found neither as an action nor as a button is recorded as off instead of
        // failing the walk.
        step.enabled = action ? action->isEnabled() : button && button->isEnabled();
        std::function<void()> trigger;
        if (step.enabled)
            trigger = [action, button] { action ? action->trigger() : button->click(); };
        steps.append(runStep(step, trigger, warnings, options));
    }
    return steps;
}

void expectEveryFailureShown(const QList<WalkStep> &steps, const QStringList &mayChange)
{
    for (const WalkStep &step : steps) {
        const std::string where = QString(step.where + u": "_s + step.command).toStdString();
        for (const QString &shown : step.shown) {
            // A line ending in "] " is a message with empty text.
            EXPECT_FALSE(shown.endsWith(u"] "_s)) << where << ": an empty message";
            if (shown.startsWith(kErrorMark)) {
                EXPECT_TRUE(isOwnWording(shown.mid(kErrorMark.size())))
                    << where << ": a failure not in the program's words: " << shown.toStdString();
            }
        }
        EXPECT_TRUE(step.warnings.isEmpty())
            << where << ": Qt warned: " << step.warnings.join(u" | "_s).toStdString();
        if (!mayChange.contains(step.command)) {
            EXPECT_TRUE(step.changedRows.isEmpty())
                << where << " changed rows though everything was cancelled: "
                << step.changedRows.join(u"\n"_s).toStdString();
        }
    }
}

} // namespace testsupport

#pragma once

// Every command of a window run once as a user would: each question declined,
// each file dialog and modal window cancelled (the test responder's
// defaults), and what each one showed, the warnings Qt gave and, where a walk
// says how to read them, the rows it changed. For the walks that check a
// window lives through its every command with nothing to act on and with one
// row, says every failure as a message of its own and changes nothing it was
// not asked to.

#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedResponder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QAbstractButton;
class QAction;
class QWidget;

namespace testsupport {

// What one command did.
struct WalkStep
{
    QString where;   // the state the walk started from ("no profile", "tab 2, one order")
    QString command; // as the walk's list of commands allowed to change rows names it
    bool enabled = false;
    QStringList shown;       // messages, file dialogs and modal windows, in no fixed order between kinds
    QStringList warnings;    // Qt's warnings while it ran
    QStringList changedRows; // each text of the walk's rows that differs afterwards, "before -> after"
};

// The steps, one line each, for a failure's output.
std::string describe(const QList<WalkStep> &steps);

// How a walk reads a step and what it compares around it.
struct WalkOptions
{
    // The action a command's name stands for; by default the walked window's
    // action of that name, or else its button of that name.
    std::function<QAction *(const QString &)> actionOf;
    // The rows a command must leave as they were, as texts (tablesRows());
    // none compared when empty.
    std::function<QStringList()> rows;
    // Only Qt's warnings that contain this count (all when empty).
    QString warningsAbout;
};

// A button whose click only drops its menu down (the menu's actions are
// walked as the window's actions; the drop-down would wait for a choice).
bool opensMenuOnly(QAbstractButton *button);

// The names of the window's own actions and buttons, in the order the window
// holds them, but those in `skip` (the commands that end the program).
QStringList windowCommands(QWidget &window, const QStringList &skip);

// The top-level windows shown now.
QList<QPointer<QWidget>> shownWindows();
// The windows shown now that were not `before`, the drop-down menus left out;
// guarded, as closing one may delete another.
QList<QPointer<QWidget>> windowsShownSince(const QList<QPointer<QWidget>> &before);

// A user clicks a row before acting on it: each list of the window showing
// rows that has none chosen gets its first one made current and selected, as
// a click does.
void chooseFirstRows(QWidget *window);

// Runs `trigger` as one step of a walk (none when it is empty: a command that
// is off): records what the responder showed meanwhile, the warnings
// `warnings` caught, how the rows changed, and closes each window it left
// open beside those shown before, as the user would before going on.
WalkStep runStep(WalkStep step, const std::function<void()> &trigger, QtWarnings &warnings,
                 const WalkOptions &options);

// Runs each command of `names` once, enabled or not as the window has it:
// `prepare` puts the window back in the state the walk starts from (the
// responder starts afresh after it), then the command runs as a step. A fatal
// failure in `prepare` ends the walk (wrap the call in
// ASSERT_NO_FATAL_FAILURE to end the test there too).
QList<WalkStep> walkCommands(QWidget &window, const QString &where, const QStringList &names,
                             const std::function<void()> &prepare, const WalkOptions &options = {});

// The walk's common checks: every message says something, a failure says it
// in the program's own words, no command raised a Qt warning, and only the
// commands in `mayChange` changed rows.
void expectEveryFailureShown(const QList<WalkStep> &steps, const QStringList &mayChange = {});

} // namespace testsupport

#pragma once

// Finds the keys that two actions (or shortcuts) of a program answer in the
// same window, the clash Qt reports as "Ambiguous shortcut overload" and
// answers by running neither.

#include <QList>
#include <QStringList>

class QAction;
class QWidget;

namespace testsupport {

// The clashes in `window` while it is the active window: every key of an
// action or shortcut found anywhere in the program is offered to Qt's
// shortcut dispatch there (with the focus in the window, then on each widget a
// widget-bound shortcut belongs to), never as a key press, and taken before it
// reaches its action, so nothing runs. Disabled actions and shortcuts count as
// enabled during the check: they clash as soon as they are enabled. Each
// clash reads "window: key: the captions that answer it".
QStringList shortcutClashes(QWidget *window);

// The clashes in a program's main window and in every window the `openers`
// open: each opener is triggered, a modal window it opens is checked while it
// is shown (then closed, as by Esc), a window it shows is checked after it.
// `windowsChecked` receives the number of windows checked.
QStringList shortcutClashesThrough(QWidget *mainWindow, const QList<QAction *> &openers,
                                   int *windowsChecked = nullptr);

} // namespace testsupport

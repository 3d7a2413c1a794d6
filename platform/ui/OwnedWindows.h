#pragma once

// The end of a main window in order: the windows it owns (kept dialogs,
// previews, pickers: its child widgets that are windows) and its central
// widget are deleted when its destructor asks, not in the base destructor,
// which runs only after the window's own members are gone. A main window
// that closes a database connection in its destructor calls this first, so
// no window still holds the connection when it is closed.

#include <QList>

class QMainWindow;
class QWidget;

namespace platform {

void deleteOwnedWindows(QMainWindow *window);

// The windows `owner` holds (the outermost windows among its descendants),
// deleted now, but for those in `kept`; for a program whose windows let go
// of a database that closes while the program goes on. A window made on
// first use (KeptWindow) is made again when it is next asked for.
void deleteOwnedWindows(QWidget *owner, const QList<QWidget *> &kept);

// The windows `owner` holds that are showing, but for those in `spared`,
// closed as their close boxes would close them: each runs its own close
// handling (a question about work not yet sent, a layout saved) and may
// refuse. A modal window blocks the windows under it, so the modal ones
// close first, the innermost first, as the user would have to close them.
// False as soon as one stays open: the caller stops what needed them
// closed, and the windows not reached yet stay as they are.
bool closeShowingWindows(QWidget *owner, const QList<QWidget *> &spared);

} // namespace platform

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

} // namespace platform

#pragma once

// The end of a main window in order: the windows it owns (kept dialogs,
// previews, pickers: its child widgets that are windows) and its central
// widget are deleted when its destructor asks, not in the base destructor,
// which runs only after the window's own members are gone. A main window
// that closes a database connection in its destructor calls this first, so
// no window still holds the connection when it is closed.

class QMainWindow;

namespace platform {

void deleteOwnedWindows(QMainWindow *window);

} // namespace platform

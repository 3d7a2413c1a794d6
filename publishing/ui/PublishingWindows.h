#pragma once

// How the publishing windows plug into Vendbase's main window.

#include <functional>

class QMenu;
class TFLogView;

namespace core {
class MainWindowBinder;
}

namespace publishing {

// What the publishing windows need of the main window beyond the binder: the
// program's request channel (its log window), the saving of the open section
// page before a window opens, and the server menu that the windows' server
// buttons drop down.
struct MainWindowParts
{
    TFLogView *requestLog = nullptr;
    std::function<void()> saveOpenSectionPage;
    QMenu *serverMenu = nullptr;
};

void bindMainWindow(core::MainWindowBinder &binder, const MainWindowParts &parts);

} // namespace publishing

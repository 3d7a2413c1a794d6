#pragma once

// How the site's own content's windows plug into Vendbase's main window. Other subsystems
// reach its windows only through this header.

namespace core {
class MainWindowBinder;
}

namespace content {

// Binds every window of the subsystem into the main window.
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace content

#pragma once

// How catalogue import and export's windows plug into Vendbase's main window. Other subsystems
// reach its windows only through this header.

namespace core {
class MainWindowBinder;
}

namespace exchange {

// Binds every window of the subsystem into the main window.
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace exchange

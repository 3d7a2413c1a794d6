#pragma once

// How the orders subsystem's windows plug into Vendbase's main window. Other subsystems
// reach its windows only through this header.

namespace core {
class MainWindowBinder;
}

namespace orders {

// Binds every window of the subsystem into the main window.
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace orders

#pragma once

// How the publishing windows plug into Vendbase's main window.

namespace core {
class MainWindowBinder;
}

namespace publishing {

// Binds every publishing window: the upload ("DataTransfer"), the server
// settings and the template editor (ServerWindows.h), the price update, the
// price list and the list editor (PriceWindows.h).
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace publishing

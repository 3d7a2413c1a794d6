#pragma once

// The storefront administration windows of the main window: the server
// settings (also opened by the start-up's time-zone question) and the
// template editor.

namespace core {
class MainWindowBinder;
}

namespace publishing {

// Binds "AServerSetup", "ATemplateEditor" and the start-up hook ServerSetup.
// The windows are made on first use and kept; they use the binder's request
// log and server menu.
void bindServerWindows(core::MainWindowBinder &binder);

} // namespace publishing

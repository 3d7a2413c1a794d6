#pragma once

// The storefront administration windows of the main window: the server
// settings (also opened by the start-up's time-zone question) and the
// template editor.

namespace core {
class MainWindowBinder;
}
class TFLogView;

namespace publishing {

// Binds "AServerSetup", "ATemplateEditor" and the start-up hook ServerSetup.
// The windows are made on first use and kept; they use the binder's request
// log and server menu.
void bindServerWindows(core::MainWindowBinder &binder);

// The binder's request log; throws when the program made none (no window
// can then talk to the storefront).
TFLogView *requestLogOf(core::MainWindowBinder &binder);

} // namespace publishing

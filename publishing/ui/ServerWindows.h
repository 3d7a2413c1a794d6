#pragma once

// The storefront administration windows of the main window: the server
// settings (also opened by the start-up's time-zone question) and the
// template editor.

#include "core/channel/ui/StorefrontServices.h"

namespace core {
class MainWindowBinder;
}

namespace publishing {

// Binds "AServerSetup", "ATemplateEditor" and the start-up hook ServerSetup.
// The windows are made on first use and kept; they use the binder's
// storefront services.
void bindServerWindows(core::MainWindowBinder &binder);

// The binder's storefront services; throws when the program made none (no
// window can then talk to the storefront).
core::StorefrontServices storefrontOf(core::MainWindowBinder &binder);

} // namespace publishing

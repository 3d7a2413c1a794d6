#pragma once

namespace core {
class TFMain;
}

namespace vendbase {

// Binds every subsystem's actions, section pages and hooks into the main
// window: the one place that knows them all. Throws core::BindError when a
// binding is wrong (an unknown or twice-bound action, a page or hook given twice).
void bindMainWindow(core::TFMain &main);

} // namespace vendbase

#pragma once

// The main window's actions of the showcase lists, the currencies, the
// suppliers and the group links of parameters and discounts.

namespace core {
class MainWindowBinder;
}

namespace catalog {

void bindShowcaseWindows(core::MainWindowBinder &binder);

} // namespace catalog

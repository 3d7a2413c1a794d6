#pragma once

// How customers register and earn discounts, and the shop's managers: the
// registration fields, the discount rules and the manager list.

namespace core {
class MainWindowBinder;
}

namespace orders {

// Binds the registration fields, the discount rules and the managers into
// Vendbase's main window.
void bindCustomerSetupWindows(core::MainWindowBinder &binder);

} // namespace orders

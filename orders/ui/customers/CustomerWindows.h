#pragma once

// The customer catalogue's windows.

#include "core/channel/ui/StorefrontServices.h"

#include <QString>

namespace core {
class MainWindowBinder;
struct ListWindowHost;
struct OpenShop;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace orders {
namespace sync {
struct OrdersPolicy;
}

// Binds the customer catalogue into Vendbase's main window.
void bindCustomerWindows(core::MainWindowBinder &binder);

// Runs the customer catalogue modally (the order editor's and the order
// desk's "Каталог покупателей"), for the shop and the program's policy given.
// The catalogue is one of the program's kept windows: the main window and the
// order editor open the same one, so its criteria and the passwords it learnt
// stay for the run. `host`: the list-window host of the window that asks.
void runCustomerCatalogue(platform::KeptWindows &kept, const core::ListWindowHost &host,
                          const core::OpenShop &shop, const core::StorefrontServices &storefront,
                          const sync::OrdersPolicy &policy);

} // namespace orders

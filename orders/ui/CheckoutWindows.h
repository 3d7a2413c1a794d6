#pragma once

// The checkout rules' windows as the main window opens them: delivery
// variants, payment methods, additional services and order-sum discounts.
// Each is made on first use and kept (made again for another shop).

#include "core/shopdb/OpenShop.h"

namespace platform {
class KeptWindows;
}

namespace core {
class MainWindowBinder;
struct ListWindowHost;
} // namespace core

namespace orders {

// Binds ADelivery, APayment, ACondition and ADiscountOrder, and lends the
// payment methods to the currencies window's "Способы оплаты".
void bindCheckoutWindows(core::MainWindowBinder &binder);

// "Способы оплаты", run modally; the window is kept in `kept` (the program's
// kept windows) and made with the program's list-window host.
void runPaymentMethods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                       const core::OpenShop &shop);

} // namespace orders

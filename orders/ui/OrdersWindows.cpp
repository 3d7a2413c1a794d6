#include "orders/ui/OrdersWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/archive/ArchiveWindows.h"
#include "orders/ui/CheckoutWindows.h"
#include "orders/ui/customers/CustomerWindows.h"
#include "orders/ui/managers/CustomerSetupWindows.h"

namespace orders {

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The order file: the archive window.
    bindArchiveWindows(binder);
    // The checkout rules: delivery, payment, services, order-sum discounts.
    bindCheckoutWindows(binder);
    // The customer catalogue.
    bindCustomerWindows(binder);
    // Registration fields, discount rules and managers.
    bindCustomerSetupWindows(binder);
}

} // namespace orders

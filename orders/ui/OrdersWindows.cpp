#include "orders/ui/OrdersWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/archive/ArchiveWindows.h"
#include "orders/ui/CheckoutWindows.h"

namespace orders {

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The order file: the archive window.
    bindArchiveWindows(binder);
    // The checkout rules: delivery, payment, services, order-sum discounts.
    bindCheckoutWindows(binder);
}

} // namespace orders

#include "orders/ui/managers/CustomerSetupWindows.h"

#include "core/widgets/MainWindowBinder.h"

namespace orders {

void bindCustomerSetupWindows(core::MainWindowBinder &binder)
{
    Q_UNUSED(binder);
}

} // namespace orders

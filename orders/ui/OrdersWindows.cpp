#include "orders/ui/OrdersWindows.h"

#include "core/widgets/MainWindowBinder.h"

namespace orders {

void bindMainWindow(core::MainWindowBinder &binder)
{
    Q_UNUSED(binder);
}

} // namespace orders

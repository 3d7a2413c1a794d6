#include "orders/ui/OrdersWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/archive/ArchiveWindows.h"

namespace orders {

void bindMainWindow(core::MainWindowBinder &binder)
{
    bindArchiveWindows(binder);
}

} // namespace orders

#include "orders/ui/search/SearchWindows.h"

#include "orders/ui/archive/UnitArchiveOrders.h"

namespace orders {

void attachOrderSearch(ArchiveOrdersView &view)
{
    Q_UNUSED(view);
}

} // namespace orders

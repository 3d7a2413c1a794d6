#include "orders/ui/editor/EditorWindows.h"

#include "orders/ui/archive/UnitArchiveOrders.h"

namespace orders {

void attachDraftActions(ArchiveOrdersView &view)
{
    Q_UNUSED(view);
}

} // namespace orders

#include "orders/ui/reports/ReportWindows.h"

#include "orders/ui/archive/UnitArchiveOrders.h"

namespace orders {

void attachReportActions(ArchiveOrdersView &view)
{
    Q_UNUSED(view);
}

} // namespace orders

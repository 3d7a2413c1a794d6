#include "orders/ui/customers/CustomerWindows.h"

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/sync/OrdersRequests.h"

namespace orders {

void bindCustomerWindows(core::MainWindowBinder &binder)
{
    Q_UNUSED(binder);
}

void runCustomerCatalogue(QWidget *parent, const core::OpenShop &shop, TFLogView *log,
                          const sync::OrdersPolicy &policy)
{
    Q_UNUSED(parent);
    Q_UNUSED(shop);
    Q_UNUSED(log);
    Q_UNUSED(policy);
}

} // namespace orders

#include "orders/ui/customers/CustomerWindows.h"

#include "core/shopdb/OpenShop.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/ui/customers/UnitClient.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// One catalogue for the program: the main window and the order editor open
// the same window, so its criteria and the passwords it learnt stay for the run.
platform::KeptWindow<TFClient> &keptCatalogue()
{
    static platform::KeptWindow<TFClient> kept;
    return kept;
}

void needLog(const core::StorefrontServices &storefront)
{
    if (!storefront.isSet())
        throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
}

} // namespace

void bindCustomerWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AClient", [&binder] {
        const core::StorefrontServices storefront = binder.storefront();
        needLog(storefront);
        TFClient *window = keptCatalogue().get([&] { return new TFClient(binder.ownerWindow(), storefront); });
        const core::OpenShop &shop = binder.openShop();
        window->setShop(shop, sync::OrdersPolicy::vendbase(shop.folder));
        platform::Messages::runModal(window);
    });
}

void runCustomerCatalogue(QWidget *parent, const core::OpenShop &shop, const core::StorefrontServices &storefront,
                          const sync::OrdersPolicy &policy)
{
    needLog(storefront);
    TFClient *window = keptCatalogue().get(
        [&] { return new TFClient(core::keptWindowOwner(parent), storefront.withoutServerMenu()); });
    window->setShop(shop, policy);
    platform::Messages::runModal(window);
}

} // namespace orders

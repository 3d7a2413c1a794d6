/*
 * The customer catalogue window `TFClient` is opened from two places: the main window's `AClient`
 * action and `runCustomerCatalogue` for the order windows. Both paths first require the storefront
 * services and take the single kept `TFClient`. They then give it the current shop and orders
 * policy and run it modally.
 */
#include "orders/ui/customers/CustomerWindows.h"

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/ui/customers/UnitClient.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// This throws a `platform::Failure` when no storefront services are set, so neither entry point
// creates or shows the window without them.
void needLog(const core::StorefrontServices &storefront)
{
    if (!storefront.isSet())
        throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
}

} // namespace

void bindCustomerWindows(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    // The storefront and the shop are read each time the action fires, so the window always gets
    // the binder's current shop; `binder` and `kept` are captured by reference and must outlive
    // the binding.
    binder.bind(u"AClient", [&binder, &kept] {
        const core::StorefrontServices storefront = binder.storefront();
        needLog(storefront);
        TFClient *window = kept.get<TFClient>(
            [&](QWidget *owner) { return new TFClient(owner, binder.listWindowHost(), storefront); });
        const core::OpenShop &shop = binder.openShop();
        // On this path the policy is derived from the shop's folder by `OrdersPolicy::vendbase`.
        window->setShop(shop, sync::OrdersPolicy::vendbase(shop.folder));
        platform::Messages::runModal(window);
    });
}

void runCustomerCatalogue(platform::KeptWindows &kept, const core::ListWindowHost &host,
                          const core::OpenShop &shop, const core::StorefrontServices &storefront,
                          const sync::OrdersPolicy &policy)
{
    needLog(storefront);
    TFClient *window = kept.get<TFClient>(
        [&](QWidget *owner) { return new TFClient(owner, host, storefront.withoutServerMenu()); });
    window->setShop(shop, policy);
    platform::Messages::runModal(window);
}

} // namespace orders

#include "orders/ui/CheckoutWindows.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/conditions/UnitCondition.h"
#include "orders/ui/delivery/UnitDelivery.h"
#include "orders/ui/discounts/UnitDiscountOrder.h"
#include "orders/ui/payment/UnitPayment.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace orders {

namespace {

// A tree window reads one shop's tables: one made for another shop is made anew.
template <typename W>
void runTreeWindow(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<W> kept;
    platform::Messages::runModal(
        kept.getFor(shop.folder, [&] { return new W(shop, core::keptWindowOwner(owner)); }));
}

} // namespace

void runPaymentMethods(QWidget *owner, const core::OpenShop &shop)
{
    runTreeWindow<TFPayment>(owner, shop);
}

void bindCheckoutWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"ADelivery", [&binder] { runTreeWindow<TFDelivery>(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"APayment", [&binder] { runPaymentMethods(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"ACondition", [&binder] { runTreeWindow<TFCondition>(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"ADiscountOrder", [&binder] {
        static platform::KeptWindow<TFDiscountOrder> kept;
        TFDiscountOrder *window = kept.get([&] { return new TFDiscountOrder(binder.ownerWindow()); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
    binder.setPaymentMethodsOpener([&binder](QWidget *owner) { runPaymentMethods(owner, binder.openShop()); });
}

} // namespace orders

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
template <typename W> void runTreeWindow(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<W> kept;
    platform::Messages::runModal(
        kept.getFor(shop.folder, [&] { return new W(shop, core::keptWindowOwner(owner)); }));
}

// The same, kept in the program's kept windows.
template <typename W> void runTreeWindow(platform::KeptWindows &kept, const core::OpenShop &shop)
{
    platform::Messages::runModal(
        kept.getFor<W>(shop.folder, [&](QWidget *owner) { return new W(shop, owner); }));
}

} // namespace

void runPaymentMethods(QWidget *owner, const core::OpenShop &shop)
{
    runTreeWindow<TFPayment>(owner, shop);
}

void bindCheckoutWindows(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use; the
    // payment methods are also opened from the currencies window, which
    // still hands its own window.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"ADelivery", [&binder, &kept] { runTreeWindow<TFDelivery>(kept, binder.openShop()); });
    binder.bind(u"APayment", [&binder] { runPaymentMethods(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"ACondition", [&binder, &kept] { runTreeWindow<TFCondition>(kept, binder.openShop()); });
    binder.bind(u"ADiscountOrder", [&binder, &kept] {
        TFDiscountOrder *window =
            kept.get<TFDiscountOrder>([](QWidget *owner) { return new TFDiscountOrder(owner); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
    binder.setPaymentMethodsOpener(
        [&binder](QWidget *owner) { runPaymentMethods(owner, binder.openShop()); });
}

} // namespace orders

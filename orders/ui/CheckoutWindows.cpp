#include "orders/ui/CheckoutWindows.h"

#include "catalog/ui/CatalogWindows.h"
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
void runTreeWindow(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    platform::Messages::runModal(
        kept.getFor<W>(shop.folder, [&](QWidget *owner) { return new W(kept, host, shop, owner); }));
}

} // namespace

void runPaymentMethods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                       const core::OpenShop &shop)
{
    runTreeWindow<TFPayment>(kept, host, shop);
}

void bindCheckoutWindows(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use (the
    // payment methods also from the currencies window: the same window).
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"ADelivery", [&binder, &kept] {
        runTreeWindow<TFDelivery>(kept, binder.listWindowHost(), binder.openShop());
    });
    binder.bind(u"APayment",
                [&binder, &kept] { runPaymentMethods(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"ACondition", [&binder, &kept] {
        runTreeWindow<TFCondition>(kept, binder.listWindowHost(), binder.openShop());
    });
    binder.bind(u"ADiscountOrder", [&binder, &kept] {
        TFDiscountOrder *window = kept.get<TFDiscountOrder>(
            [&](QWidget *owner) { return new TFDiscountOrder(binder.listWindowHost(), owner); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
    binder.setPaymentMethodsOpener(
        [&binder, &kept](QWidget *) { runPaymentMethods(kept, binder.listWindowHost(), binder.openShop()); });
}

} // namespace orders

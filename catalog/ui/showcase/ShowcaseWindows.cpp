/*
 * Binds the main window's named actions to modal windows: the three showcase lists, the
 * currencies, the suppliers and the two group links of parameters and discounts. Each window is
 * fetched from the program's kept windows, whose factory builds it on first request. Every run
 * then hands it the currently open shop before showing it modally. The link windows are also given
 * a goods group, and they run inside the section area's group operation.
 */
#include "catalog/ui/showcase/ShowcaseWindows.h"

#include "catalog/ui/assignment/UnitSetLink.h"
#include "catalog/ui/currencies/UnitCurrency.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/showcase/UnitShowcaseList.h"
#include "catalog/ui/suppliers/UnitProvider.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace catalog {

namespace {

// W must take the program's kept windows, the list-window host, an owner and the storefront
// services, as the showcase list windows do. The shop is set on every run because the kept window
// outlives the shop that was open when it was built.
template <typename W> void runList(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    W *window = kept.get<W>([&binder, &kept](QWidget *owner) {
        return new W(kept, binder.listWindowHost(), owner, binder.storefront());
    });
    window->setShop(binder.openShop());
    platform::Messages::runModal(window);
}

template <typename W>
void runLink(core::MainWindowBinder &binder, SectionArea &area, platform::KeptWindows &kept)
{
    // The section area supplies the goods group; the window gets the shop and then the group
    // before it is shown.
    area.runGroupOperation([&](const GoodsGroup &goods) {
        W *window = kept.get<W>([&binder](QWidget *owner) { return new W(binder.listWindowHost(), owner); });
        window->setShop(binder.openShop());
        window->setGoods(goods);
        platform::Messages::runModal(window);
    });
}

} // namespace

void bindShowcaseWindows(core::MainWindowBinder &binder, SectionArea &area)
{
    // The windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"ANewGoods", [&binder, &kept] { runList<TFNewGoods>(binder, kept); });
    binder.bind(u"AHitsGoods", [&binder, &kept] { runList<TFHitsGoods>(binder, kept); });
    binder.bind(u"AGiftGoods", [&binder, &kept] { runList<TFGiftGoods>(binder, kept); });
    // The payment-methods opener is captured by value when the action is bound, and each run
    // passes that same opener to the window.
    binder.bind(u"ACurrency", [&binder, &kept, payments = binder.paymentMethodsOpener()] {
        TFCurrency *window = kept.get<TFCurrency>(
            [&binder](QWidget *owner) { return new TFCurrency(binder.listWindowHost(), owner); });
        window->setShop(binder.openShop());
        window->setPaymentMethodsOpener(payments);
        // The shop options belong to the frame: it opens them on their first
        // page, as its "AOptions" does, a failure shown over the main window.
        window->setOptionsOpener(
            [&binder] { platform::guarded(binder.ownerWindow(), [&binder] { binder.showShopOptions(0); }); });
        platform::Messages::runModal(window);
    });
    binder.bind(u"AProvider", [&binder, &kept] {
        TFProvider *window = kept.get<TFProvider>(
            [&binder](QWidget *owner) { return new TFProvider(binder.listWindowHost(), owner); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
    binder.bind(u"SetParamToGoods", [&binder, &area, &kept] { runLink<TFSetParam>(binder, area, kept); });
    binder.bind(u"SetDiscountToGoods",
                [&binder, &area, &kept] { runLink<TFSetDiscount>(binder, area, kept); });
}

} // namespace catalog

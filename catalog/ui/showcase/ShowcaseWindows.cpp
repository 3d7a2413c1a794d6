#include "catalog/ui/showcase/ShowcaseWindows.h"

#include "catalog/ui/assignment/UnitSetLink.h"
#include "catalog/ui/currencies/UnitCurrency.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/showcase/UnitShowcaseList.h"
#include "catalog/ui/suppliers/UnitProvider.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

template <typename W> void runList(core::MainWindowBinder &binder, platform::KeptWindow<W> &kept)
{
    W *window =
        kept.get([&] { return new W(binder.ownerWindow(), binder.storefront()); });
    window->setShop(binder.openShop());
    platform::Messages::runModal(window);
}

template <typename W>
void runLink(core::MainWindowBinder &binder, SectionArea &area, platform::KeptWindow<W> &kept)
{
    area.runGroupOperation([&](const GoodsGroup &goods) {
        W *window = kept.get([&] { return new W(binder.ownerWindow()); });
        window->setShop(binder.openShop());
        window->setGoods(goods);
        platform::Messages::runModal(window);
    });
}

} // namespace

void bindShowcaseWindows(core::MainWindowBinder &binder, SectionArea &area)
{
    binder.bind(u"ANewGoods", [&binder] {
        static platform::KeptWindow<TFNewGoods> kept;
        runList(binder, kept);
    });
    binder.bind(u"AHitsGoods", [&binder] {
        static platform::KeptWindow<TFHitsGoods> kept;
        runList(binder, kept);
    });
    binder.bind(u"AGiftGoods", [&binder] {
        static platform::KeptWindow<TFGiftGoods> kept;
        runList(binder, kept);
    });
    binder.bind(u"ACurrency", [&binder, payments = binder.paymentMethodsOpener()] {
        static platform::KeptWindow<TFCurrency> kept;
        TFCurrency *window = kept.get([&] { return new TFCurrency(binder.ownerWindow()); });
        window->setShop(binder.openShop());
        window->setPaymentMethodsOpener(payments);
        // The shop options belong to the frame: its action opens them on the first page.
        window->setOptionsOpener([&binder] {
            if (auto *options = binder.ownerWindow()->findChild<QAction *>(u"AOptions"_s))
                options->trigger();
        });
        platform::Messages::runModal(window);
    });
    binder.bind(u"AProvider", [&binder] {
        static platform::KeptWindow<TFProvider> kept;
        TFProvider *window = kept.get([&] { return new TFProvider(binder.ownerWindow()); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
    binder.bind(u"SetParamToGoods", [&binder, &area] {
        static platform::KeptWindow<TFSetParam> kept;
        runLink(binder, area, kept);
    });
    binder.bind(u"SetDiscountToGoods", [&binder, &area] {
        static platform::KeptWindow<TFSetDiscount> kept;
        runLink(binder, area, kept);
    });
}

} // namespace catalog

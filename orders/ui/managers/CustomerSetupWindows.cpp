#include "orders/ui/managers/CustomerSetupWindows.h"

#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/customers/fields/UnitClientField.h"
#include "orders/ui/customers/rules/UnitClientRules.h"
#include "orders/ui/managers/UnitManager.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace orders {

namespace {

void runClientField(QWidget *owner, const core::OpenShop &shop)
{
    // The tree editor reads one shop's tables: made anew for another shop.
    static platform::KeptWindow<TFClientField> kept;
    platform::Messages::runModal(
        kept.getFor(shop.folder, [&] { return new TFClientField(shop, core::keptWindowOwner(owner)); }));
}

template <typename W>
void runListWindow(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<W> kept;
    W *window = kept.get([&] { return new W(core::keptWindowOwner(owner)); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

} // namespace

void bindCustomerSetupWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AClientField", [&binder] { runClientField(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AClientRules",
                [&binder] { runListWindow<TFClientRules>(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AManager", [&binder] { runListWindow<TFManager>(binder.ownerWindow(), binder.openShop()); });
}

} // namespace orders

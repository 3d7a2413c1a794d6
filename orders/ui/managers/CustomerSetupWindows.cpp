/*
 * Wires three main-window actions to the customer setup windows: the registration-field tree
 * editor, the discount rules list and the manager list. Each action reads the binder's list-window
 * host and open shop when it fires, not when it is bound, so a shop opened later is the one used.
 * The two list windows are made once and given the current shop before each modal run. The field
 * editor is kept per shop folder instead.
 */
#include "orders/ui/managers/CustomerSetupWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/customers/fields/UnitClientField.h"
#include "orders/ui/customers/rules/UnitClientRules.h"
#include "orders/ui/managers/UnitManager.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace orders {

namespace {

void runClientField(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    // The tree editor reads one shop's tables: made anew for another shop.
    platform::Messages::runModal(kept.getFor<TFClientField>(
        shop.folder, [&](QWidget *owner) { return new TFClientField(kept, host, shop, owner); }));
}

template <typename W>
void runListWindow(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    // get() calls the factory only the first time and then returns the same window, so the shop
    // must be set again on every run.
    W *window = kept.get<W>([&](QWidget *owner) { return new W(host, owner); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

} // namespace

void bindCustomerSetupWindows(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AClientField",
                [&binder, &kept] { runClientField(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"AClientRules", [&binder, &kept] {
        runListWindow<TFClientRules>(kept, binder.listWindowHost(), binder.openShop());
    });
    binder.bind(u"AManager", [&binder, &kept] {
        runListWindow<TFManager>(kept, binder.listWindowHost(), binder.openShop());
    });
}

} // namespace orders

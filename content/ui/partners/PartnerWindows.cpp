/*
 * Opens the affiliate programme's window for the main window's action AParnter. The window comes
 * from the kept windows, and the factory builds it only when none is kept. It is given the current
 * shop on every run and then shown modally.
 */
#include "content/ui/partners/PartnerWindows.h"

#include "content/ui/partners/UnitPartner.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runPartner(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                const core::StorefrontServices &storefront)
{
    TFPartner *window =
        kept.get<TFPartner>([&](QWidget *owner) { return new TFPartner(owner, kept, host, storefront); });
    // The shop is set on each run, so a kept window always works on the shop open now rather than
    // the one it was built with.
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindPartnerWindows(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AParnter", [&binder, &kept] {
        runPartner(kept, binder.listWindowHost(), binder.openShop(), binder.storefront());
    });
}

} // namespace content

#include "content/ui/partners/PartnerWindows.h"

#include "content/ui/partners/UnitPartner.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runPartner(QWidget *owner, const core::OpenShop &shop, const core::StorefrontServices &storefront)
{
    static platform::KeptWindow<TFPartner> kept;
    TFPartner *window = kept.get([&] { return new TFPartner(core::keptWindowOwner(owner), storefront); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindPartnerWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AParnter", [&binder] {
        runPartner(binder.ownerWindow(), binder.openShop(), binder.storefront());
    });
}

} // namespace content

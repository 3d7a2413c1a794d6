#include "content/ui/partners/PartnerWindows.h"

#include "content/ui/partners/UnitPartner.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runPartner(QWidget *owner, const core::OpenShop &shop, TFLogView *log, QMenu *serverMenu)
{
    static platform::KeptWindow<TFPartner> kept;
    TFPartner *window = kept.get([&] { return new TFPartner(core::keptWindowOwner(owner), log, serverMenu); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindPartnerWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AParnter", [&binder] {
        runPartner(binder.ownerWindow(), binder.openShop(), binder.requestLog(), binder.serverMenu());
    });
}

} // namespace content

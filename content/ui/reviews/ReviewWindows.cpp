#include "content/ui/reviews/ReviewWindows.h"

#include "content/ui/reviews/UnitGoodsVoice.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runGoodsVoice(QWidget *owner, const core::OpenShop &shop, const core::StorefrontServices &storefront)
{
    static platform::KeptWindow<TFGoodsVoice> kept;
    TFGoodsVoice *window = kept.get([&] { return new TFGoodsVoice(core::keptWindowOwner(owner), storefront); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindReviewWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AGoodsVoice", [&binder] {
        runGoodsVoice(binder.ownerWindow(), binder.openShop(), binder.storefront());
    });
}

} // namespace content

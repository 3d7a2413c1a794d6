/*
 * Plugs the review moderation window into the main window. runGoodsVoice takes the kept
 * TFGoodsVoice, making it on the first call, gives it the current shop and shows it modally;
 * bindReviewWindows ties AGoodsVoice to that call.
 */
#include "content/ui/reviews/ReviewWindows.h"

#include "content/ui/reviews/UnitGoodsVoice.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runGoodsVoice(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   const core::StorefrontServices &storefront)
{
    TFGoodsVoice *window = kept.get<TFGoodsVoice>(
        [&](QWidget *owner) { return new TFGoodsVoice(owner, kept, host, storefront); });
    // The shop is set on every opening, so the kept window follows the shop that is open now.
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindReviewWindows(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AGoodsVoice", [&binder, &kept] {
        runGoodsVoice(kept, binder.listWindowHost(), binder.openShop(), binder.storefront());
    });
}

} // namespace content

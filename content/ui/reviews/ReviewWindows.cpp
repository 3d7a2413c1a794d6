#include "content/ui/reviews/ReviewWindows.h"

#include "content/ui/reviews/UnitGoodsVoice.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

void runGoodsVoice(QWidget *owner, const core::OpenShop &shop, TFLogView *log, QMenu *serverMenu)
{
    static platform::KeptWindow<TFGoodsVoice> kept;
    TFGoodsVoice *window = kept.get([&] { return new TFGoodsVoice(core::keptWindowOwner(owner), log, serverMenu); });
    window->setShop(shop);
    platform::Messages::runModal(window);
}

void bindReviewWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AGoodsVoice", [&binder] {
        runGoodsVoice(binder.ownerWindow(), binder.openShop(), binder.requestLog(), binder.serverMenu());
    });
}

} // namespace content

#include "orders/ui/customers/CustomerWindows.h"

#include "core/shopdb/OpenShop.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/ui/customers/UnitClient.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// One catalogue for the program: the main window and the order editor open
// the same window, so its criteria and the passwords it learnt stay for the run.
platform::KeptWindow<TFClient> &keptCatalogue()
{
    static platform::KeptWindow<TFClient> kept;
    return kept;
}

void needLog(TFLogView *log)
{
    if (!log)
        throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
}

} // namespace

void bindCustomerWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AClient", [&binder] {
        TFLogView *log = binder.requestLog();
        needLog(log);
        TFClient *window = keptCatalogue().get(
            [&] { return new TFClient(binder.ownerWindow(), log, binder.serverMenu()); });
        const core::OpenShop &shop = binder.openShop();
        window->setShop(shop, sync::OrdersPolicy::vendbase(shop.folder));
        platform::Messages::runModal(window);
    });
}

void runCustomerCatalogue(QWidget *parent, const core::OpenShop &shop, TFLogView *log,
                          const sync::OrdersPolicy &policy)
{
    needLog(log);
    TFClient *window =
        keptCatalogue().get([&] { return new TFClient(core::keptWindowOwner(parent), log, nullptr); });
    window->setShop(shop, policy);
    platform::Messages::runModal(window);
}

} // namespace orders

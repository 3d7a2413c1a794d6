#include "publishing/ui/PublishingWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "publishing/ui/PriceWindows.h"
#include "publishing/ui/ServerWindows.h"
#include "publishing/ui/server/UnitServerDB.h"
#include "publishing/ui/terminal/UnitTerminal.h"
#include "publishing/ui/upload/UnitDataTransfer.h"
#include "publishing/upload/UploadPlan.h"

using namespace Qt::StringLiterals;

namespace publishing {

namespace {

// The storefront's data: its backup (also opened by the start-up's reminder)
// and its restore.
void bindServerDatabaseWindows(core::MainWindowBinder &binder)
{
    const auto backup = [&binder] {
        static platform::KeptWindow<TFServerDBBackUp> kept;
        const core::StorefrontServices storefront = storefrontOf(binder);
        TFServerDBBackUp *window =
            kept.get([&] { return new TFServerDBBackUp(binder.ownerWindow(), storefront); });
        window->setShopFolder(binder.openShop().folder);
        platform::Messages::runModal(window);
    };
    binder.bind(u"AServerDBMakeBackup", backup);
    binder.setHook(core::MainHook::ServerDBMakeBackup, backup);
    binder.bind(u"AServerDBRestore", [&binder] {
        static platform::KeptWindow<TFServerDBRestore> kept;
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get([&] { return new TFServerDBRestore(binder.ownerWindow(), storefront); }));
    });
}

} // namespace

void bindMainWindow(core::MainWindowBinder &binder)
{
    bindServerWindows(binder);
    bindServerDatabaseWindows(binder);
    bindPriceWindows(binder);
    binder.bind(u"ATerminal", [&binder] {
        static platform::KeptWindow<TFTerminal> kept;
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get([&] { return new TFTerminal(binder.ownerWindow(), storefront); }));
    });
    binder.bind(u"DataTransfer", [&binder] {
        binder.saveOpenSectionPage();
        QWidget *owner = binder.ownerWindow();
        const core::OpenShop shop = binder.openShop();
        if (!upload::searchPageSectionExists(shop.database)) {
            platform::Messages::warning(owner, u"Не установлены параметры для страницы поиска!"_s);
            return;
        }
        static platform::KeptWindow<TFDataTransfer> kept;
        TFDataTransfer *window =
            kept.get([&] { return new TFDataTransfer(owner, binder.storefront()); });
        window->setShop(shop);
        platform::Messages::runModal(window);
    });
}

} // namespace publishing

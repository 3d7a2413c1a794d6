/*
 * Binds the main window's publishing actions: the server windows, the backup and restore of the
 * storefront's data, the price windows, the database terminal and the upload. Every window that
 * talks to the storefront first gets its services through storefrontOf, which throws before any
 * window is made. The backup lambda is bound both as an action and as the start-up hook, so both
 * open one kept window. The upload checks the shop's search-page parameters before making its
 * window.
 */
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
    // The windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    // The same lambda serves the action and the ServerDBMakeBackup hook, so the start-up reminder
    // opens the very window the menu does.
    const auto backup = [&binder, &kept] {
        // Called before kept.get, so missing services throw before any window is made.
        const core::StorefrontServices storefront = storefrontOf(binder);
        TFServerDBBackUp *window = kept.get<TFServerDBBackUp>(
            [&](QWidget *owner) { return new TFServerDBBackUp(owner, storefront); });
        // The folder is set on every opening because the kept window outlives the shop that was
        // open when it was made.
        window->setShopFolder(binder.openShop().folder);
        platform::Messages::runModal(window);
    };
    binder.bind(u"AServerDBMakeBackup", backup);
    binder.setHook(core::MainHook::ServerDBMakeBackup, backup);
    binder.bind(u"AServerDBRestore", [&binder, &kept] {
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(kept.get<TFServerDBRestore>(
            [&](QWidget *owner) { return new TFServerDBRestore(owner, storefront); }));
    });
}

} // namespace

void bindMainWindow(core::MainWindowBinder &binder)
{
    bindServerWindows(binder);
    bindServerDatabaseWindows(binder);
    bindPriceWindows(binder);
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"ATerminal", [&binder, &kept] {
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get<TFTerminal>([&](QWidget *owner) { return new TFTerminal(owner, storefront); }));
    });
    binder.bind(u"DataTransfer", [&binder, &kept] {
        // The open section page is saved first, even when the check below refuses the upload.
        binder.saveOpenSectionPage();
        QWidget *owner = binder.ownerWindow();
        const core::OpenShop shop = binder.openShop();
        // Without search-page parameters only the warning is shown and no upload window is made.
        if (!upload::searchPageSectionExists(shop.database)) {
            platform::Messages::warning(owner, u"Не установлены параметры для страницы поиска!"_s);
            return;
        }
        // The window gets the kept windows too, so that it can open other kept windows of its own.
        TFDataTransfer *window = kept.get<TFDataTransfer>([&binder, &kept](QWidget *made) {
            return new TFDataTransfer(made, kept, binder.listWindowHost(), binder.storefront());
        });
        // The shop is handed over on every opening, like the other kept windows' shop folders.
        window->setShop(shop);
        platform::Messages::runModal(window);
    });
}

} // namespace publishing

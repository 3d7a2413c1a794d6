// The main window's actions of the price windows.
#include "publishing/ui/PriceWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "publishing/pricelist/PriceListTexts.h"
#include "publishing/ui/pricelist/PriceListCommands.h"
#include "publishing/ui/pricelist/UnitPriceList.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"
#include "publishing/ui/templates/UnitPlaceCode.h"

using namespace Qt::StringLiterals;

namespace publishing {

namespace {

// Runs the price update window and then reloads the section page whatever the window answered,
// because the result of runPriceUpdate is dropped here.
void APriceUpdateExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    runPriceUpdate(kept, binder.listWindowHost(), binder.openShop(), binder.storefront());
    binder.reloadSectionPage();
}

void APriceListExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    TFPriceList *dialog = kept.get<TFPriceList>([&](QWidget *owner) { return new TFPriceList(owner); });
    const core::OpenShop shop = binder.openShop();
    // The dialog opens with the options saved in the shop folder.
    dialog->setOptions(pricelist::PriceListOptions::load(shop.folder));
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return;
    // The options are saved before the build because BuildPriceList loads them again from the shop
    // folder. Cancel returns above, so it leaves them as they were.
    dialog->options().save(shop.folder);
    PriceListContext context;
    context.owner = binder.ownerWindow();
    context.shop = shop;
    // The build runs before this function returns, so capturing binder by reference stays valid.
    // The main window's bar shows the progress.
    context.progress = [&binder](qint64 done, qint64 total) { binder.showProgress(done, total); };
    // Interactive: without Pack the workbook opens on the desktop, and with Pack the owner is told
    // that the archive is ready.
    BuildPriceList(context, true);
}

void APlaceCodeExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    TFPlaceCode *window = kept.get<TFPlaceCode>([&](QWidget *owner) { return new TFPlaceCode(owner); });
    window->setShopFolder(binder.openShop().folder);
    // After the place codes close, the section's options and page are read again.
    window->setOnClosed([&binder] {
        binder.reloadSectionOptions();
        binder.reloadSectionPage();
    });
    platform::Messages::runModal(window);
}

} // namespace

void bindPriceWindows(core::MainWindowBinder &binder)
{
    // The price windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    // The actions keep references to binder and to its kept windows, so both must outlive every
    // binding.
    binder.bind(u"APriceUpdate", [&binder, &kept] { APriceUpdateExecute(binder, kept); });
    binder.bind(u"APriceList", [&binder, &kept] { APriceListExecute(binder, kept); });
    binder.bind(u"APlaceCode", [&binder, &kept] { APlaceCodeExecute(binder, kept); });
}

} // namespace publishing

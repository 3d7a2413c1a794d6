#pragma once

// The price windows of publishing and what the upload window calls of them:
// the price update from the storefront and the build of the Excel price list.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <functional>

class QWidget;

namespace core {
class MainWindowBinder;
}

namespace platform {
class KeptWindows;
}

namespace publishing {

// Binds "APriceUpdate", "APriceList" and "APlaceCode" into the main window.
void bindPriceWindows(core::MainWindowBinder &binder);

// Shows the price update window "Обновление прайс-листа с сервера" modally and
// returns its result (QDialog::Accepted after a complete update). The window
// is the program's kept window (the same from the main window and from the
// upload window), made over the program's list-window host `host`, and takes
// the program's storefront services; opened while
// the main window is active it closes the shared tables again when it closes,
// opened from the upload window it leaves them open.
int runPriceUpdate(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   const core::StorefrontServices &storefront);

// What a price list build works on and where it shows itself: the shop, the
// owner of its messages and the progress bar (done of total; a total of 0
// runs the bar busy, a negative one hides it).
struct PriceListContext
{
    QWidget *owner = nullptr;
    core::OpenShop shop;
    std::function<void(qint64 done, qint64 total)> progress;
};

// Builds the price list with the options of Shop.ini [PriceList]. Interactive
// (from the main window): without Pack the workbook opens in the desktop's
// spreadsheet; with Pack it goes into "Files/price.zip" and the owner is told.
// Not interactive (the upload): always packed, nothing is said. Throws
// platform::Failure ("Магазин не открыт." without a connection);
// "Files/price.zip" then stays as it was.
void BuildPriceList(const PriceListContext &context, bool interactive);

} // namespace publishing

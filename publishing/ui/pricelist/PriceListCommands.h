#pragma once

// The build of the Excel price list as the main window and the upload window
// start it.

#include "core/shopdb/OpenShop.h"

#include <functional>

class QWidget;

namespace publishing {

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

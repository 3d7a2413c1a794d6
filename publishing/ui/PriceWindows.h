#pragma once

// How the price windows of publishing plug into the main window: the price
// update from the storefront (prices/UnitPriceUpdate.h), the build of the
// Excel price list (pricelist/PriceListCommands.h) and the code of the
// storefront's places (templates/UnitPlaceCode.h).

namespace core {
class MainWindowBinder;
}

namespace publishing {

// Binds "APriceUpdate", "APriceList" and "APlaceCode" into the main window.
void bindPriceWindows(core::MainWindowBinder &binder);

} // namespace publishing

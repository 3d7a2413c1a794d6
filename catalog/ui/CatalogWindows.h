#pragma once

// The catalogue's windows as other subsystems reach them: the goods picker,
// the goods card, the characteristics' and parameters' windows, the
// descriptions, discounts, advert groups and configurations, and the goods'
// storefront page. The catalogue's own windows include the specific header of
// the window they open instead.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. A list window among them also takes the
// program's list-window host (core/widgets/ListWindow.h) from its caller.

#include "catalog/ui/AdvertWindows.h"
#include "catalog/ui/DiscountWindows.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/ManagerWindows.h"
#include "catalog/ui/configurations/ConfWindows.h"
#include "catalog/ui/descriptions/DescrWindows.h"
// The goods' storefront page (catalog::goodsAddress), which other subsystems open.
#include "catalog/goods/GoodsPage.h"
// The goods status colours (catalog::goodsStatusColour), which lists of goods
// elsewhere show as the catalogue does.
#include "catalog/goods/GoodsQuery.h"

namespace core {
class MainWindowBinder;
}

namespace catalog {

// Binds the catalogue's actions of the main window: "Менеджер характеристик"
// (InfoManager), "Назначить характеристику группе товаров" (SetInfoToGoods)
// and "Менеджер параметров" (ParamManager).
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace catalog

#pragma once

// Binds the main window's actions of discounts, buyer categories, advert
// groups and configurations: DiscountManager (F6), ACategory, AAdvert
// (Shift+F7), SetAdvertToGoods (Shift+Ctrl+F7) and AConf. The windows
// themselves are declared in catalog/ui/DiscountWindows.h,
// catalog/ui/AdvertWindows.h and catalog/ui/configurations/ConfWindows.h.

namespace core {
class MainWindowBinder;
}

namespace catalog {

class SectionArea;

// SetAdvertToGoods runs on the section area's goods selection.
void bindPromotions(core::MainWindowBinder &binder, SectionArea &area);

} // namespace catalog

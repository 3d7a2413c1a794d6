#include "catalog/ui/bulk/BindAutoCalc.h"

#include "catalog/ui/bulk/UnitAutoCalc.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace catalog {

bool runAutoCalc(QWidget *owner, const CatalogShop &shop, const GoodsGroup &group)
{
    static platform::KeptWindow<TFAutoCalc> kept;
    TFAutoCalc *window = kept.get([&] { return new TFAutoCalc(owner); });
    window->setShop(shop.database);
    window->MultiSelect = group.multiSelect;
    window->SelectedGoodsIds = group.selectedIds;
    window->SectionId = group.sectionId;
    return platform::Messages::runModal(window) == QDialog::Accepted;
}

void bindAutoCalc(core::MainWindowBinder &binder)
{
    binder.bind(u"AAutoCalc", [&binder] {
        binder.runGroupOperation([&](const core::GoodsGroupSelection &goods) {
            runAutoCalc(binder.ownerWindow(), {DMMain->Database(), binder.openShop().folder},
                        {goods.multiSelect, goods.selectedIds, goods.sectionId});
        });
    });
}

} // namespace catalog

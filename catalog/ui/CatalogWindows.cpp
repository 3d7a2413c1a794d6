#include "catalog/ui/CatalogWindows.h"

#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "catalog/ui/parameters/UnitSetParamValue.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QSpinBox>

namespace catalog {

GoodsPick selectGoods(QWidget *owner, const CatalogShop &shop, const GoodsPickRequest &request)
{
    static platform::KeptWindow<TFGoodsSelect> kept;
    TFGoodsSelect *window = kept.get([&] { return new TFGoodsSelect(owner); });
    window->setShop(shop.database, shop.folder);
    if (request.startTopicId)
        window->StartTopicId = *request.startTopicId;
    window->PHow->setVisible(request.showQuantity);
    GoodsPick pick;
    pick.accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    pick.focusedGoodsId = window->FocusedGoodsId;
    pick.focusedGoodsName = window->FocusedGoodsName;
    if (pick.accepted) {
        pick.selectedIds = window->SelectedIds;
        pick.selectedCount = window->SelectedCount;
    }
    pick.quantity = window->SEHow->value();
    return pick;
}

ParamValuePick setParamValue(QWidget *owner, const CatalogShop &shop, qint64 goodsId, int personalHow)
{
    static platform::KeptWindow<TFSetParamValue> kept;
    TFSetParamValue *window = kept.get([&] { return new TFSetParamValue(owner); });
    window->setShop(shop.database, shop.folder);
    window->GoodsId = goodsId;
    window->PersonalHow = personalHow;
    window->HasPersonalValue = 0;
    ParamValuePick pick;
    pick.accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    pick.paramId = window->ParamId;
    pick.paramValueId = window->ParamValueId;
    pick.hasPersonalValue = window->HasPersonalValue == 1;
    pick.isBaseParam = window->IsBaseParam;
    pick.personalHow = window->PersonalHow;
    return pick;
}

} // namespace catalog

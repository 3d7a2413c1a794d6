#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/descriptions/DescrWindows.h"
#include "catalog/ui/PromotionWindows.h"

#include "catalog/ui/bulk/BindAutoCalc.h"
#include "catalog/ui/characteristics/UnitInfoManager.h"
#include "catalog/ui/characteristics/UnitInfoSelect.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "catalog/ui/parameters/UnitParamManager.h"
#include "catalog/ui/parameters/UnitSetParamValue.h"
#include "catalog/ui/sections/BindSectionPages.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/showcase/ShowcaseWindows.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace catalog {

GoodsPick selectGoods(QWidget *owner, const core::OpenShop &shop, const GoodsPickRequest &request)
{
    static platform::KeptWindow<TFGoodsSelect> kept;
    TFGoodsSelect *window = kept.get([&] { return new TFGoodsSelect(owner); });
    window->setShop(shop);
    if (request.startTopicId)
        window->setStartTopic(*request.startTopicId);
    window->showQuantity(request.showQuantity);
    GoodsPick pick;
    pick.accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    pick.focusedGoodsId = window->focusedGoodsId();
    pick.focusedGoodsName = window->focusedGoodsName();
    if (pick.accepted) {
        pick.selectedIds = window->selectedIds();
        pick.selectedCount = window->selectedCount();
    }
    pick.quantity = window->quantity();
    return pick;
}

qint64 selectGoodsForDesk(QWidget *owner, const core::OpenShop &shop, const QString &shopAddress,
                          const QString &layoutFolder)
{
    static platform::KeptWindow<TFGoodsSelect> kept;
    TFGoodsSelect *window = kept.get([&] { return new TFGoodsSelect(owner, GoodsSelectVariant::Desk); });
    window->setShop(shop);
    window->setPreviewSite(shopAddress);
    window->setLayoutFolder(layoutFolder);
    const bool accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    return accepted ? window->focusedGoodsId() : 0;
}

core::GoodsPicker goodsLinkPicker(const core::OpenShop &shop)
{
    return [shop](QWidget *owner) -> qint64 {
        const GoodsPick pick = selectGoods(owner, shop);
        return pick.accepted ? pick.focusedGoodsId : 0;
    };
}

core::htmleditor::HtmlEditSource htmlEditSource(const core::OpenShop &shop)
{
    return {shop, goodsLinkPicker(shop)};
}

ParamValuePick setParamValue(QWidget *owner, const core::OpenShop &shop, qint64 goodsId, int personalHow)
{
    static platform::KeptWindow<TFSetParamValue> kept;
    return kept.get([&] { return new TFSetParamValue(owner); })->choose(shop, goodsId, personalHow);
}

} // namespace catalog

namespace catalog {

void runInfoManager(QWidget *owner, const core::OpenShop &shop, ManagerChoice &choice)
{
    static platform::KeptWindow<TFInfoManager> kept;
    TFInfoManager *window = kept.getFor(shop.folder, [&] { return new TFInfoManager(shop, owner); });
    window->setCurrentId(choice.nodeId);
    window->CurrentValueId = choice.valueId;
    platform::Messages::runModal(window);
    choice.nodeId = window->currentId();
    choice.valueId = window->CurrentValueId;
}

void runParamManager(QWidget *owner, const core::OpenShop &shop, ManagerChoice &choice)
{
    static platform::KeptWindow<TFParamManager> kept;
    TFParamManager *window = kept.getFor(shop.folder, [&] { return new TFParamManager(shop, owner); });
    window->setCurrentId(choice.nodeId);
    window->CurrentValueId = choice.valueId;
    platform::Messages::runModal(window);
    choice.nodeId = window->currentId();
    choice.valueId = window->CurrentValueId;
}

InfoChoice selectCharacteristic(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<TFInfoSelect> kept;
    return kept.get([&] { return new TFInfoSelect(owner); })->choose(shop);
}

void setInfoToGoods(QWidget *owner, const core::OpenShop &shop, const GoodsGroup &group)
{
    static platform::KeptWindow<TFSetInfo> kept;
    TFSetInfo *window = kept.get([&] { return new TFSetInfo(owner); });
    window->setShop(shop);
    window->setGoods(group);
    platform::Messages::runModal(window);
}

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The goods links of every HTML editor outside the catalogue pick from the
    // shop open when the link is made.
    binder.setGoodsPicker([&binder](QWidget *owner) { return goodsLinkPicker(binder.openShop())(owner); });
    TopicPages pages;
    SectionArea &area = bindSectionArea(binder, [&](SectionArea &made) {
        addGoodsPage(made, binder);
        pages = addSectionPages(made, binder);
    });
    binder.bind(u"InfoManager", [&binder, pages] {
        ManagerChoice choice;
        runAroundCharacteristicsManager(
            pages, [&] { runInfoManager(binder.ownerWindow(), binder.openShop(), choice); });
    });
    binder.bind(u"SetInfoToGoods", [&binder, &area] {
        area.runGroupOperation(
            [&](const GoodsGroup &goods) { setInfoToGoods(binder.ownerWindow(), binder.openShop(), goods); });
    });
    binder.bind(u"ParamManager", [&binder] {
        ManagerChoice choice;
        runParamManager(binder.ownerWindow(), binder.openShop(), choice);
    });
    bindAutoCalc(binder, area);
    bindShowcaseWindows(binder, area);
    bindDescriptions(binder);
    bindPromotions(binder, area);
}

} // namespace catalog

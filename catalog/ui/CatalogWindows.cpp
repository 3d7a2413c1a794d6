/*
 * Runs the catalogue's pickers, managers and assignment dialogs through the program's KeptWindows,
 * and binds the main window's catalogue actions to them. Each window is built by a factory lambda
 * on first use and reused after that. Each run function loads its inputs into the window, runs it
 * with platform::Messages::runModal and reads the answer back from it, so the window keeps its
 * state between calls. goodsLinkPicker and htmlEditSource wrap selectGoods for the HTML editors.
 * bindMainWindow installs that picker before building the section area whose pages and goods
 * groups the actions use.
 */
#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/PromotionWindows.h"
#include "catalog/ui/descriptions/DescrWindows.h"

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

using namespace Qt::StringLiterals;

namespace catalog {

GoodsPick selectGoods(platform::KeptWindows &kept, const core::OpenShop &shop,
                      const GoodsPickRequest &request)
{
    // The plain picker is kept under its type alone, while selectGoodsForDesk keeps a second one
    // under "desk", so their layouts and last sections stay apart.
    TFGoodsSelect *window = kept.get<TFGoodsSelect>([](QWidget *owner) { return new TFGoodsSelect(owner); });
    window->setShop(shop);
    if (request.startTopicId)
        window->setStartTopic(*request.startTopicId);
    window->showQuantity(request.showQuantity);
    GoodsPick pick;
    pick.accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    // The focused goods and the quantity are read even after a cancel.
    pick.focusedGoodsId = window->focusedGoodsId();
    pick.focusedGoodsName = window->focusedGoodsName();
    // Only the selection depends on OK, so a cancel leaves selectedIds empty and selectedCount 0.
    if (pick.accepted) {
        pick.selectedIds = window->selectedIds();
        pick.selectedCount = window->selectedCount();
    }
    pick.quantity = window->quantity();
    return pick;
}

qint64 selectGoodsForDesk(platform::KeptWindows &kept, const core::OpenShop &shop, const QString &shopAddress,
                          const QString &layoutFolder)
{
    // The desk's picker is a window of its own beside Vendbase's (another layout).
    TFGoodsSelect *window = kept.get<TFGoodsSelect>(
        [](QWidget *owner) { return new TFGoodsSelect(owner, GoodsSelectVariant::Desk); }, u"desk"_s);
    window->setShop(shop);
    window->setPreviewSite(shopAddress);
    window->setLayoutFolder(layoutFolder);
    const bool accepted = platform::Messages::runModal(window) == QDialog::Accepted;
    // A cancel gives 0, the same value as an OK with no goods focused.
    return accepted ? window->focusedGoodsId() : 0;
}

core::GoodsPicker goodsLinkPicker(platform::KeptWindows &kept, const core::OpenShop &shop)
{
    // kept is captured by reference, so the KeptWindows must outlive the returned picker; the
    // widget argument is ignored.
    return [&kept, shop](QWidget *) -> qint64 {
        const GoodsPick pick = selectGoods(kept, shop);
        return pick.accepted ? pick.focusedGoodsId : 0;
    };
}

core::htmleditor::HtmlEditSource htmlEditSource(platform::KeptWindows &kept, const core::OpenShop &shop)
{
    return {shop, goodsLinkPicker(kept, shop)};
}

ParamValuePick setParamValue(platform::KeptWindows &kept, const core::ListWindowHost &host,
                             const core::OpenShop &shop, qint64 goodsId, int personalHow)
{
    // The host is used only when the chooser is first made; later calls reuse that window with the
    // host it was built with.
    return kept.get<TFSetParamValue>([&host](QWidget *owner) { return new TFSetParamValue(host, owner); })
        ->choose(shop, goodsId, personalHow);
}

void runInfoManager(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                    ManagerChoice &choice)
{
    // Unlike the pickers, the manager is looked up with the shop's folder as well as its type.
    TFInfoManager *window = kept.getFor<TFInfoManager>(
        shop.folder, [&](QWidget *owner) { return new TFInfoManager(kept, host, shop, owner); });
    window->setCurrentId(choice.nodeId);
    // The choice goes into the window before the modal run, and its current node and value come
    // back after it, whatever closed the window.
    window->CurrentValueId = choice.valueId;
    platform::Messages::runModal(window);
    choice.nodeId = window->currentId();
    choice.valueId = window->CurrentValueId;
}

void runParamManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     const core::OpenShop &shop, ManagerChoice &choice)
{
    TFParamManager *window = kept.getFor<TFParamManager>(
        shop.folder, [&](QWidget *owner) { return new TFParamManager(kept, host, shop, owner); });
    window->setCurrentId(choice.nodeId);
    window->CurrentValueId = choice.valueId;
    platform::Messages::runModal(window);
    choice.nodeId = window->currentId();
    choice.valueId = window->CurrentValueId;
}

InfoChoice selectCharacteristic(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                const core::OpenShop &shop)
{
    return kept
        .get<TFInfoSelect>([&kept, &host](QWidget *owner) { return new TFInfoSelect(kept, host, owner); })
        ->choose(shop);
}

void setInfoToGoods(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsGroup &group)
{
    TFSetInfo *window = kept.get<TFSetInfo>([](QWidget *owner) { return new TFSetInfo(owner); });
    window->setShop(shop);
    window->setGoods(group);
    platform::Messages::runModal(window);
}

void bindMainWindow(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    // The goods links of every HTML editor outside the catalogue pick from the
    // shop open when the link is made.
    binder.setGoodsPicker(
        [&binder, &kept](QWidget *owner) { return goodsLinkPicker(kept, binder.openShop())(owner); });
    TopicPages pages;
    // pages is filled inside the section area's build callback and copied into the InfoManager
    // action below, at bind time.
    SectionArea &area = bindSectionArea(binder, [&](SectionArea &made) {
        addGoodsPage(made, binder);
        pages = addSectionPages(made, binder);
    });
    binder.bind(u"InfoManager", [&binder, &kept, pages] {
        // A fresh ManagerChoice for each trigger opens the manager with nothing preselected, and
        // what it holds at closing is dropped.
        ManagerChoice choice;
        runAroundCharacteristicsManager(
            pages, [&] { runInfoManager(kept, binder.listWindowHost(), binder.openShop(), choice); });
    });
    binder.bind(u"SetInfoToGoods", [&binder, &kept, &area] {
        // area is captured by reference, so the section area must outlive this binding; the dialog
        // gets the group the area hands to runGroupOperation.
        area.runGroupOperation(
            [&](const GoodsGroup &goods) { setInfoToGoods(kept, binder.openShop(), goods); });
    });
    binder.bind(u"ParamManager", [&binder, &kept] {
        ManagerChoice choice;
        runParamManager(kept, binder.listWindowHost(), binder.openShop(), choice);
    });
    // The remaining subsystems bind their own actions on the same binder, and most of them also
    // work on the same section area.
    bindAutoCalc(binder, area);
    bindShowcaseWindows(binder, area);
    bindDescriptions(binder);
    bindPromotions(binder, area);
}

} // namespace catalog

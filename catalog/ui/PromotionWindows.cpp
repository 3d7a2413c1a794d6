#include "catalog/ui/PromotionWindows.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/adverts/UnitAddAdvert.h"
#include "catalog/ui/adverts/UnitAdvert.h"
#include "catalog/ui/adverts/UnitAdvertSelect.h"
#include "catalog/ui/configurations/UnitConf.h"
#include "catalog/ui/configurations/UnitConfSelect.h"
#include "catalog/ui/discounts/UnitCategory.h"
#include "catalog/ui/discounts/UnitDiscManager.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/shopdb/AdvertAssignment.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace catalog {

namespace {

platform::KeptWindow<TFDiscManager> discManager;

} // namespace

qint64 runDiscountManager(QWidget *owner, const core::OpenShop &shop, std::optional<qint64> discountId)
{
    TFDiscManager *window = discManager.getFor(shop.folder, [&] { return new TFDiscManager(shop, owner); });
    if (discountId)
        window->setCurrentId(*discountId);
    platform::Messages::runModal(window);
    return window->currentId();
}

qint64 lastDiscountManagerId()
{
    const TFDiscManager *window = discManager.existing();
    return window ? window->currentId() : 0;
}

void runCategoryManager(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<TFCategory> kept;
    platform::Messages::runModal(kept.getFor(shop.folder, [&] { return new TFCategory(shop, owner); }));
}

qint64 runAdvertManager(QWidget *owner, const core::OpenShop &shop, qint64 preselectId)
{
    static platform::KeptWindow<TFAdvert> kept;
    TFAdvert *window = kept.getFor(shop.folder, [&] { return new TFAdvert(shop, owner); });
    window->setCurrentId(preselectId);
    platform::Messages::runModal(window);
    return window->currentId();
}

AdvertGroupChoice selectAdvertGroup(QWidget *owner, const core::OpenShop &shop, qint64 preselectId)
{
    static platform::KeptWindow<TFAdvertSelect> kept;
    TFAdvertSelect *window = kept.get([&] { return new TFAdvertSelect(owner); });
    const std::optional<TFAdvertSelect::Choice> chosen = window->choose(
        shop, preselectId, [window, shop](qint64 preselect) { return runAdvertManager(window, shop, preselect); });
    if (!chosen)
        return {};
    return {.accepted = true, .selectedId = chosen->id, .selectedName = chosen->name};
}

AdvertPlacementResult editAdvertPlacement(QWidget *owner, const core::OpenShop &shop,
                                          const AdvertPlacementRequest &request)
{
    static platform::KeptWindow<TFAddAdvert> kept;
    TFAddAdvert *dialog = kept.get([&] { return new TFAddAdvert(owner); });
    const auto pickGroup = [dialog, shop](qint64 preselect) {
        const AdvertGroupChoice choice = selectAdvertGroup(dialog, shop, preselect);
        return std::pair<qint64, QString>(choice.accepted ? choice.selectedId : 0, choice.selectedName);
    };
    return dialog->edit(shop, request, pickGroup).value_or(AdvertPlacementResult{});
}

void setAdvertToGoods(QWidget *owner, const core::OpenShop &shop, const QList<qint64> &goodsIds)
{
    AdvertPlacementRequest request;
    request.placeType = -1;
    request.placeTypeEnabled = false;
    const AdvertPlacementResult placed = editAdvertPlacement(owner, shop, request);
    if (!placed.accepted || goodsIds.isEmpty())
        return;
    core::AdvertAssignment assignment;
    assignment.advertId = int(placed.advertId);
    assignment.newName = placed.newName;
    assignment.placeCode = placed.placeCode;
    assignment.dirName = placed.dirName;
    assignment.columns = placed.colNum;
    assignment.compare = placed.compare;
    QList<int> ids;
    ids.reserve(goodsIds.size());
    for (qint64 id : goodsIds)
        ids.append(int(id));
    core::assignAdvertToGoods(shop.database, ids, assignment);
}

void runAdvertManagerAction(QWidget *owner, const core::OpenShop &shop, const AdvertListPage &page)
{
    const auto showing = [&page] { return page.showing && page.showing(); };
    const qint64 preselect = showing() && page.currentAdvertId ? page.currentAdvertId() : 0;
    runAdvertManager(owner, shop, preselect);
    // The page may have closed meanwhile; ask again.
    if (showing() && page.refreshAndLocate)
        page.refreshAndLocate(preselect);
}

void runConfigurator(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<TFConf> kept;
    platform::Messages::runModal(kept.getFor(shop.folder, [&] { return new TFConf(shop, owner); }));
}

qint64 selectConfiguration(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<TFConfSelect> kept;
    return kept.get([&] { return new TFConfSelect(owner); })->choose(shop);
}

void bindPromotions(core::MainWindowBinder &binder, SectionArea &area)
{
    binder.bind(u"DiscountManager",
                [&binder] { runDiscountManager(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"ACategory", [&binder] { runCategoryManager(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AConf", [&binder] { runConfigurator(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"SetAdvertToGoods", [&binder, &area] {
        area.runGroupOperation([&](const GoodsGroup &goods) {
            setAdvertToGoods(binder.ownerWindow(), binder.openShop(), goods.selectedIds);
        });
    });
}

} // namespace catalog

/*
 * Opens the discount, buyer-category, advert-group and configuration windows through KeptWindows,
 * and binds the main window's promotion actions to them. The advert windows are chained by
 * callbacks. editAdvertPlacement gives the placement dialog a group picker built on
 * selectAdvertGroup, and that function gives the group picker a way to run the advert manager.
 * Each step returns its answer to the one that opened it. setAdvertToGoods runs the placement
 * dialog and writes its answer to the chosen goods through core::assignAdvertToGoods.
 */
#include "catalog/ui/PromotionWindows.h"

#include "catalog/goods/GoodsGroup.h"
#include "catalog/ui/AdvertWindows.h"
#include "catalog/ui/DiscountWindows.h"
#include "catalog/ui/adverts/UnitAddAdvert.h"
#include "catalog/ui/adverts/UnitAdvert.h"
#include "catalog/ui/adverts/UnitAdvertSelect.h"
#include "catalog/ui/configurations/ConfWindows.h"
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

qint64 runDiscountManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                          const core::OpenShop &shop, std::optional<qint64> discountId)
{
    TFDiscManager *window = kept.getFor<TFDiscManager>(
        shop.folder, [&](QWidget *owner) { return new TFDiscManager(kept, host, shop, owner); });
    // Without discountId the manager stays on the discount it showed when it last closed.
    if (discountId)
        window->setCurrentId(*discountId);
    platform::Messages::runModal(window);
    // The current id is returned whatever closed the window.
    return window->currentId();
}

qint64 lastDiscountManagerId(const platform::KeptWindows &kept)
{
    const TFDiscManager *window = kept.existing<TFDiscManager>();
    // Gives 0 while no manager window exists yet.
    return window ? window->currentId() : 0;
}

void runCategoryManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                        const core::OpenShop &shop)
{
    platform::Messages::runModal(kept.getFor<TFCategory>(
        shop.folder, [&](QWidget *owner) { return new TFCategory(host, shop, owner); }));
}

qint64 runAdvertManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                        const core::OpenShop &shop, qint64 preselectId)
{
    TFAdvert *window = kept.getFor<TFAdvert>(
        shop.folder, [&](QWidget *owner) { return new TFAdvert(kept, host, shop, owner); });
    window->setCurrentId(preselectId);
    platform::Messages::runModal(window);
    return window->currentId();
}

AdvertGroupChoice selectAdvertGroup(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                    const core::OpenShop &shop, qint64 preselectId)
{
    TFAdvertSelect *window =
        kept.get<TFAdvertSelect>([](QWidget *owner) { return new TFAdvertSelect(owner); });
    const std::optional<TFAdvertSelect::Choice> chosen =
        window->choose(shop, preselectId, [&kept, host, shop](qint64 preselect) {
            return runAdvertManager(kept, host, shop, preselect);
        });
    // A cancel returns a default-built choice.
    if (!chosen)
        return {};
    return {.accepted = true, .selectedId = chosen->id, .selectedName = chosen->name};
}

AdvertPlacementResult editAdvertPlacement(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                          const core::OpenShop &shop, const AdvertPlacementRequest &request)
{
    TFAddAdvert *dialog = kept.get<TFAddAdvert>([](QWidget *owner) { return new TFAddAdvert(owner); });
    const auto pickGroup = [&kept, host, shop](qint64 preselect) {
        const AdvertGroupChoice choice = selectAdvertGroup(kept, host, shop, preselect);
        // A cancelled group choice becomes id 0, which the placement dialog takes as leaving its
        // group unchanged.
        return std::pair<qint64, QString>(choice.accepted ? choice.selectedId : 0, choice.selectedName);
    };
    // A cancelled dialog gives a default-built result instead of the empty optional.
    return dialog->edit(shop, request, pickGroup).value_or(AdvertPlacementResult{});
}

void setAdvertToGoods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                      const core::OpenShop &shop, const QList<qint64> &goodsIds)
{
    AdvertPlacementRequest request;
    // Place type -1 matches none of the dialog's radio ids 0 to 2, so the dialog opens with no
    // variant checked and the variant group disabled.
    request.placeType = -1;
    request.placeTypeEnabled = false;
    const AdvertPlacementResult placed = editAdvertPlacement(kept, host, shop, request);
    // With no goods the dialog is still shown, but nothing is written.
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
    // The goods ids are narrowed to int for the assignment, as the advert id is.
    for (qint64 id : goodsIds)
        ids.append(int(id));
    core::assignAdvertToGoods(shop.database, ids, assignment);
}

void runAdvertManagerAction(platform::KeptWindows &kept, const core::ListWindowHost &host,
                            const core::OpenShop &shop, const AdvertListPage &page)
{
    // showing() is false both when the page has no showing callback and when that callback reports
    // the page hidden.
    const auto showing = [&page] { return page.showing && page.showing(); };
    // For example, a hidden page, or one without currentAdvertId, opens the manager with 0.
    const qint64 preselect = showing() && page.currentAdvertId ? page.currentAdvertId() : 0;
    // The manager's returned id is not used; the page is refreshed onto the advert it showed
    // before.
    runAdvertManager(kept, host, shop, preselect);
    // The page may have closed meanwhile; ask again.
    if (showing() && page.refreshAndLocate)
        page.refreshAndLocate(preselect);
}

void runConfigurator(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     const core::OpenShop &shop)
{
    platform::Messages::runModal(kept.getFor<TFConf>(
        shop.folder, [&](QWidget *owner) { return new TFConf(kept, host, shop, owner); }));
}

qint64 selectConfiguration(platform::KeptWindows &kept, const core::OpenShop &shop)
{
    return kept.get<TFConfSelect>([](QWidget *owner) { return new TFConfSelect(owner); })->choose(shop);
}

void bindPromotions(core::MainWindowBinder &binder, SectionArea &area)
{
    platform::KeptWindows &kept = binder.keptWindows();
    // Each action reads listWindowHost() and openShop() when it is triggered, so it works on the
    // shop open at that moment.
    binder.bind(u"DiscountManager",
                [&binder, &kept] { runDiscountManager(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"ACategory",
                [&binder, &kept] { runCategoryManager(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"AConf",
                [&binder, &kept] { runConfigurator(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"SetAdvertToGoods", [&binder, &kept, &area] {
        area.runGroupOperation([&](const GoodsGroup &goods) {
            // Only the group's selectedIds reach the assignment.
            setAdvertToGoods(kept, binder.listWindowHost(), binder.openShop(), goods.selectedIds);
        });
    });
}

} // namespace catalog

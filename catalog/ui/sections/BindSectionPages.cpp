#include "catalog/ui/sections/BindSectionPages.h"

#include "catalog/ui/AdvertWindows.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/sections/UnitTopicAdverts.h"
#include "catalog/ui/sections/UnitTopicFilter.h"
#include "catalog/ui/sections/UnitTopicText.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/MainWindowBinder.h"

#include <QPointer>

namespace catalog {

TopicPages addSectionPages(SectionArea &area, core::MainWindowBinder &binder)
{
    // The binder's handle of the open shop lives as long as the main window,
    // and the start-up refills it at every shop switch.
    const core::OpenShop &shop = binder.openShop();
    QWidget *owner = binder.ownerWindow();
    TopicPages pages;
    platform::KeptWindows &kept = binder.keptWindows();
    pages.text = new TFTopicText(kept, shop);
    pages.adverts = new TFTopicAdverts(shop, area.options());
    pages.filter = new TFTopicFilter(shop, area.options());
    area.setPage(SectionPage::Text, pages.text);
    area.setPage(SectionPage::Adverts, pages.adverts);
    area.setPage(SectionPage::Filter, pages.filter);

    TFTopicAdverts *adverts = pages.adverts;
    area.setAdvertPageLinks(adverts->areaLinks());
    QObject::connect(adverts, &TFTopicAdverts::advertDragStarted, owner,
                     [&binder](const QString &status) { binder.showStatus(0, status); });

    // The advert groups' windows: the placement dialog for adding and editing,
    // and the manager, which preselects and relocates this page's group.
    AdvertWindows windows;
    windows.placementDialog = [&binder, &kept](QWidget *, PlacementRequest &request) {
        AdvertPlacementRequest ask;
        ask.advertId = request.placement.advId;
        ask.advertName = request.groupName;
        ask.newName = request.placement.newName;
        ask.placeType = request.placement.placeType;
        ask.colNum = request.placement.colNum;
        ask.compare = request.placement.compare;
        ask.oneTime = request.placement.oneTime;
        ask.placeCode = request.placement.placeCode;
        ask.dirName = request.placement.dirName;
        ask.placeTypeEnabled = request.typeEditable;
        ask.oneTimeEnabled = request.typeEditable;
        ask.groupChoiceEnabled = request.chooseGroup;
        const AdvertPlacementResult answer =
            editAdvertPlacement(kept, binder.listWindowHost(), binder.openShop(), ask);
        if (!answer.accepted)
            return false;
        request.placement.advId = answer.advertId;
        request.groupName = answer.advertName;
        request.placement.newName = answer.newName;
        request.placement.placeType = qMax(0, answer.placeType);
        request.placement.colNum = answer.colNum;
        request.placement.compare = answer.compare;
        request.placement.oneTime = answer.oneTime;
        request.placement.placeCode = answer.placeCode;
        request.placement.dirName = answer.dirName;
        return true;
    };
    // The manager, from the page's button and the main window's AAdvert,
    // runs over this page (a page gone shows nothing).
    const QPointer<TFTopicAdverts> page(adverts);
    const AdvertListPage advertList{[page] { return page && page->isVisible(); },
                                    [page] { return page ? page->currentGroupId() : 0; },
                                    [page](qint64 groupId) {
                                        if (page)
                                            page->refreshAt(groupId);
                                    }};
    windows.advertManager = [&kept, &binder, advertList] {
        runAdvertManagerAction(kept, binder.listWindowHost(), binder.openShop(), advertList);
    };
    adverts->connectAdvertWindows(std::move(windows));
    binder.bind(u"AAdvert", [&binder, &kept, advertList] {
        runAdvertManagerAction(kept, binder.listWindowHost(), binder.openShop(), advertList);
    });

    TFTopicText *text = pages.text;
    binder.setHook(core::MainHook::ClearSectionText, [text] { text->clearText(); });
    return pages;
}

void runAroundCharacteristicsManager(const TopicPages &pages, const std::function<void()> &manager)
{
    TFTopicFilter *filter = pages.filter && pages.filter->isVisible() ? pages.filter : nullptr;
    // The whole page is saved, not only the shown characteristic: the refresh
    // after the manager reads the block back, and a title typed before would go.
    if (filter)
        filter->ASaveSelectParamsExecute();
    manager();
    if (filter)
        filter->ATopicFilterRefreshExecute();
}

} // namespace catalog

#include "catalog/ui/sections/BindSectionPages.h"

#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/sections/UnitTopicAdverts.h"
#include "catalog/ui/sections/UnitTopicFilter.h"
#include "catalog/ui/sections/UnitTopicText.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/MainWindowBinder.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace catalog {

TopicPages addSectionPages(SectionArea &area, core::MainWindowBinder &binder)
{
    const auto database = [] { return DMMain->Database(); };
    const core::OpenShop &shop = binder.openShop();
    QWidget *owner = binder.ownerWindow();
    TopicPages pages;
    pages.text = new TFTopicText(database, shop);
    pages.adverts = new TFTopicAdverts(database, shop);
    pages.filter = new TFTopicFilter(database, shop);
    area.setPage(SectionPage::Text, pages.text);
    area.setPage(SectionPage::Adverts, pages.adverts);
    area.setPage(SectionPage::Filter, pages.filter);

    TFTopicAdverts *adverts = pages.adverts;
    area.setAdvertPageLinks({adverts->DBAdv, [adverts] { return adverts->advertDrag(); }});
    QObject::connect(adverts, &TFTopicAdverts::advertDragStarted, owner, [owner](const QString &status) {
        if (auto *panel = owner->findChild<QLabel *>(u"StatusPanel0"_s))
            panel->setText(status);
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

// The goods page bound into the main window: its host (the shop, the status
// bar, the progress bar, the actions' state, the section tree) and the main
// window's goods actions run on the page. The goods tool bar and context menu
// are the frame's: it places them on the page's grid given with the section
// area (core::SectionAreaWidgets::goodsGrid).
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/goods/GoodsPage.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/channel/ConnectionSettings.h"

namespace catalog {

void bindGoodsPage(core::MainWindowBinder &binder, TSGoods *page, SectionArea &area)
{
    TSGoods::Host host;
    host.shop = [&binder] { return binder.openShop(); };
    host.owner = [&binder] { return binder.ownerWindow(); };
    host.showStatus = [&binder](int panel, const QString &text) { binder.showStatus(panel, text); };
    host.showProgress = [&binder](qint64 done, qint64 total) { binder.showProgress(done, total); };
    host.enableAction = [&binder](const QString &name, bool enabled) { binder.enableAction(name, enabled); };
    host.selectSection = [&area](qint64 topicId) { return area.showSection(topicId); };
    // The address alone: a user name or password stays in the keyring.
    host.shopAddress = [&binder] {
        return core::channel::ShopConnectionStore::shopAddress(binder.openShop().folder);
    };
    host.isOpenPage = [&area] { return area.openPage() == SectionPage::Goods; };
    host.selectedSection = [&area] { return area.SelectedTopicId(); };
    page->setHost(std::move(host));
    // The duplicate hands the renderer the open shop's folder of the moment.
    page->setDescriptionRenderer(&descriptions::renderDuplicatePage);

    const std::pair<const char16_t *, void (TSGoods::*)()> actions[] = {
        {u"AddGoods", &TSGoods::AddGoodsExecute},   {u"EditGoods", &TSGoods::EditGoodsExecute},
        {u"DelGoods", &TSGoods::DelGoodsExecute},   {u"CopyGoods", &TSGoods::CopyGoodsExecute},
        {u"CutGoods", &TSGoods::CutGoodsExecute},   {u"PasteGoods", &TSGoods::PasteGoodsExecute},
        {u"DoubGoods", &TSGoods::DoubGoodsExecute}, {u"UpGoods", &TSGoods::UpGoodsExecute},
        {u"DownGoods", &TSGoods::DownGoodsExecute}, {u"ASortAZ", &TSGoods::ASortAZExecute},
        {u"ASortZA", &TSGoods::ASortZAExecute},     {u"ASort01", &TSGoods::ASort01Execute},
        {u"ASort10", &TSGoods::ASort10Execute},
    };
    for (const auto &[name, operation] : actions)
        binder.bind(QStringView(name), [page, operation] { (page->*operation)(); });
    // "Видимость столбцов" of the goods tool bar: the goods grid's column dialog.
    binder.bind(u"AFormDesignGoods", [page] { page->editColumns(); });
}

TSGoods *addGoodsPage(SectionArea &area, core::MainWindowBinder &binder)
{
    auto *page = new TSGoods(binder.keptWindows(), binder.listWindowHost());
    area.setPage(SectionPage::Goods, page);
    area.setGoodsPageLinks(page->areaLinks());
    bindGoodsPage(binder, page, area);
    return page;
}

} // namespace catalog

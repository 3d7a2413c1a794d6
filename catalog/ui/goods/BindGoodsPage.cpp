// The goods page bound into the main window: its host (the shop, the status
// bar, the progress bar, the actions' state, the section tree), the goods tool
// bar and menu, and the main window's goods actions run on the page.
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/goods/GoodsPage.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/channel/ConnectionSettings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace catalog {

void bindGoodsPage(core::MainWindowBinder &binder, TSGoods *page, SectionArea &area)
{
    QWidget *main = binder.ownerWindow();
    TSGoods::Host host;
    host.shop = [&binder] { return binder.openShop(); };
    host.owner = [&binder] { return binder.ownerWindow(); };
    host.showStatus = [main](int panel, const QString &text) {
        if (auto *label = main->findChild<QLabel *>(u"StatusPanel%1"_s.arg(panel)))
            label->setText(text);
    };
    host.showProgress = [&binder](qint64 done, qint64 total) { binder.showProgress(done, total); };
    host.enableAction = [main](const QString &name, bool enabled) {
        if (auto *action = main->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
            action->setEnabled(enabled);
    };
    host.selectSection = [&area](qint64 topicId) { return area.showSection(topicId); };
    // The address alone: a user name or password stays in the keyring.
    host.shopAddress = [&binder] {
        return core::channel::ShopConnectionStore({0, binder.openShop().folder, false}).load().url;
    };
    host.isOpenPage = [&area] { return area.openPage() == SectionPage::Goods; };
    host.selectedSection = [&area] { return area.SelectedTopicId(); };
    page->setHost(std::move(host));
    // The duplicate hands the renderer the open shop's folder of the moment.
    page->setDescriptionRenderer(&descriptions::renderDuplicatePage);

    if (auto *bar = main->findChild<QToolBar *>(u"TBGoods"_s))
        page->setToolBar(bar);
    if (auto *menu = main->findChild<QMenu *>(u"PMGoods"_s))
        page->setContextMenu(menu);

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

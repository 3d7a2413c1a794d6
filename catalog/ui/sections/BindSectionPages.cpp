#include "catalog/ui/sections/BindSectionPages.h"

#include "catalog/ui/sections/UnitTopicAdverts.h"
#include "catalog/ui/sections/UnitTopicFilter.h"
#include "catalog/ui/sections/UnitTopicText.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/ui/Guarded.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The page that shows a section, and for which section and shop: its edits are
// saved for that section before another page or section takes its place.
struct OpenPage
{
    QPointer<SectionPageWidget> page;
    qint64 topicId = 0;
    QString shopFolder;
};

} // namespace

TopicPages bindSectionPages(core::MainWindowBinder &binder)
{
    const auto database = [] { return DMMain->Database(); };
    const core::OpenShop &shop = binder.openShop();
    QWidget *owner = binder.ownerWindow();
    TopicPages pages;
    pages.text = new TFTopicText(database, shop);
    pages.adverts = new TFTopicAdverts(database, shop);
    pages.filter = new TFTopicFilter(database, shop);
    binder.setSectionPage(1, pages.text);
    binder.setSectionPage(2, pages.adverts);
    binder.setSectionPage(3, pages.filter);

    QObject::connect(pages.adverts, &TFTopicAdverts::advertDragStarted, owner,
                     [owner](const QString &status) {
                         if (auto *panel = owner->findChild<QLabel *>(u"StatusPanel0"_s))
                             panel->setText(status);
                     });

    TFTopicText *text = pages.text;
    TFTopicFilter *filter = pages.filter;
    binder.setHook(core::MainHook::VerifySaveHTML, [text] { text->VerifySaveHTMLExecute(); });
    binder.setHook(core::MainHook::SaveSelectParams, [filter] { filter->ASaveSelectParamsExecute(); });
    binder.setHook(core::MainHook::ClearSectionText, [text] { text->clearText(); });

    // The frame reports a section or tab change only after it happened: the
    // page shown until then is saved for the section it was loaded for, then
    // the page now open loads the section now selected.
    auto open = std::make_shared<OpenPage>();
    binder.setHook(core::MainHook::TopicChange, [owner, open, &shop] {
        auto *tabs = owner->findChild<QTabWidget *>(u"PCTopic"_s);
        auto *tree = owner->findChild<QTreeWidget *>(u"TVTopic"_s);
        auto *page = tabs ? dynamic_cast<SectionPageWidget *>(tabs->currentWidget()) : nullptr;
        const QTreeWidgetItem *item = tree ? tree->currentItem() : nullptr;
        const qint64 topicId = item ? item->data(0, core::kSectionIdRole).toLongLong() : 0;
        // A page loaded in another shop has nothing to save in this one.
        if (open->page && open->shopFolder == shop.folder && (open->page != page || open->topicId != topicId))
            platform::guarded(owner, [&] { open->page->saveSection(open->topicId); });
        open->page = page;
        open->topicId = topicId;
        open->shopFolder = shop.folder;
        if (page && DMMain && DMMain->isShopOpen())
            platform::guarded(owner, [&] { page->loadSection(topicId); });
    });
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

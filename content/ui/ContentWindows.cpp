#include "content/ui/ContentWindows.h"

#include "content/PlaceList.h"
#include "content/ui/feedback/UnitMessenger.h"
#include "content/ui/filters/UnitFilters.h"
#include "content/ui/partners/PartnerWindows.h"
#include "content/ui/reviews/ReviewWindows.h"
#include "content/ui/news/UnitNews.h"
#include "content/ui/polls/UnitVoting.h"
#include "content/ui/textblocks/UnitTextBlock.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

namespace {

// The tree windows are made over one shop's database: one made for another
// shop is replaced.
template <typename W>
W *treeWindowFor(platform::KeptWindow<W> &kept, QWidget *owner, const core::OpenShop &shop)
{
    W *window = kept.getFor(shop.folder, [&] { return new W(shop, core::keptWindowOwner(owner)); });
    // Every opening starts on the first node, whatever was selected at the last close.
    window->setCurrentId(0);
    return window;
}

// Reads the lists a window shows; false (the failure shown) when one cannot be read.
bool readLists(QWidget *owner, const core::OpenShop &shop, std::initializer_list<std::pair<PlaceList *, const char16_t *>> lists)
{
    return platform::guarded(owner, [&] {
        for (const auto &[list, file] : lists)
            *list = PlaceList::read(shop.folder, QString::fromUtf16(file));
    });
}

} // namespace

bool runTextBlocks(QWidget *owner, const core::OpenShop &shop)
{
    PlaceList places, designs;
    if (!readLists(owner, shop, {{&places, kPlacesTextBlock}, {&designs, kDirTextBlock}}))
        return false;
    static platform::KeptWindow<TFTextBlock> kept;
    TFTextBlock *window = treeWindowFor(kept, owner, shop);
    window->setLists(places, designs);
    platform::Messages::runModal(window);
    return true;
}

bool runFilters(QWidget *owner, const core::OpenShop &shop)
{
    PlaceList places, designs;
    if (!readLists(owner, shop, {{&places, kPlacesFilters}, {&designs, kDirFilters}}))
        return false;
    static platform::KeptWindow<TFFilters> kept;
    TFFilters *window = kept.get([&] { return new TFFilters(core::keptWindowOwner(owner)); });
    window->setShop(shop);
    window->setLists(places, designs);
    platform::Messages::runModal(window);
    return true;
}

bool runNews(QWidget *owner, const core::OpenShop &shop)
{
    PlaceList places;
    if (!readLists(owner, shop, {{&places, kPlacesNews}}))
        return false;
    static platform::KeptWindow<TFNews> kept;
    TFNews *window = treeWindowFor(kept, owner, shop);
    window->setPlaces(places);
    platform::Messages::runModal(window);
    return true;
}

bool runVoting(QWidget *owner, const core::OpenShop &shop)
{
    PlaceList places;
    if (!readLists(owner, shop, {{&places, kPlacesVoting}}))
        return false;
    static platform::KeptWindow<TFVoting> kept;
    TFVoting *window = treeWindowFor(kept, owner, shop);
    window->setPlaces(places);
    platform::Messages::runModal(window);
    return true;
}

bool runMessenger(QWidget *owner, const core::OpenShop &shop)
{
    static platform::KeptWindow<TFMessenger> kept;
    TFMessenger *window = kept.get([&] { return new TFMessenger(core::keptWindowOwner(owner)); });
    window->setShop(shop);
    platform::Messages::runModal(window);
    return true;
}

void bindMainWindow(core::MainWindowBinder &binder)
{
    binder.bind(u"ATextBlock", [&binder] { runTextBlocks(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AFilters", [&binder] { runFilters(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"ANews", [&binder] { runNews(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AVoting", [&binder] { runVoting(binder.ownerWindow(), binder.openShop()); });
    binder.bind(u"AMessenger", [&binder] { runMessenger(binder.ownerWindow(), binder.openShop()); });
    bindPartnerWindows(binder);
    bindReviewWindows(binder);
}

} // namespace content

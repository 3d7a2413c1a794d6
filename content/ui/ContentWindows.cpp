/*
 * Opens each content window from the main window's actions. Each run function first reads the
 * window's "code=caption" files through readLists. If one cannot be read, the failure is shown and
 * the function returns false without making a window. Otherwise it takes the kept window, gives it
 * the fresh lists and the shop, and runs it modally. Tree windows are keyed by the shop's folder.
 * The filters and messenger windows are reused across shops and get the shop through setShop at
 * each opening.
 */
#include "content/ui/ContentWindows.h"

#include "content/PlaceList.h"
#include "content/ui/feedback/UnitMessenger.h"
#include "content/ui/filters/UnitFilters.h"
#include "content/ui/news/UnitNews.h"
#include "content/ui/partners/PartnerWindows.h"
#include "content/ui/polls/UnitVoting.h"
#include "content/ui/reviews/ReviewWindows.h"
#include "content/ui/textblocks/UnitTextBlock.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

namespace content {

namespace {

// The tree windows are made over one shop's database: one made for another
// shop is replaced.
template <typename W>
W *treeWindowFor(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    // getFor keys the window by the shop folder. The factory runs only when no window is kept for
    // that key and receives the owner to parent it to.
    W *window = kept.getFor<W>(shop.folder, [&](QWidget *owner) { return new W(kept, host, shop, owner); });
    // Every opening starts on the first node, whatever was selected at the last close.
    window->setCurrentId(0);
    return window;
}

// Reads the lists a window shows; false (the failure shown) when one cannot be read.
bool readLists(QWidget *owner, const core::OpenShop &shop,
               std::initializer_list<std::pair<PlaceList *, const char16_t *>> lists)
{
    // guarded returns false when the body throws. A failing file stops the loop, so the lists
    // after it stay unread.
    return platform::guarded(owner, [&] {
        for (const auto &[list, file] : lists)
            *list = PlaceList::read(shop.folder, QString::fromUtf16(file));
    });
}

} // namespace

bool runTextBlocks(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    PlaceList places, designs;
    // Both lists are read before the window is taken, so a failed read leaves no window made.
    if (!readLists(kept.owner(), shop, {{&places, kPlacesTextBlock}, {&designs, kDirTextBlock}}))
        return false;
    TFTextBlock *window = treeWindowFor<TFTextBlock>(kept, host, shop);
    window->setLists(places, designs);
    platform::Messages::runModal(window);
    return true;
}

bool runFilters(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    PlaceList places, designs;
    if (!readLists(kept.owner(), shop, {{&places, kPlacesFilters}, {&designs, kDirFilters}}))
        return false;
    // `get` keeps one window for every shop, which is why the shop is set again at each opening.
    TFFilters *window = kept.get<TFFilters>([&](QWidget *owner) { return new TFFilters(kept, host, owner); });
    window->setShop(shop);
    window->setLists(places, designs);
    platform::Messages::runModal(window);
    return true;
}

bool runNews(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    PlaceList places;
    if (!readLists(kept.owner(), shop, {{&places, kPlacesNews}}))
        return false;
    TFNews *window = treeWindowFor<TFNews>(kept, host, shop);
    window->setPlaces(places);
    platform::Messages::runModal(window);
    return true;
}

bool runVoting(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    PlaceList places;
    if (!readLists(kept.owner(), shop, {{&places, kPlacesVoting}}))
        return false;
    TFVoting *window = treeWindowFor<TFVoting>(kept, host, shop);
    window->setPlaces(places);
    platform::Messages::runModal(window);
    return true;
}

bool runMessenger(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop)
{
    // The messenger reads no list files, so this function always returns true.
    TFMessenger *window = kept.get<TFMessenger>([&](QWidget *owner) { return new TFMessenger(host, owner); });
    window->setShop(shop);
    platform::Messages::runModal(window);
    return true;
}

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use over
    // the program's list-window host.
    platform::KeptWindows &kept = binder.keptWindows();
    // Each lambda asks the binder for the host and the open shop when triggered, so every opening
    // uses the shop open at that moment. The bool result is dropped because failures are already
    // shown.
    binder.bind(u"ATextBlock",
                [&binder, &kept] { runTextBlocks(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"AFilters",
                [&binder, &kept] { runFilters(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"ANews", [&binder, &kept] { runNews(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"AVoting",
                [&binder, &kept] { runVoting(kept, binder.listWindowHost(), binder.openShop()); });
    binder.bind(u"AMessenger",
                [&binder, &kept] { runMessenger(kept, binder.listWindowHost(), binder.openShop()); });
    bindPartnerWindows(binder);
    bindReviewWindows(binder);
}

} // namespace content

// The catalogue's section area in the main window: made once, its widgets given
// to the frame, the frame's section hooks set, its six tree actions bound and
// kept enabled as the selection allows.
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/sections/UnitTopicConf.h"

namespace catalog {

SectionArea &bindSectionArea(core::MainWindowBinder &binder,
                             const std::function<void(SectionArea &)> &addPages)
{
    QWidget *owner = binder.ownerWindow();
    auto *area = new SectionArea([&binder]() -> const core::OpenShop & { return binder.openShop(); }, owner);
    area->setPage(SectionPage::Settings,
                  new TSConf(*area, binder.keptWindows(), [&binder] { binder.showShopOptions(1); }));
    if (addPages)
        addPages(*area);

    binder.bind(u"AddTopic", [area] { area->AddTopicExecute(); });
    binder.bind(u"AddSubTopic", [area] { area->AddSubTopicExecute(); });
    binder.bind(u"EditTopic", [area] { area->EditTopicExecute(); });
    binder.bind(u"DelTopic", [area] { area->DelTopicExecute(); });
    binder.bind(u"UpTopic", [area] { area->UpTopicExecute(); });
    binder.bind(u"DownTopic", [area] { area->DownTopicExecute(); });

    // Binding enables an action; from here on the selection decides.
    const auto follow = [&binder](const SectionTreeActions &state) {
        binder.enableAction(u"DelTopic", state.remove);
        binder.enableAction(u"UpTopic", state.up);
        binder.enableAction(u"DownTopic", state.down);
    };
    QObject::connect(area, &SectionArea::treeActionsChanged, area, follow);
    follow(area->treeActions());

    binder.setSectionArea(area->widgets());
    binder.setHook(core::MainHook::LoadSectionOptions, [area] { area->loadSectionOptions(); });
    binder.setHook(core::MainHook::InitTree, [area] { area->AInitTreeExecute(); });
    binder.setHook(core::MainHook::ReloadSectionTree, [area] { area->reloadTree(); });
    binder.setHook(core::MainHook::SaveOpenPage, [area] { area->saveOpenPage(); });
    binder.setHook(core::MainHook::ReloadOpenPage, [area] { area->reloadOpenPage(); });
    binder.setHook(core::MainHook::ReleaseShop, [area] { area->releaseShop(); });
    return *area;
}

} // namespace catalog

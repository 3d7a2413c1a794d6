// What the frame asks of the catalogue's section area: the option lists and the
// tree at start-up, the open page's save and reload around the windows that
// work on the catalogue, and the release of the shop's database (by the pages
// and by the windows opened for the shop). The catalogue answers through its
// hooks; without them (the frame alone) nothing happens.
#include "core/shell/ui/UnitMain.h"
#include "platform/ui/KeptWindow.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "core/shell/ui/UnitEnter.h"
#include "platform/ui/OwnedWindows.h"

namespace core {

void TFMain::AInitTreeExecute()
{
    runHook(core::MainHook::InitTree);
}

void TFMain::ALoadSectionOptionExecute()
{
    runHook(core::MainHook::LoadSectionOptions);
}

void TFMain::TVTopicChange()
{
    runHook(core::MainHook::ReloadOpenPage);
}

void TFMain::SaveOpenSectionPage()
{
    runHook(core::MainHook::SaveOpenPage);
}

void TFMain::ReleaseSectionPages()
{
    runHook(core::MainHook::ReleaseShop);
}

void TFMain::releaseShop()
{
    ReleaseSectionPages();
    keptWindows().closeShopWindows();
    m_shop.database = QSqlDatabase();
}

void TFMain::keepAcrossShops(QWidget *window)
{
    keptWindows().keepAcrossShops(window);
}

} // namespace core

#include "clerk/ui/DeskOrderHooks.h"

#include "catalog/ui/CatalogWindows.h"
#include "clerk/ui/UnitMain.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/ui/UnitConnectParam.h"

namespace clerk {
namespace {

// The picker opened over the desk's database, previewing pages of the shop
// address as the connection has it now (the user may change it between two
// openings); its layout goes into the program folder's "FormDesign.ini".
qint64 runDeskPicker(TFMain &main, const core::OpenShop &shop)
{
    // The address alone, as Vendbase's picker has it: a user name or password
    // typed into it stays out of the previewed pages.
    const QString address = core::channel::addressWithoutCredentials(main.connectParam()->settings().url);
    return catalog::selectGoodsForDesk(main.keptWindows(), shop, address, main.files().folder);
}

} // namespace

core::GoodsPicker deskGoodsPicker(TFMain &main)
{
    return [&main](QWidget *) { return runDeskPicker(main, main.shop()); };
}

void bindDeskGoodsCatalogue(TFMain &main)
{
    main.setGoodsSelect([&main] { runDeskPicker(main, main.shop()); });
}

} // namespace clerk

// Each subsystem offers one `bindMainWindow(core::MainWindowBinder &)` in its
// ui/ library; a new subsystem adds its call here and nowhere else.
#include "vendbase/BindMainWindow.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/ui/ContentWindows.h"
#include "core/pictures/ui/PictureWindows.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/UnitMain.h"
#include "exchange/ui/ExchangeWindows.h"
#include "orders/ui/OrdersWindows.h"
#include "publishing/ui/PublishingWindows.h"

namespace vendbase {

void bindMainWindow(core::TFMain &main)
{
    // The shell's own actions: the frame's windows and tools.
    core::bindShellActions(main);
    // The picture makers, used by the shell, the catalogue and maintenance alike.
    core::pictures::bindMainWindow(main);
    main.setPictureEditor(
        [&main](QWidget *, const QString &nameTable, int elemId, const QString &iconCode) {
            return core::pictures::editPicture(main.keptWindows(), main.openShop(), nameTable, elemId, iconCode);
        });
    // The catalogue: characteristics and parameters.
    catalog::bindMainWindow(main);
    // Publishing and server administration.
    publishing::bindMainWindow(main);
    // Orders, their checkout rules, customers and managers.
    orders::bindMainWindow(main);
    // The site's own content and marketing.
    content::bindMainWindow(main);
    // Catalogue import and export.
    exchange::bindMainWindow(main);
    // Every service a bound window needs must have been lent by now.
    main.finishBinding();
}

} // namespace vendbase

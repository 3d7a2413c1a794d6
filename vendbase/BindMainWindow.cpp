// Each subsystem offers one `bindMainWindow(core::MainWindowBinder &)` in its
// ui/ library; a new subsystem adds its call here and nowhere else:
//     catalog::bindMainWindow(main);
//     publishing::bindMainWindow(main);
//     orders::bindMainWindow(main);
//     content::bindMainWindow(main);
//     exchange::bindMainWindow(main);
#include "vendbase/BindMainWindow.h"

#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/UnitMain.h"
#include "publishing/ui/PriceWindows.h"

namespace vendbase {

void bindMainWindow(TFMain &main)
{
    // The shell's own actions: the frame's windows and tools.
    core::bindShellActions(main);
    publishing::bindPriceWindows(main);
}

} // namespace vendbase

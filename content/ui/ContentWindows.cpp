#include "content/ui/ContentWindows.h"

#include "core/widgets/MainWindowBinder.h"

namespace content {

void bindMainWindow(core::MainWindowBinder &binder)
{
    Q_UNUSED(binder);
}

} // namespace content

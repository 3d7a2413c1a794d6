#include "exchange/ui/ExchangeWindows.h"

#include "core/widgets/MainWindowBinder.h"

namespace exchange {

void bindMainWindow(core::MainWindowBinder &binder)
{
    Q_UNUSED(binder);
}

} // namespace exchange

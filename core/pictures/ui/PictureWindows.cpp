#include "core/pictures/ui/PictureWindows.h"

#include "core/pictures/ui/UnitIconMaker.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace core::pictures {

void bindMainWindow(core::MainWindowBinder &binder)
{
    binder.bind(u"AIconMaker", [&binder] {
        static platform::KeptWindow<TFIconMaker> kept;
        // Each run's rows are committed as it goes; nothing is left to flush after it.
        platform::Messages::runModal(kept.get([&] { return new TFIconMaker(binder.ownerWindow()); }));
    });
}

} // namespace core::pictures

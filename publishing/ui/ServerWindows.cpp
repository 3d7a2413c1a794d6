#include "publishing/ui/ServerWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "publishing/ui/server/UnitServerSetup.h"
#include "publishing/ui/templates/UnitTemplateEditor.h"

using namespace Qt::StringLiterals;

namespace publishing {

core::StorefrontServices storefrontOf(core::MainWindowBinder &binder)
{
    core::StorefrontServices storefront = binder.storefront();
    if (!storefront.isSet())
        throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
    return storefront;
}

void bindServerWindows(core::MainWindowBinder &binder)
{
    const auto serverSetup = [&binder] {
        static platform::KeptWindow<TFServerSetup> kept;
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get([&] { return new TFServerSetup(binder.ownerWindow(), storefront); }));
    };
    binder.bind(u"AServerSetup", serverSetup);
    binder.setHook(core::MainHook::ServerSetup, serverSetup);
    binder.bind(u"ATemplateEditor", [&binder] {
        static platform::KeptWindow<TFTemplateEditor> kept;
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get([&] { return new TFTemplateEditor(binder.ownerWindow(), storefront); }));
    });
}

} // namespace publishing

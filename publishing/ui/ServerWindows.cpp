/*
 * Binds the storefront administration windows and gives every publishing window its storefront
 * services. storefrontOf copies the binder's services and throws platform::Failure when none were
 * made, so callers get their services before building a window. The server settings lambda is
 * bound both as the action and as the ServerSetup start-up hook, so both open the same kept
 * window.
 */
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
    // An unset value means the program made no connection log; no request could then reach the
    // storefront.
    if (!storefront.isSet())
        throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
    return storefront;
}

void bindServerWindows(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    const auto serverSetup = [&binder, &kept] {
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(
            kept.get<TFServerSetup>([&](QWidget *owner) { return new TFServerSetup(owner, storefront); }));
    };
    binder.bind(u"AServerSetup", serverSetup);
    // Hooked with the same lambda, so the start-up's time-zone question opens the same kept
    // settings window.
    binder.setHook(core::MainHook::ServerSetup, serverSetup);
    binder.bind(u"ATemplateEditor", [&binder, &kept] {
        const core::StorefrontServices storefront = storefrontOf(binder);
        platform::Messages::runModal(kept.get<TFTemplateEditor>(
            [&](QWidget *owner) { return new TFTemplateEditor(owner, storefront); }));
    });
}

} // namespace publishing

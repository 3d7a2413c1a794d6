#include "core/channel/ui/StorefrontLink.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitLogView.h"

#include <QPointer>

namespace core::channel {

StorefrontServices storefrontServices(RequestChannel &channel, TFLogView *log, QMenu *serverMenu)
{
    QPointer<TFLogView> view(log);
    QPointer<RequestChannel> link(&channel);
    StorefrontServices::ServerButtonHook hook;
    hook.indicate = [view, link](QAbstractButton *button, bool afresh) {
        if (view)
            view->StatusButton = button;
        if (!afresh)
            return;
        // A window taking the channel starts with an empty log and talks
        // through the proxy the connection names now (the log applies it
        // when it starts afresh).
        if (view)
            view->AInitiateExecute();
        else if (link)
            link->applyConnectionProxy();
    };
    hook.toggleLog = [view] {
        if (view)
            view->ALogViewExecute();
    };
    hook.hideLog = [view] {
        if (view && view->isVisible())
            view->hide();
    };
    return StorefrontServices(channel, serverMenu, std::move(hook));
}

} // namespace core::channel

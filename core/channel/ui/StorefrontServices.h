#pragma once

// What a program lends the windows that talk to the storefront, as one value:
// its request channel (whose connection source gives the address, password
// and proxy), the server menu that every server button drops down, and the
// server buttons' hook into the request log. The program object
// (core::Program) owns what the value points to, makes the value
// (core::channel::storefrontServices) and hands it out (Vendbase's windows
// also through the binder, MainWindowBinder::storefront); a window keeps its
// copy for its life.
//
// A window that talks to the storefront:
//  1. when it opens (and again after any window it opened has used the
//     channel): takeChannel(its server button);
//  2. per request: channel().send(request), and reads the answer only when the
//     reply's errorCode is empty (the user has been told of a failure).

#include <QMenu>
#include <QPointer>

#include <functional>
#include <utility>

class QAbstractButton;

namespace core::channel {
class RequestChannel;
}

namespace core {

class StorefrontServices
{
public:
    // The request log's side of the server buttons: `button` shows the
    // requests under way from now on; `afresh` also empties the log and applies
    // the connection's proxy (a window taking the channel). `toggleLog` shows
    // or hides the request log, `hideLog` hides it (a window that closes).
    struct ServerButtonHook
    {
        std::function<void(QAbstractButton *button, bool afresh)> indicate;
        std::function<void()> toggleLog;
        std::function<void()> hideLog;
    };

    StorefrontServices() = default;
    StorefrontServices(channel::RequestChannel &channel, QMenu *serverMenu, ServerButtonHook hook)
        : m_channel(&channel), m_serverMenu(serverMenu), m_hook(std::move(hook))
    {
    }

    // False for the empty value (a window made without a storefront, in tests).
    bool isSet() const { return m_channel != nullptr; }
    channel::RequestChannel &channel() const { return *m_channel; }
    // Item 0 the request log, item 1 the connection parameters; may be null.
    QMenu *serverMenu() const { return m_serverMenu; }
    // The same services for a server button without the drop-down.
    StorefrontServices withoutServerMenu() const
    {
        StorefrontServices copy = *this;
        copy.m_serverMenu = nullptr;
        return copy;
    }

    void takeChannel(QAbstractButton *serverButton) const
    {
        if (m_hook.indicate)
            m_hook.indicate(serverButton, true);
    }
    // The button shows the requests under way again, the log kept as it is
    // (a window whose own dialog had the channel meanwhile).
    void pointAt(QAbstractButton *serverButton) const
    {
        if (m_hook.indicate)
            m_hook.indicate(serverButton, false);
    }
    void toggleLog() const
    {
        if (m_hook.toggleLog)
            m_hook.toggleLog();
    }
    void hideLog() const
    {
        if (m_hook.hideLog)
            m_hook.hideLog();
    }

private:
    channel::RequestChannel *m_channel = nullptr;
    QPointer<QMenu> m_serverMenu;
    ServerButtonHook m_hook;
};

} // namespace core

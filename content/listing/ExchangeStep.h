#pragma once

// The exchange step of the windows that talk to the storefront directly (the
// affiliate programme, the review moderation): while a request runs and its
// reply is read, the window's page control is disabled, and it is enabled
// again on every way out (success, a failure the channel reported, a reply
// that could not be loaded, an exception).
//
//     content::listing::ExchangeStep step(channel, [this](bool on) { PCMain->setEnabled(on); });
//     const core::channel::Reply reply = step.send(request);
//     if (!reply.ok())
//         return;               // the channel has told the user; the pages are enabled again
//     ... read the answer ...   // still disabled until `step` ends
//
// Logic only: the window passes how its pages are switched.

#include "core/channel/RequestChannel.h"

#include <functional>

namespace content::listing {

class ExchangeStep
{
public:
    ExchangeStep(core::channel::RequestChannel &channel, std::function<void(bool enabled)> setEnabled);
    ~ExchangeStep();
    ExchangeStep(const ExchangeStep &) = delete;
    ExchangeStep &operator=(const ExchangeStep &) = delete;

    // Sends the request with the pages disabled. A failed request enables them
    // at once (the step ends there); a successful one leaves them disabled
    // until the step ends, while the caller reads the answer.
    core::channel::Reply send(const core::channel::Request &request);

    // Enables the pages now (also done when the step ends).
    void finish();

private:
    core::channel::RequestChannel &m_channel;
    std::function<void(bool)> m_setEnabled;
    bool m_disabled = false;
};

} // namespace content::listing

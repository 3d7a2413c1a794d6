/*
 * Wraps one channel send so the window's pages are off while it runs. finish turns them back on
 * after a failed reply, an exception or the end of the step. m_disabled makes each switch happen
 * at most once.
 */
#include "content/listing/ExchangeStep.h"

namespace content::listing {

ExchangeStep::ExchangeStep(core::channel::RequestChannel &channel, std::function<void(bool)> setEnabled)
    : m_channel(channel), m_setEnabled(std::move(setEnabled))
{
}

ExchangeStep::~ExchangeStep()
{
    finish();
}

core::channel::Reply ExchangeStep::send(const core::channel::Request &request)
{
    // A second send within the same step does not call the callback again.
    if (m_setEnabled && !m_disabled) {
        m_setEnabled(false);
        m_disabled = true;
    }
    core::channel::Reply reply;
    try {
        reply = m_channel.send(request);
    } catch (...) {
        finish();
        throw;
    }
    if (!reply.ok())
        finish();
    return reply;
}

void ExchangeStep::finish()
{
    if (m_disabled && m_setEnabled)
        m_setEnabled(true);
    m_disabled = false;
}

} // namespace content::listing

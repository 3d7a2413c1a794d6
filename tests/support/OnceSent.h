#pragma once

// Acting while a request waits for its answer, decided by what the channel
// does rather than by a timer a busy machine could outrun.

#include "core/channel/RequestChannel.h"

#include <QObject>

#include <functional>

namespace testsupport {

// Runs `check` once, when the channel's next request has gone out: with the
// stand-in holding its answer back, the sender is then waiting for it however
// busy the machine is. The connection goes with `context`.
inline void onceSent(core::channel::RequestChannel &channel, QObject *context,
                     const std::function<void()> &check)
{
    QObject::connect(&channel, &core::channel::RequestChannel::sendFinished, context, check,
                     Qt::SingleShotConnection);
}

} // namespace testsupport

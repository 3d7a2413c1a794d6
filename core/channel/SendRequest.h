#pragma once

// How logic reaches the storefront without owning the channel: a function
// that sends one request and returns its reply. Programs pass their request
// channel's send() through it; tests pass a stand-in or wrap the channel to
// watch or change what goes by.

#include "core/channel/RequestChannel.h"

#include <functional>

namespace core::channel {

using SendRequest = std::function<Reply(const Request &)>;

} // namespace core::channel

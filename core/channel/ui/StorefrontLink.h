#pragma once

// How a program joins its request channel and its request log into the
// services value its windows are lent (core::StorefrontServices): a window
// that takes the channel gets its server button shown busy by the log and,
// taking it afresh, an empty log and the connection's proxy applied to the
// channel. The program object makes the value (core::Program::storefront);
// the log only shows what the channel does.

#include "core/channel/ui/StorefrontServices.h"

class QMenu;
namespace core {
class TFLogView;
}

namespace core::channel {

class RequestChannel;

// `log` may be null (the value then only lends the channel and the menu).
// Both the channel and the log must outlive the value's use; a log that has
// gone is skipped.
StorefrontServices storefrontServices(RequestChannel &channel, TFLogView *log, QMenu *serverMenu);

} // namespace core::channel

#include "watch/ui/WatchContext.h"

#include "core/channel/RequestChannel.h"
#include "watch/PollingAgent.h"

#include "Version.h"

using namespace Qt::StringLiterals;

namespace watch {

QString programTitle()
{
    return u"Korvex Shop Agent v"_s + QString::fromLatin1(vb::kVersionText);
}

bool holdPollsOn(PollingAgent &agent, const core::channel::Reply &reply)
{
    if (reply.errorCode != core::channel::kWrongPassword &&
        reply.errorCode != core::channel::kPasswordMissing)
        return false;
    // One refusal is enough: asking again every few seconds would only
    // repeat the same box over the connection dialog the user needs.
    agent.holdPolls();
    return true;
}

} // namespace watch

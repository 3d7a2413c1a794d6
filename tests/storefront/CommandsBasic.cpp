// Commands that exist only for testing the request channel itself.
#include "Commands.h"

namespace standin {

void registerBasicCommands(Commands &commands)
{
    // Hands the values back, so a round trip can be checked byte for byte.
    commands.add("ECHO", [](const Call &call, State &) {
        return Reply{"RETURN_VALUE\n" + call.values};
    });
    // Accepts whatever was sent, as a storefront does with a data packet.
    commands.add("ACCEPT", [](const Call &, State &) { return Reply{"QUERY_EXECUTE"}; });
}

} // namespace standin

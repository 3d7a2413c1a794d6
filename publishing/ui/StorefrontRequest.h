#pragma once

// A request of the publishing windows to one of the storefront's scripts, as
// a value for the program's request channel (core::StorefrontServices).

#include "core/channel/RequestChannel.h"

#include <QString>

namespace publishing {

// `command` and `values` to `script`; file parts, when the caller adds them,
// go as "application/msword", the content type every exchange of the program
// gives its files.
inline core::channel::Request storefrontRequest(const QString &script, const QString &command,
                                                const QString &values = {})
{
    core::channel::Request request;
    request.scriptPath = script;
    request.fields.command = command;
    request.fields.values = values;
    request.fields.dataFileType = QStringLiteral("application/msword");
    return request;
}

} // namespace publishing

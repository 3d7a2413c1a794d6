#pragma once

// One guarded call: runs a piece of work started by the user and turns any
// failure into the message the user sees, so that no failure is swallowed and
// none escapes into the event loop (where Qt would end the program).
//
//     platform::guarded(this, [&] { saveTheCard(); });
//
// A platform::Failure shows its message as written; any other std::exception
// shows its what() text. Both as an error box owned by `owner`, through
// platform::Messages, with `caption` (the owner's title when empty).

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// True when the work finished, false when it failed (the message was shown).
bool guarded(QWidget *owner, const std::function<void()> &work, const QString &caption = {});

// The text the user sees for a failure caught as std::exception.
QString failureText(const std::exception &error);

} // namespace platform

/*
 * Runs user-started work and reports any std::exception it throws as an error box, returning
 * whether the work finished.
 */
#include "platform/ui/Guarded.h"

#include "platform/Failure.h"
#include "platform/ui/MessageService.h"

#include <exception>

namespace platform {

QString failureText(const std::exception &error)
{
    // A Failure shows its own message rather than its what() text.
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->message();
    // Library exceptions speak UTF-8 (ours) or ASCII (the standard library's).
    return QString::fromUtf8(error.what());
}

bool guarded(QWidget *owner, const std::function<void()> &work, const QString &caption)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        Messages::error(owner, failureText(error), caption);
    }
    return false;
}

} // namespace platform

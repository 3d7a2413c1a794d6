#pragma once

// The last safety net of the program's event handling: a failure that escapes
// a window's handler is shown to the user, and the program goes on, instead of
// ending it with the user's unsaved work. Every user action is guarded where
// it runs (platform::guarded); this only catches what a handler missed.

#include <QApplication>
#include <QString>

#include <exception>
#include <utility>

namespace platform {

// Shows `text` as an error message once the event loop is back (never from
// inside the delivery that failed, which may be a paint or a timer).
void reportEscapedFailure(const QString &text);
QString escapedFailureText(const std::exception &error);
QString unknownFailureText(); // "Непредвиденная ошибка программы."

// Runs one event's delivery; a failure it throws is reported and the event
// counts as not handled.
template <class Deliver>
bool deliverSafely(Deliver &&deliver)
{
    try {
        return std::forward<Deliver>(deliver)();
    } catch (const std::exception &error) {
        reportEscapedFailure(escapedFailureText(error));
    } catch (...) {
        reportEscapedFailure(unknownFailureText());
    }
    return false;
}

// The program's application object: every event is delivered safely.
class SafeApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace platform

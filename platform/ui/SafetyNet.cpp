#include "platform/ui/SafetyNet.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// While one message is open, later failures (a handler failing on every
// repaint) go to the error stream instead of piling up boxes.
bool s_showing = false;

} // namespace

QString escapedFailureText(const std::exception &error)
{
    return failureText(error);
}

QString unknownFailureText()
{
    return u"Непредвиденная ошибка программы."_s;
}

void reportEscapedFailure(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    if (s_showing || !QCoreApplication::instance())
        return;
    s_showing = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        Messages::error(QApplication::activeWindow(), text);
        s_showing = false;
    });
}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverSafely([&] { return QApplication::notify(receiver, event); });
}

} // namespace platform

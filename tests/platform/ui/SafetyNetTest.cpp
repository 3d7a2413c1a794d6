// The last safety net of the event handling: a failure escaping a handler is
// shown after the delivery, and the program goes on.
#include "platform/ui/SafetyNet.h"
#include "platform/Failure.h"
#include "tests/support/ScriptedResponder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::responder;

namespace {

// A receiver whose handler fails as an unguarded slot would.
class FailingReceiver : public QObject
{
public:
    std::function<void()> fail;
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        fail();
        return true;
    }
};

TEST(SafetyNet, AFailureEscapingAnEventIsShownAfterItsDelivery)
{
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw platform::Failure(u"Таблица store заблокирована"_s); }, u"Таблица store заблокирована"_s},
        {[] { throw std::runtime_error("disk I/O error"); }, u"disk I/O error"_s},
        {[] { throw 42; }, u"Непредвиденная ошибка программы."_s},
    };
    for (const auto &[fail, text] : cases) {
        responder().reset();
        FailingReceiver receiver;
        receiver.fail = fail;
        QEvent event(QEvent::User);
        EXPECT_FALSE(platform::deliverSafely([&] { return QCoreApplication::sendEvent(&receiver, &event); }));
        EXPECT_TRUE(responder().messages().isEmpty()) << "not shown inside the failed delivery";
        QCoreApplication::processEvents();
        EXPECT_EQ(responder().messageTexts(), QStringList{text});
    }
    // A delivery that succeeds answers as delivered and shows nothing.
    responder().reset();
    FailingReceiver quiet;
    quiet.fail = [] {};
    QEvent event(QEvent::User);
    EXPECT_TRUE(platform::deliverSafely([&] { return QCoreApplication::sendEvent(&quiet, &event); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(responder().messages().isEmpty());
}

} // namespace

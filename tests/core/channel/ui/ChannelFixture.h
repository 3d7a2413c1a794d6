#pragma once

#include "tests/core/channel/QtPrinters.h"

#include "core/channel/ui/UnitLogView.h"
#include "platform/SecretStore.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/ScriptedResponder.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace channeltest {

// The request log's lines with the time of day replaced by "t", so tests can
// compare them whole.
inline QStringList logLines(const TFLogView &view)
{
    static const QRegularExpression time(QStringLiteral("^\\[\\d{1,2}:\\d{2}:\\d{2}\\] "),
                                         QRegularExpression::MultilineOption);
    QString text = view.MLog->toPlainText();
    text.replace(time, QStringLiteral("[t] "));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One stand-in for all tests of a suite, a fresh channel per test pointed at it
// with the right password.
template <bool Https = false>
class StandInFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.https = Https;
        s_standIn = new testsupport::StandIn(options);
    }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        connection.url = s_standIn->baseUrl();
        connection.password = QStringLiteral("secret");
        view = std::make_unique<TFLogView>(policy());
        view->setConnectionSource([this] { return connection; });
        view->AInitiateExecute();
        view->ScriptPath = QStringLiteral("/admin/test.php");
    }

    void TearDown() override
    {
        view.reset();
        platform::setSecretStore(nullptr);
    }

    virtual core::channel::ChannelPolicy policy() const { return core::channel::ChannelPolicy::vendbase(); }

    testsupport::StandIn &standIn() { return *s_standIn; }
    testsupport::ScriptedResponder &responder() { return testsupport::responder(); }

    // Queues the reply and sends one request with this command.
    void exchange(const testsupport::ScriptedReply &reply, const QString &command = QStringLiteral("TEST"))
    {
        standIn().queue(reply);
        view->Command = command;
        view->ADoQueryExecute();
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    core::channel::ConnectionSettings connection;
    std::unique_ptr<TFLogView> view;
};

} // namespace channeltest

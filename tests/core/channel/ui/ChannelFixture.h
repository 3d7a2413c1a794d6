#pragma once

#include "tests/core/channel/QtPrinters.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontLink.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/SecretStore.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace channeltest {

// The request log's lines with the time of day replaced by "t", so tests can
// compare them whole.
inline QStringList logLines(const core::TFLogView &view)
{
    static const QRegularExpression time(QStringLiteral("^\\[\\d{1,2}:\\d{2}:\\d{2}\\] "),
                                         QRegularExpression::MultilineOption);
    QString text = testsupport::child<QPlainTextEdit>(&view, "MLog")->toPlainText();
    text.replace(time, QStringLiteral("[t] "));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A request with this command to the stand-in's test script, files typed as
// the programs type them.
inline core::channel::Request testRequest(const QString &command = QStringLiteral("TEST"))
{
    core::channel::Request r;
    r.scriptPath = QStringLiteral("/admin/test.php");
    r.fields.command = command;
    r.fields.dataFileType = QStringLiteral("application/msword");
    return r;
}

// One stand-in for all tests of a suite, a fresh channel per test pointed at it
// with the right password.
template <bool Https = false> class StandInFixture : public ::testing::Test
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
        requestChannel = std::make_unique<core::channel::RequestChannel>(policy());
        requestChannel->setConnectionSource([this] { return connection; });
        view = std::make_unique<core::TFLogView>(*requestChannel);
        view->AInitiateExecute();
    }

    void TearDown() override
    {
        view.reset();
        requestChannel.reset();
        platform::setSecretStore(nullptr);
    }

    virtual core::channel::ChannelPolicy policy() const { return core::channel::ChannelPolicy::vendbase(); }

    testsupport::StandIn &standIn() { return *s_standIn; }
    testsupport::ScriptedResponder &responder() { return testsupport::responder(); }

    static core::channel::Request request(const QString &command = QStringLiteral("TEST"))
    {
        return testRequest(command);
    }

    // What the windows are lent: the channel, `serverMenu` and the log's hook.
    core::StorefrontServices services(QMenu *serverMenu = nullptr) const
    {
        return core::channel::storefrontServices(*requestChannel, view.get(), serverMenu);
    }

    // The request log's pages and gauge, found by name as the user finds them.
    QPlainTextEdit *logPage() const { return testsupport::child<QPlainTextEdit>(view.get(), "MLog"); }
    QPlainTextEdit *monitorPage() const { return testsupport::child<QPlainTextEdit>(view.get(), "MMonitor"); }
    // Shows the monitor page, which records the raw traffic only while shown.
    void showMonitor() const
    {
        testsupport::child<QTabWidget>(view.get(), "PCLog")->setCurrentWidget(monitorPage());
    }

    // Sends through the program's channel, as the windows do.
    core::channel::Reply send(const core::channel::Request &r) { return requestChannel->send(r); }
    core::channel::Reply send(const QString &command) { return send(request(command)); }

    // The commands the stand-in received, in order (empty for a request without one).
    QStringList commands() const
    {
        QStringList names;
        for (const auto &request : s_standIn->requests()) {
            const auto *part = request.part("command");
            names.append(part ? QString::fromLatin1(part->content) : QString());
        }
        return names;
    }

    // Queues the reply and sends this request.
    core::channel::Reply exchange(const testsupport::ScriptedReply &reply,
                                  const core::channel::Request &r = request())
    {
        standIn().queue(reply);
        return send(r);
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    core::channel::ConnectionSettings connection;
    std::unique_ptr<core::channel::RequestChannel> requestChannel;
    std::unique_ptr<core::TFLogView> view; // observes requestChannel
};

} // namespace channeltest

// The request log window: raw-traffic recording, taking the channel, use beside
// a modal window; the small programs' policies; transport security and proxy.
#include "ChannelFixture.h"

#include "core/channel/HttpTransport.h"
#include "core/channel/RequestChannel.h"
#include "tests/support/OnceSent.h"

#include <QDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;
using testsupport::ScriptedReply;

namespace {

class LogWindow : public channeltest::StandInFixture<>
{
protected:
    QTabWidget *pages() const { return testsupport::child<QTabWidget>(view.get(), "PCLog"); }
    QProgressBar *gauge() const { return testsupport::child<QProgressBar>(view.get(), "GServer"); }
    // "RD" (receiving) or "TD" (sending).
    QToolButton *indicator(const char *name) const
    {
        return testsupport::child<QToolButton>(view.get(), name);
    }
};

TEST_F(LogWindow, RawTrafficIsRecordedOnlyWhileTheMonitorPageIsShown)
{
    const QString notice = u"Мониторинг передаваемых данных ведется, только если данная закладка активна!"_s;
    EXPECT_EQ(monitorPage()->toPlainText(), notice);

    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    send(u"HIDDEN"_s);
    EXPECT_EQ(monitorPage()->toPlainText(), notice) << "nothing recorded while hidden";

    view->showBeside();
    showMonitor();
    connection.password = u"TopSecret-42"_s; // the stand-in wants "secret" and says so
    core::channel::Request shown = request(u"SHOWN"_s);
    shown.fields.values = u"visible=1"_s;
    send(shown);
    const QString monitor = monitorPage()->toPlainText();
    EXPECT_TRUE(monitor.contains(u"+++++++++++++++++++++Send+++++++++++++++++++++"_s));
    EXPECT_TRUE(monitor.contains(u"+++++++++++++++++++++Receive+++++++++++++++++++++"_s));
    EXPECT_TRUE(monitor.contains(u"SHOWN"_s));
    EXPECT_TRUE(monitor.contains(u"visible=1"_s));
    EXPECT_TRUE(monitor.contains(u"WRONG_PASSWORD"_s));
    EXPECT_FALSE(monitor.contains(u"TopSecret-42"_s)) << "the password part is masked";
    EXPECT_FALSE(monitor.contains(u"HIDDEN"_s));

    pages()->setCurrentWidget(logPage());
    const QString before = monitorPage()->toPlainText();
    connection.password = u"secret"_s;
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    send(u"AWAY"_s);
    EXPECT_EQ(monitorPage()->toPlainText(), before) << "switching away stops the recording";
}

TEST_F(LogWindow, ValuesKeptOutOfTheLogAreMaskedInTheMonitorToo)
{
    view->showBeside();
    showMonitor();
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request hidden = request(u"SET"_s);
    hidden.fields.showValues = false;
    hidden.fields.values = u"admin_pass=hunter2"_s;
    send(hidden);
    EXPECT_FALSE(monitorPage()->toPlainText().contains(u"hunter2"_s));
    EXPECT_EQ(standIn().requests().value(0).part("values")->content, QByteArray("admin_pass=hunter2"));
}

TEST_F(LogWindow, ASecretReplyShowsOnlyAMarkerInTheLogAndTheMonitor)
{
    view->showBeside();
    showMonitor();
    standIn().queue({ScriptedReply::raw("RETURN_VALUE\n<R><DB_USER_PASS>db-Secret-7</DB_USER_PASS></R>"),
                     ScriptedReply::raw("RETURN_VALUE\n<R><DB_USER_PASS>db-Secret-7</DB_USER_PASS></R>")});
    core::channel::Request secret = request(u"GET"_s);
    secret.secretAnswer = true;
    const core::channel::Reply reply = send(secret);
    ASSERT_EQ(reply.errorCode, QString());
    EXPECT_TRUE(reply.answer.contains(u"db-Secret-7"_s)) << "the caller still gets the reply";
    EXPECT_FALSE(logPage()->toPlainText().contains(u"db-Secret-7"_s));
    EXPECT_FALSE(monitorPage()->toPlainText().contains(u"db-Secret-7"_s));
    EXPECT_TRUE(logPage()->toPlainText().contains(core::channel::kSecretAnswerMarker));
    EXPECT_TRUE(monitorPage()->toPlainText().contains(core::channel::kSecretAnswerMarker));

    send(u"GET"_s);
    EXPECT_TRUE(logPage()->toPlainText().contains(u"db-Secret-7"_s)) << "the next reply is logged again";
}

// The log keeps secrets out by the request, not by the reply: a reply the
// channel cannot classify still holds the passwords it was asked for.
TEST_F(LogWindow, ASecretRequestsReplyStaysHiddenWhenItIsNotUnderstood)
{
    const QByteArray secretReplies[] = {
        "\xEF\xBB\xBFRETURN_VALUE\n<R><DB_USER_PASS>db-Secret-7</DB_USER_PASS></R>",
        "Notice: undefined index\nRETURN_VALUE\n<R><DB_USER_PASS>db-Secret-7</DB_USER_PASS></R>",
        "PHP_ERROR cannot write <DB_USER_PASS>db-Secret-7</DB_USER_PASS>",
    };
    for (const QByteArray &body : secretReplies) {
        SCOPED_TRACE(body.toStdString());
        logPage()->clear();
        standIn().queue(ScriptedReply::raw(body));
        core::channel::Request secret = request(u"GET"_s);
        secret.secretAnswer = true;
        const core::channel::Reply reply = send(secret);
        EXPECT_NE(reply.errorCode, QString());
        EXPECT_FALSE(logPage()->toPlainText().contains(u"db-Secret-7"_s))
            << logPage()->toPlainText().toStdString();
        EXPECT_TRUE(logPage()->toPlainText().contains(u"ответ не показан"_s));
    }
}

TEST_F(LogWindow, StringBytesGoZippedExactlyAsGiven)
{
    const QByteArray bytes("<p>\x98\xd0\x9f\xcf</p>");
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request save = request(u"SAVE"_s);
    save.fields.stringBytes = bytes;
    ASSERT_EQ(send(save).errorCode, QString());
    EXPECT_EQ(standIn().requests().value(0).someData.value_or(QByteArray()), bytes);
    EXPECT_TRUE(channeltest::logLines(*view).value(0).endsWith(u"String data zipped to file"_s));
}

TEST_F(LogWindow, CredentialsTypedIntoTheAddressStayOutOfTheMonitor)
{
    view->showBeside();
    showMonitor();
    connection.url = u"http://admin:Addr-Secret-5@127.0.0.1:"_s + QString::number(standIn().port());
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    ASSERT_EQ(send(u"PING"_s).errorCode, QString());
    const QString monitor = monitorPage()->toPlainText();
    EXPECT_TRUE(monitor.contains(u"Host: 127.0.0.1:"_s)) << monitor.toStdString();
    EXPECT_FALSE(monitor.contains(u"Addr-Secret-5"_s));
}

TEST_F(LogWindow, TakingTheChannelResetsTheLogAndThePage)
{
    view->showBeside();
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    send(u"PING"_s);
    showMonitor();
    ASSERT_FALSE(logPage()->toPlainText().isEmpty());

    view->AInitiateExecute();
    EXPECT_TRUE(logPage()->toPlainText().isEmpty());
    EXPECT_EQ(pages()->currentWidget(), logPage());
    EXPECT_EQ(gauge()->value(), 0);
}

TEST_F(LogWindow, EscHidesItAndTheIndicatorsExplainThemselves)
{
    view->showBeside();
    ASSERT_TRUE(view->isVisible());
    indicator("TBRD")->click();
    indicator("TBTD")->click();
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Индикатор приема данных сервером"_s, u"Индикатор передачи данных серверу"_s}));
    EXPECT_EQ(responder().messages()[0].caption, u"Журнал Интернет-соединений"_s);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    view->ALogViewExecute();
    EXPECT_TRUE(view->isVisible());
    view->ALogViewExecute();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(LogWindow, TheIndicatorsFollowTheTransferAndFallBackToIdle)
{
    auto shows = [](QToolButton *button, int picture) {
        return button->icon().cacheKey() == core::TFLogView::indicatorIcon(picture).cacheKey();
    };
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request large = request(u"PING"_s);
    large.fields.values = QString(100000, u'x');
    ASSERT_EQ(send(large).errorCode, QString());
    // The reply has just been read: no event has run the 200 ms reset yet. (The
    // sending indicator may already be back: its reset runs during the wait.)
    EXPECT_TRUE(shows(indicator("TBRD"), 1));
    EXPECT_EQ(gauge()->maximum(), 13) << "the gauge counts the reply's bytes";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shows(indicator("TBRD"), 0) && shows(indicator("TBTD"), 2); }, 5000));
    EXPECT_EQ(gauge()->value(), 0);
}

// Clicks go through the window system, where Qt drops input to windows that a
// modal window blocks.
bool clickReaches(QWidget *window, QAbstractButton *button)
{
    bool clicked = false;
    const auto connection = QObject::connect(button, &QAbstractButton::clicked, [&] { clicked = true; });
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
    QObject::disconnect(connection);
    return clicked;
}

TEST_F(LogWindow, StaysUsableBesideAModalWindow)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QWidget other;
    auto *otherButton = new QPushButton(u"x"_s, &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    view->showBeside();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    QDialog modal(&main);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show(); // what exec() does first
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    QCoreApplication::processEvents();

    EXPECT_FALSE(clickReaches(&other, otherButton))
        << "an ordinary window is blocked: the check below means something";
    EXPECT_TRUE(clickReaches(view.get(), indicator("TBRD"))) << "the request log is not";

    // Shown for the first time from inside the modal window.
    view->hide();
    view->showBeside();
    EXPECT_TRUE(clickReaches(view.get(), indicator("TBTD")));
    modal.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(clickReaches(view.get(), indicator("TBRD"))) << "still usable after the modal window closed";
}

TEST_F(LogWindow, ABoxOfItsOwnDoesNotBecomeItsTransientParent)
{
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    view->showBeside();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    QDialog box(view.get()); // what a failure message or the repeat question is
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    ASSERT_EQ(box.windowHandle()->transientParent(), view->windowHandle());
    EXPECT_NE(view->windowHandle()->transientParent(), box.windowHandle()) << "no loop of transient parents";
}

class VendwatchChannel : public channeltest::StandInFixture<>
{
protected:
    core::channel::ChannelPolicy policy() const override { return core::channel::ChannelPolicy::vendwatch(); }
};

TEST_F(VendwatchChannel, FailuresGoToTheTrayWhileHiddenAndNoAnswerAsksNothing)
{
    QStringList balloons;
    bool mainWindowHidden = true;
    requestChannel->policy().showInTray = [&](const QString &title, const QString &message) {
        if (!mainWindowHidden)
            return false;
        balloons << title + u": "_s + message;
        return true;
    };
    ScriptedReply failing = ScriptedReply::raw("");
    failing.status = 500;
    const core::channel::Reply hidden = exchange(failing);
    EXPECT_EQ(hidden.errorCode, u"NoAnswer"_s);
    EXPECT_TRUE(hidden.answer.isEmpty());
    EXPECT_EQ(standIn().requests().size(), 1) << "no repeat";
    EXPECT_EQ(balloons, QStringList{u"Ошибка при работе с сервером: Сервер не отвечает..."_s});
    EXPECT_TRUE(responder().messages().isEmpty());

    mainWindowHidden = false;
    EXPECT_EQ(exchange(ScriptedReply::raw("SHOP_IS_LOCK")).errorCode, u"UnknowAnswer"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Неопознаный ответ сервера!"_s);
}

// A request started from a timer while another waits is refused; a tray
// program with its window hidden says so in the tray, not in a message box.
TEST_F(VendwatchChannel, ARefusedRequestIsAnnouncedInTheTrayWhileHidden)
{
    QStringList balloons;
    requestChannel->policy().showInTray = [&](const QString &title, const QString &message) {
        balloons << title + u": "_s + message;
        return true;
    };
    ScriptedReply slow = ScriptedReply::raw("QUERY_EXECUTE");
    slow.delayMs = 400;
    standIn().queue(slow);
    QString nestedCode;
    testsupport::onceSent(*requestChannel, view.get(), [&] { nestedCode = send(u"TIMER"_s).errorCode; });
    EXPECT_EQ(send(u"FIRST"_s).errorCode, QString());
    EXPECT_EQ(nestedCode, u"ChannelBusy"_s);
    EXPECT_EQ(
        balloons,
        QStringList{u"Ошибка при работе с сервером: Дождитесь завершения предыдущего запроса к серверу!"_s});
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

class VendclerkChannel : public channeltest::StandInFixture<>
{
protected:
    core::channel::ChannelPolicy policy() const override { return core::channel::ChannelPolicy::vendclerk(); }
};

TEST_F(VendclerkChannel, SendsTheLoginFirstAndNamesItInTheWrongPasswordMessage)
{
    connection.login = u"менеджер"_s;
    exchange(ScriptedReply::raw("WRONG_PASSWORD"));
    ASSERT_EQ(standIn().requests().size(), 1);
    EXPECT_EQ(standIn().requests()[0].partNames(), (QList<QByteArray>{"login", "code", "command"}));
    EXPECT_EQ(standIn().requests()[0].part("login")->content, QByteArray("\xec\xe5\xed\xe5\xe4\xe6\xe5\xf0"));
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Ошибка идентификации! Проверьте логин и пароль."_s});
}

class HttpsChannel : public channeltest::StandInFixture<true>
{
};

TEST_F(HttpsChannel, AnUntrustedCertificateIsNoAnswer)
{
    ASSERT_TRUE(connection.url.startsWith(u"https://"_s));
    core::channel::Request silent = request();
    silent.silent = true;
    EXPECT_EQ(exchange(ScriptedReply::raw("QUERY_EXECUTE"), silent).errorCode, u"NoAnswer"_s);
    EXPECT_TRUE(standIn().requests().isEmpty()) << "nothing, the password least of all, reached the server";
}

TEST_F(HttpsChannel, ATrustedCertificateWorks)
{
    core::channel::HttpTransport::setExtraTrustedCertificates(standIn().certificatePem());
    const core::channel::Reply reply = exchange(ScriptedReply::raw("RETURN_VALUE over tls"));
    core::channel::HttpTransport::setExtraTrustedCertificates({});
    EXPECT_EQ(reply.errorCode, QString());
    EXPECT_EQ(reply.answer, u"over tls"_s);
}

TEST(ProxyChannel, GoesThroughTheProxyWithBasicAuthentication)
{
    testsupport::StandInOptions options;
    options.proxyUser = u"proxyuser"_s;
    options.proxyPassword = u"пароль прокси"_s; // basic credentials go in UTF-8
    testsupport::StandIn proxy(options);
    ASSERT_TRUE(proxy.isRunning()) << proxy.startError().toStdString();

    for (const bool rightPassword : {true, false}) {
        proxy.reset();
        core::channel::RequestChannel channel;
        core::TFLogView view(channel);
        core::channel::ConnectionSettings settings;
        settings.url = u"http://storefront.invalid/shop"_s; // only the proxy can reach it
        settings.password = u"secret"_s;
        settings.proxy = u"127.0.0.1"_s;
        settings.port = QString::number(proxy.port());
        settings.proxyLogin = u"proxyuser"_s;
        settings.proxyPassword = rightPassword ? u"пароль прокси"_s : u"wrong"_s;
        channel.setConnectionSource([&] { return settings; });
        view.AInitiateExecute();
        core::channel::Request ping = channeltest::testRequest(u"PING"_s);
        ping.silent = true;
        proxy.queue(ScriptedReply::raw("QUERY_EXECUTE"));
        const core::channel::Reply reply = channel.send(ping);
        if (rightPassword) {
            EXPECT_EQ(reply.errorCode, QString());
            ASSERT_EQ(proxy.requests().size(), 1);
            EXPECT_TRUE(proxy.requests()[0].viaProxy);
            EXPECT_EQ(proxy.requests()[0].target, u"http://storefront.invalid/shop/admin/test.php"_s);
        } else {
            // Named as the proxy's refusal, not as a server that does not answer.
            EXPECT_EQ(reply.errorCode, u"ProxyRefused"_s);
            EXPECT_TRUE(reply.logText.contains(u"407"_s)) << reply.logText.toStdString();
            EXPECT_TRUE(proxy.requests().isEmpty());
        }
    }
}

} // namespace

namespace {

// The program owns the channel and the log only observes it: a channel whose
// log window has gone still reports its failures in boxes and sends on.
TEST_F(LogWindow, TheChannelGoesOnWhenItsLogWindowHasGone)
{
    view.reset();
    EXPECT_EQ(exchange(ScriptedReply::raw("SHOP_IS_LOCK")).errorCode, u"ShopIsLock"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Магазин временно заблокирован! Идет обновление данных..."_s);
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(exchange(ScriptedReply::raw("QUERY_EXECUTE")).errorCode, QString());
}

} // namespace

// The request channel without any window, against the storefront stand-in:
// a request and its log lines, a refused concurrent request, the reason of
// each failure in the log, and the limits that keep a hostile reply from
// exhausting memory or disk.
#include "QtPrinters.h"
#include "TypedCredentials.h"

#include "core/channel/HttpTransport.h"
#include "core/channel/RequestChannel.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/Zip.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/OnceSent.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace core::channel;
using testsupport::ScriptedReply;

namespace {

const QByteArray kName32 = "0123456789abcdef0123456789abcdef";

// What the program's side of the dialogue saw.
struct Dialogue
{
    QStringList questions;
    QStringList errors;
    QStringList saveDialogs;
    QString saveTarget; // what the save dialog answers
};

class Channel : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        connection.url = s_standIn->baseUrl();
        connection.password = u"secret"_s;
        channel = std::make_unique<RequestChannel>(withDialogue(ChannelPolicy::vendbase()));
        channel->setConnectionSource([this] { return connection; });
        QObject::connect(channel.get(), &RequestChannel::logLine,
                         [this](const QString &line) { log << line; });
    }

    ChannelPolicy withDialogue(ChannelPolicy policy)
    {
        policy.askRepeat = [this](const QString &q) {
            dialogue.questions << q;
            return false;
        };
        policy.showError = [this](const QString &m) { dialogue.errors << m; };
        policy.chooseSaveFile = [this](const QString &proposed) {
            dialogue.saveDialogs << proposed;
            return dialogue.saveTarget;
        };
        return policy;
    }

    Reply send(const QString &command, const QString &values = {})
    {
        Request request;
        request.scriptPath = u"/admin/test.php"_s;
        request.fields.command = command;
        request.fields.values = values;
        request.fields.dataFileType = u"application/msword"_s;
        return channel->send(request);
    }

    // A command to the storefront's update script, where the shop's lock and
    // its file listing are asked for.
    static Request updateCommand(const QString &command, const QString &values = {})
    {
        Request request;
        request.scriptPath = u"/admin/update.php"_s;
        request.fields.command = command;
        request.fields.values = values;
        return request;
    }

    // Whether the storefront holds the shop's lock.
    static bool shopLocked()
    {
        return QJsonDocument::fromJson(s_standIn->control("GET", "store/state"))
            .object()
            .value(u"locked"_s)
            .toBool();
    }

    // The log with the time of day replaced by "t".
    QStringList logLines() const
    {
        static const QRegularExpression time(u"^\\[\\d{1,2}:\\d{2}:\\d{2}\\] "_s);
        QStringList lines = log;
        for (QString &line : lines)
            line.replace(time, u"[t] "_s);
        return lines;
    }

    static QStringList tempFiles()
    {
        return QDir(platform::Paths::userTempDir()).entryList(QDir::Files | QDir::Hidden);
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    ConnectionSettings connection;
    QString dataFile;
    Dialogue dialogue;
    QStringList log;
    std::unique_ptr<RequestChannel> channel;
};

TEST_F(Channel, SendsARequestAndLogsBothLines)
{
    s_standIn->queue(ScriptedReply::raw("RETURN_VALUE\n<r a=\"\xc4\"/>"));
    const Reply reply = send(u"GET_X"_s, u"id=5"_s);
    EXPECT_TRUE(reply.ok()) << reply.answer.toStdString();
    EXPECT_EQ(reply.answer, u"<r a=\"Д\"/>"_s);
    EXPECT_EQ(reply.answerBytes, QByteArray("<r a=\"\xc4\"/>"));
    EXPECT_EQ(logLines(), (QStringList{u"[t] Request => Command: [GET_X] + Values: [id=5]"_s,
                                       u"[t] Answer => RETURN_VALUE\n<r a=\"Д\"/>"_s}));
    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].partNames(), (QList<QByteArray>{"code", "command", "values"}));
    EXPECT_TRUE(dialogue.errors.isEmpty() && dialogue.questions.isEmpty());
    EXPECT_FALSE(channel->isBusy());
}

TEST_F(Channel, RefusesARequestStartedWhileOneWaits)
{
    s_standIn->queue(ScriptedReply::raw("QUERY_EXECUTE"));
    // Started from the first request's wait, once its body has gone out:
    // whenever that is, the first has not returned yet.
    Reply nested;
    QObject::connect(
        channel.get(), &RequestChannel::sendFinished, channel.get(), [&] { nested = send(u"SECOND"_s); },
        Qt::SingleShotConnection);
    const Reply first = send(u"FIRST"_s);

    EXPECT_EQ(nested.errorCode, u"ChannelBusy"_s);
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.answer, u"QUERY_EXECUTE"_s);
    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].part("command")->content, QByteArray("FIRST"));
    EXPECT_EQ(dialogue.errors, QStringList{u"Дождитесь завершения предыдущего запроса к серверу!"_s});
    EXPECT_EQ(logLines().size(), 2) << "the refused request logged nothing";
}

// Every way of getting no answer is "NoAnswer" with its question, and the
// answer line says which it was.
TEST_F(Channel, AFailureKeepsItsReasonInTheLog)
{
    struct Case
    {
        const char *label;
        std::function<void()> arrange;
        QString reason; // a piece of the answer line
    };
    testsupport::StandInOptions tls;
    tls.https = true;
    testsupport::StandIn untrusted(tls);
    ASSERT_TRUE(untrusted.isRunning());
    const QString missing = testsupport::freshDir(u"reasons"_s) + u"/missing-packet.zip"_s;
    ScriptedReply failing = ScriptedReply::raw("QUERY_EXECUTE");
    failing.status = 500;

    std::vector<Case> cases{
        {"http status", [&] { s_standIn->queue(failing); }, u"<HTTP 500 Internal Server Error>"_s},
        {"body not built", [&] { dataFile = missing; }, u"missing-packet.zip"_s},
        {"certificate", [&] { connection.url = untrusted.baseUrl(); }, u"certificate"_s},
        {"address", [&] { connection.url = u"file:///etc"_s; }, u"Неверный адрес"_s},
    };
    // Only where names are looked up quickly: a machine without a resolver
    // would turn this case into a time-out.
    QElapsedTimer lookup;
    lookup.start();
    QHostInfo::fromName(u"storefront.invalid"_s);
    if (lookup.elapsed() < 1000)
        cases.push_back(
            {"host not found", [&] { connection.url = u"http://storefront.invalid"_s; }, u"not found"_s});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        connection.url = s_standIn->baseUrl();
        dataFile.clear();
        log.clear();
        dialogue = {};
        c.arrange();
        Request request;
        request.scriptPath = u"/admin/test.php"_s;
        request.fields.command = u"PING"_s;
        request.fields.dataFile = dataFile;
        const Reply reply = channel->send(request);
        EXPECT_EQ(reply.errorCode, u"NoAnswer"_s);
        EXPECT_EQ(reply.answer, u"Сервер не отвечает. Повторить запрос?"_s);
        EXPECT_EQ(dialogue.questions, QStringList{u"Сервер не отвечает. Повторить запрос?"_s});
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(u"] Answer => <"_s)) << log.last().toStdString();
        EXPECT_TRUE(log.last().contains(c.reason, Qt::CaseInsensitive)) << log.last().toStdString();
    }
}

// Bytes that do not compress, so an archive of them is as large as they are.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

class Limits : public Channel
{
protected:
    void SetUp() override
    {
        Channel::SetUp();
        channel->setMemoryLimit(kLimit);
    }
    static constexpr qint64 kLimit = 64 * 1024;
    const QString kTooLarge = u"Ответ сервера больше допустимых 64 КБ, запрос прерван."_s;
};

TEST_F(Limits, RepliesPastTheLimitFailWithAClearMessage)
{
    ScriptedReply endless = ScriptedReply::raw("RETURN_VALUE ");
    endless.endless = true;
    const ScriptedReply cases[] = {
        ScriptedReply::raw("RETURN_VALUE " + QByteArray(kLimit, 'v')),
        endless,
        // A few kilobytes that unpack to a megabyte.
        ScriptedReply::zipResult(kName32, QByteArray(1024 * 1024, '<')),
    };
    for (const ScriptedReply &reply : cases) {
        SCOPED_TRACE(int(&reply - cases));
        dialogue = {};
        log.clear();
        s_standIn->queue(reply);
        // Cut at the limit: the endless reply would otherwise end only in the
        // channel's time-out, as an unanswered request.
        const Reply result = send(u"GET_X"_s);
        EXPECT_EQ(result.errorCode, u"ReplyTooLarge"_s);
        EXPECT_EQ(result.answer, kTooLarge);
        EXPECT_EQ(dialogue.errors, QStringList{kTooLarge});
        EXPECT_TRUE(dialogue.questions.isEmpty()) << "repeating would bring the same";
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().endsWith(u'<' + kTooLarge + u'>')) << log.last().toStdString();
    }
}

TEST_F(Limits, AZipFileGoesToDiskNotToMemory)
{
    const QByteArray content = noise(4 * kLimit);
    const QString target = testsupport::freshDir(u"zip-file"_s) + u"/Server_2024_01_31.zip"_s;
    testsupport::writeFile(target, "an older archive");
    dialogue.saveTarget = target;
    s_standIn->queue(ScriptedReply::zipFile("Data.xml", content));
    Request request;
    request.scriptPath = u"/admin/test.php"_s;
    request.fields.command = u"GET_BACKUP"_s;
    request.saveFileName = u"Server_2024_01_31.zip"_s;
    const Reply reply = channel->send(request);

    EXPECT_TRUE(reply.ok()) << reply.answer.toStdString();
    EXPECT_EQ(dialogue.saveDialogs, QStringList{u"Server_2024_01_31.zip"_s});
    EXPECT_EQ(platform::Zip::readEntry(testsupport::readFile(target), u"Data.xml"_s), content);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u", "_s).toStdString();
    EXPECT_TRUE(log.last().endsWith(u"Answer => ZIP_FILE"_s));
}

TEST_F(Limits, AZipFileThatCannotBeStoredIsAnError)
{
    struct Case
    {
        const char *label;
        qint64 freeSpace;
        QString target;
        QString reason;
        bool dialogShown;
    };
    const QString folder = testsupport::freshDir(u"zip-file-fails"_s);
    const Case cases[] = {
        {"no room for the reply", HttpTransport::kDiskReserve + 1000, folder + u"/a.zip"_s,
         u"Недостаточно места"_s, false},
        {"target not writable", -1, folder + u"/no/such/folder/b.zip"_s, u"b.zip"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        dialogue = {};
        dialogue.saveTarget = c.target;
        if (c.freeSpace >= 0)
            channel->setFreeSpaceProbe([&c](const QString &) { return c.freeSpace; });
        else
            channel->setFreeSpaceProbe({});
        s_standIn->queue(ScriptedReply::zipFile("Data.xml", noise(4 * kLimit)));
        const Reply reply = send(u"GET_BACKUP"_s);
        EXPECT_EQ(reply.errorCode, u"FileNotSaved"_s);
        EXPECT_TRUE(reply.answer.contains(c.reason)) << reply.answer.toStdString();
        EXPECT_EQ(dialogue.errors, QStringList{reply.answer});
        EXPECT_EQ(dialogue.saveDialogs.size(), c.dialogShown ? 1 : 0);
        EXPECT_FALSE(QFile::exists(c.target));
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u", "_s).toStdString();
    }
}

} // namespace

namespace {

// A server in this process that reads each request whole and then does what
// the test says: close the connection without a word; state a length and send
// nothing more; send the reply a byte now and then, for 30 seconds; send
// chunks without end (each when the last has gone out, so the server itself
// holds little); send a given body; or, as a proxy that takes no login at all,
// refuse every request and every tunnel asked of it with a 407. It keeps each
// request's first line.
class RawServer
{
public:
    enum class Then { Hangup, PromiseAndStall, Drip, EndlessChunks, Body, RefuseProxyLogin };
    explicit RawServer(Then then, QByteArray body = {}) : m_then(then), m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    static const QRegularExpression lengthHeader(u"(?i)content-length:\\s*(\\d+)"_s);
                    const auto match = lengthHeader.match(QString::fromLatin1(buffer->left(end)));
                    const qsizetype length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
                    if (buffer->size() < end + 4 + length)
                        return;
                    ++requests;
                    firstLines << QString::fromLatin1(buffer->left(buffer->indexOf("\r\n")));
                    buffer->clear();
                    switch (m_then) {
                    case Then::Hangup:
                        socket->disconnectFromHost();
                        break;
                    case Then::PromiseAndStall:
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                      "Content-Length: 1073741824\r\n\r\nRETURN_VALUE\n");
                        break;
                    case Then::Drip: {
                        // A hundred bytes after the first line, one every 300 ms: the
                        // reply is whole after 30 seconds.
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 113\r\n\r\nRETURN_VALUE\n");
                        auto *drip = new QTimer(socket);
                        QObject::connect(drip, &QTimer::timeout, socket,
                                         [socket, drip, left = 100]() mutable {
                                             socket->write("v");
                                             if (--left == 0)
                                                 drip->stop();
                                         });
                        drip->start(300);
                        break;
                    }
                    case Then::EndlessChunks: {
                        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                        const QByteArray chunk =
                            QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
                        socket->write("d\r\nRETURN_VALUE\n\r\n");
                        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
                            if (socket->bytesToWrite() < 2 * chunk.size())
                                socket->write(chunk);
                        });
                        break;
                    }
                    case Then::Body:
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " +
                                      QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                        break;
                    case Then::RefuseProxyLogin:
                        socket->write(
                            "HTTP/1.1 407 Proxy Authentication Required\r\n"
                            "Proxy-Authenticate: Basic realm=\"office\"\r\nContent-Length: 0\r\n\r\n");
                        break;
                    }
                });
            }
        });
    }
    QString url() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    int requests = 0;
    QStringList firstLines;

private:
    QTcpServer m_server;
    Then m_then;
    QByteArray m_body;
};

} // namespace

// Qt's HTTP layer would send a request again by itself when the connection
// closes before the reply: the storefront may have carried out the first.
TEST_F(Channel, ARequestWhoseConnectionDropsBeforeTheReplyGoesOutOnce)
{
    const QString file = testsupport::freshDir(u"once"_s) + u"/packet.zip"_s;
    testsupport::writeFile(file, QByteArray(100000, 'p'));
    for (const bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk ? "body from disk" : "body in memory");
        RawServer server(RawServer::Then::Hangup);
        connection.url = server.url();
        dialogue = {};
        Request request = updateCommand(u"DO_INSTRUCTIONS"_s);
        if (fromDisk)
            request.fields.dataFile = file;
        const Reply reply = channel->send(request);
        EXPECT_EQ(reply.errorCode, u"NoAnswer"_s);
        EXPECT_EQ(server.requests, 1);
        EXPECT_EQ(dialogue.questions.size(), 1) << "the user decides about a repeat";
    }
}

// A proxy that refuses the login says so, for an http storefront and for the
// tunnel of an https one, instead of passing for a server that does not answer;
// no repeat is offered, since the same login would be refused again.
TEST_F(Channel, AProxyThatRefusesTheLoginIsNamedAsSuch)
{
    RawServer proxy(RawServer::Then::RefuseProxyLogin);
    const QString message = u"Прокси-сервер не принял логин и пароль (ответ 407).\n"
                            u"Проверьте логин и пароль в группе \"Прокси-авторизация\"."_s;
    for (const QString &address :
         {u"http://storefront.invalid/shop"_s, u"https://storefront.invalid/shop"_s}) {
        SCOPED_TRACE(address.toStdString());
        proxy.firstLines.clear();
        dialogue = {};
        log.clear();
        connection.url = address;
        connection.proxy = u"127.0.0.1"_s;
        connection.port = QString::number(proxy.port());
        connection.proxyLogin = u"office"_s;
        connection.proxyPassword = u"wrong"_s;
        channel->applyConnectionProxy();
        const Reply reply = send(u"PING"_s);
        EXPECT_EQ(reply.errorCode, u"ProxyRefused"_s);
        EXPECT_EQ(reply.answer, message);
        EXPECT_TRUE(dialogue.questions.isEmpty()) << "nothing to repeat";
        EXPECT_EQ(dialogue.errors, QStringList{message});
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(u"<HTTP 407"_s)) << log.last().toStdString();
        ASSERT_EQ(proxy.firstLines.size(), 1);
        EXPECT_TRUE(
            proxy.firstLines[0].startsWith(address.startsWith(u"https"_s) ? u"CONNECT "_s : u"POST "_s))
            << proxy.firstLines[0].toStdString();
    }
}

// The script's path follows the shop's address after one "/", whether the
// address ends with one or not, direct and through a proxy alike.
TEST_F(Channel, TheScriptFollowsTheAddressAfterOneSlashDirectAndThroughAProxy)
{
    testsupport::StandIn proxy;
    ASSERT_TRUE(proxy.isRunning()) << proxy.startError().toStdString();
    const struct
    {
        QString path; // after the host
        QString target;
    } cases[] = {
        {QString(), u"/admin/test.php"_s},
        {u"/"_s, u"/admin/test.php"_s},
        {u"/shop"_s, u"/shop/admin/test.php"_s},
        {u"/shop/"_s, u"/shop/admin/test.php"_s},
    };
    for (const bool viaProxy : {false, true}) {
        testsupport::StandIn &server = viaProxy ? proxy : *s_standIn;
        // Only the proxy reaches the host it is given.
        const QString host = viaProxy ? u"http://storefront.invalid"_s : s_standIn->baseUrl();
        connection.proxy = viaProxy ? u"127.0.0.1"_s : QString();
        connection.port = viaProxy ? QString::number(proxy.port()) : QString();
        channel->applyConnectionProxy();
        for (const auto &c : cases) {
            SCOPED_TRACE((viaProxy ? "through a proxy: " : "direct: ") + c.path.toStdString());
            server.reset();
            server.queue(ScriptedReply::raw("QUERY_EXECUTE"));
            connection.url = host + c.path;
            EXPECT_TRUE(send(u"PING"_s).ok());
            ASSERT_EQ(server.requests().size(), 1);
            EXPECT_EQ(server.requests()[0].target, QString((viaProxy ? host : QString()) + c.target));
        }
    }
    connection.proxy.clear();
    connection.port.clear();
    channel->applyConnectionProxy();
}

// Where no keyring gives the proxy's password, the proxy in use waits for it:
// the first request asks, the answer goes to the proxy at once, and the
// requests after it ask nothing. Cancel sends nothing and says why.
TEST_F(Channel, AProxyPasswordNotAtHandIsAskedOnceForTheRun)
{
    testsupport::StandInOptions options;
    options.proxyUser = u"office"_s;
    options.proxyPassword = u"Прокси/пароль-3"_s;
    testsupport::StandIn proxy(options);
    ASSERT_TRUE(proxy.isRunning()) << proxy.startError().toStdString();
    connection.url = u"http://storefront.invalid/shop"_s; // only the proxy reaches it
    connection.proxy = u"127.0.0.1"_s;
    connection.port = QString::number(proxy.port());
    connection.proxyLogin = u"office"_s;
    connection.proxyPasswordUnread = true;
    int asked = 0;
    QString answer;
    channel->setPasswordPrompt([&] {
        ++asked;
        if (answer.isEmpty())
            return false;
        connection.proxyPassword = answer;
        connection.proxyPasswordUnread = false;
        return true;
    });
    channel->applyConnectionProxy();

    const Reply canceled = send(u"PING"_s);
    EXPECT_EQ(canceled.errorCode, u"ProxyPasswordMissing"_s);
    EXPECT_EQ(dialogue.errors, QStringList{canceled.answer});
    EXPECT_TRUE(proxy.requests().isEmpty());
    EXPECT_EQ(asked, 1);

    answer = u"Прокси/пароль-3"_s;
    for (int i = 0; i < 3; ++i) {
        proxy.queue(ScriptedReply::raw("QUERY_EXECUTE"));
        const Reply reply = send(u"PING"_s);
        EXPECT_TRUE(reply.ok()) << reply.logText.toStdString();
    }
    EXPECT_EQ(asked, 2) << "once for the run";
    EXPECT_EQ(proxy.requests().size(), 3);
    for (const auto &request : proxy.requests())
        EXPECT_TRUE(request.viaProxy);
}

// An older file's address that reads more than one way sends nothing, to no
// host: the request is refused with the message that the address must be
// entered again, where each program has it, before any password is asked.
TEST_F(Channel, AnAddressThatReadsTwoWaysSendsNothing)
{
    const QString host = u"127.0.0.1:"_s + QString::number(s_standIn->port());
    for (const ChannelPolicy &policy :
         {ChannelPolicy::vendbase(), ChannelPolicy::vendclerk(), ChannelPolicy::vendcrawl()}) {
        for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
            SCOPED_TRACE(c.label);
            channel = std::make_unique<RequestChannel>(withDialogue(policy));
            channel->setConnectionSource([this] { return connection; });
            int asked = 0;
            channel->setPasswordPrompt([&asked] { return ++asked, false; });
            connection.url = QString(c.typed).replace(u"shop.example"_s, host);
            connection.passwordUnread = true;
            dialogue = {};
            s_standIn->reset();

            const Reply reply = send(u"PING"_s);
            EXPECT_EQ(reply.errorCode, kUncertainAddress);
            EXPECT_EQ(dialogue.errors, QStringList{reply.answer});
            EXPECT_TRUE(reply.answer.contains(u"Введите адрес заново "_s + policy.connectionPlace))
                << reply.answer.toStdString();
            EXPECT_EQ(asked, 0);
            EXPECT_TRUE(s_standIn->requests().isEmpty());
        }
    }
    connection.passwordUnread = false;
}

// A reply that states a length past the limit fails at its headers, before
// its body is waited for or held.
TEST_F(Limits, AStatedLengthPastTheLimitFailsAtOnce)
{
    RawServer server(RawServer::Then::PromiseAndStall);
    connection.url = server.url();
    channel->setReadTimeout(std::chrono::seconds(20));
    const Reply reply = send(u"GET_X"_s);
    // A channel that waited for the promised body would end at the time-out,
    // with no answer.
    EXPECT_EQ(reply.errorCode, u"ReplyTooLarge"_s);
}

// A run killed while it held the storefront's lock leaves a record; the next
// channel to talk to that shop releases the lock first and says so.
TEST_F(Channel, ALockLeftByAKilledRunIsReleasedBeforeTheNextRequest)
{
    const Request lock = updateCommand(u"LOCK_SHOP"_s);
    ASSERT_TRUE(channel->send(lock).ok());
    // The program dies here: no "UNLOCK_SHOP".
    channel.reset();
    ASSERT_TRUE(shopLocked());

    RequestChannel next(withDialogue(ChannelPolicy::vendbase()));
    next.setConnectionSource([this] { return connection; });
    QStringList lines;
    QObject::connect(&next, &RequestChannel::logLine, [&](const QString &line) { lines << line; });
    const Request listing = updateCommand(u"GET_DIR_FILES"_s, u"1;500"_s);
    const Reply reply = next.send(listing);
    EXPECT_TRUE(reply.ok()) << reply.answer.toStdString();
    EXPECT_FALSE(shopLocked());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(u"блокировка снимается"_s)) << lines.first().toStdString();

    // A lock this channel holds itself is left alone by its own requests.
    ASSERT_TRUE(next.send(lock).ok());
    s_standIn->reset();
    ASSERT_TRUE(next.send(lock).ok());
    next.send(listing);
    EXPECT_TRUE(shopLocked());
    EXPECT_TRUE(next.send(updateCommand(u"UNLOCK_SHOP"_s)).ok());
}

// The record of a left lock is the shop's, not its login's: a run killed while
// it held the lock through an address with a password typed into it leaves a
// lock that the next run releases after the password was changed there.
TEST_F(Channel, ALeftLockIsReleasedWhateverPasswordTheAddressHolds)
{
    const QString shop = s_standIn->baseUrl();
    connection.url = QString(shop).replace(u"://"_s, u"://manager:Old/pw-1@"_s);
    ASSERT_TRUE(channel->send(updateCommand(u"LOCK_SHOP"_s)).ok());
    channel.reset(); // killed while it held the lock
    ASSERT_TRUE(shopLocked());

    connection.url = QString(shop).replace(u"://"_s, u"://manager:New/pw-2@"_s);
    RequestChannel next(withDialogue(ChannelPolicy::vendbase()));
    next.setConnectionSource([this] { return connection; });
    const Reply reply = next.send(updateCommand(u"GET_DIR_FILES"_s, u"1;500"_s));
    EXPECT_TRUE(reply.ok()) << reply.answer.toStdString();
    EXPECT_FALSE(shopLocked());
}

namespace {

// The most memory this process has held so far, and what it holds now, in bytes.
qint64 statusKilobytes(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// What a probe run in a child process of this test measures: how far the
// process's peak memory rose while one request ran.
const char *const kProbeVariable = "VB_CHANNEL_MEMORY_PROBE";

} // namespace

// A reply that drips a byte now and then never lets the silence time-out
// pass; the lowest speed ends it, in about the time-out.
TEST_F(Channel, AReplyThatOnlyDripsEndsAtTheTimeOut)
{
    RawServer server(RawServer::Then::Drip);
    connection.url = server.url();
    channel->setReadTimeout(std::chrono::seconds(1));
    const Reply reply = send(u"GET_X"_s);
    // Waited for, the drip would end as a whole reply after 30 seconds.
    EXPECT_EQ(reply.errorCode, u"NoAnswer"_s);
    EXPECT_FALSE(reply.canceled);
    EXPECT_EQ(dialogue.questions.size(), 1) << "the user decides about a repeat";
}

// The user's cancel ends a request that waits for its reply, at once, and
// neither asks to repeat it nor shows a failure.
TEST_F(Channel, TheUsersCancelEndsARequestThatWaits)
{
    RawServer drip(RawServer::Then::Drip);
    ScriptedReply late = ScriptedReply::raw("QUERY_EXECUTE");
    late.delayMs = 4000;
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"no byte yet", [&] { s_standIn->queue(late); }},
        {"a reply that drips", [&] { connection.url = drip.url(); }},
    };
    for (const auto &[label, arrange] : cases) {
        SCOPED_TRACE(label);
        connection.url = s_standIn->baseUrl();
        arrange();
        dialogue = {};
        log.clear();
        // Once the request has gone out it is waiting, whatever the machine's pace.
        testsupport::onceSent(*channel, channel.get(), [this] { channel->cancel(); });
        const Reply reply = send(u"GET_X"_s);
        // Not canceled, the request would end with the reply, seconds later.
        EXPECT_EQ(reply.errorCode, u"NoAnswer"_s);
        EXPECT_TRUE(reply.canceled);
        EXPECT_TRUE(dialogue.questions.isEmpty());
        EXPECT_TRUE(dialogue.errors.isEmpty());
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().endsWith(u"Answer => <Operation canceled>"_s)) << log.last().toStdString();
        EXPECT_FALSE(channel->isBusy());
        // The channel serves the next request as usual.
        s_standIn->queue(ScriptedReply::raw("QUERY_EXECUTE"));
        connection.url = s_standIn->baseUrl();
        EXPECT_TRUE(send(u"PING"_s).ok());
    }
    channel->cancel(); // nothing waits: nothing happens
    EXPECT_FALSE(channel->isBusy());
}

// Run in a child process (the peak of a process only grows): one request of
// the kind the variable names, the rise of the peak printed for the parent.
TEST_F(Channel, MemoryProbe)
{
    const QByteArray kind = qgetenv(kProbeVariable);
    if (kind.isEmpty())
        GTEST_SKIP() << "run by MemoryStaysNearWhatTheReplyNeeds in a process of its own";
    const qint64 limit = 48 * 1024 * 1024;
    channel->setMemoryLimit(limit);
    // The parent packed the document: here only the small archive is read.
    const bool zip = kind.startsWith("zip:");
    QByteArray archive;
    if (zip) {
        QFile packed(QString::fromLocal8Bit(kind.mid(4)));
        ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
        archive = packed.readAll();
    }
    RawServer server(zip ? RawServer::Then::Body : RawServer::Then::EndlessChunks,
                     zip ? "ZIP_RESULT" + kName32 + archive : QByteArray());
    connection.url = server.url();
    const qint64 before = statusKilobytes("VmHWM:");
    const Reply reply = send(u"GET_X"_s);
    const qint64 after = statusKilobytes("VmHWM:");
    if (zip) {
        EXPECT_TRUE(reply.ok());
        EXPECT_EQ(reply.answerBytes.size(), 40 * 1024 * 1024);
    } else {
        EXPECT_EQ(reply.errorCode, u"ReplyTooLarge"_s);
    }
    std::printf("PEAK-RISE %lld\n", static_cast<long long>(after - before));
}

// The peak memory of a request stays near what its reply needs: an endless
// reply is refused at the limit without its buffer doubling past it, and a
// result archive is unpacked once, into the bytes its reader parses.
TEST_F(Channel, MemoryStaysNearWhatTheReplyNeeds)
{
    if (testsupport::kAddressSanitized)
        GTEST_SKIP() << testsupport::kInflatedMemory;
    if (statusKilobytes("VmHWM:") < 0)
        GTEST_SKIP() << "no /proc/self/status here";
    struct Case
    {
        const char *kind;
        qint64 most; // bytes the peak may rise by
    };
    const qint64 mb = 1024 * 1024;
    // A document of 40 MB that packs to a small fraction of it.
    QByteArray document;
    document.reserve(40 * mb);
    while (document.size() < 40 * mb)
        document += "<ROW ID=\"1\" NAME=\"\xc4\xe0\"/>\n";
    document.truncate(40 * mb);
    const QString archive = testsupport::freshDir(u"memory-probe"_s) + u"/result.zip"_s;
    testsupport::writeFile(
        archive, platform::Zip::zipToMemory({{QString::fromLatin1(kName32 + ".xml"), document, {}}}));
    document = QByteArray();
    const QByteArray zipKind = "zip:" + QFile::encodeName(archive);
    // The limit is 48 MB, the document 40 MB; without the bounds the peak
    // rose by about twice the limit, and by three times the document.
    for (const Case &c : {Case{"endless", 48 * mb + 10 * mb}, Case{zipKind.constData(), 40 * mb + 16 * mb}}) {
        SCOPED_TRACE(c.kind);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbeVariable), QString::fromLocal8Bit(c.kind));
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=Channel.MemoryProbe"_s});
        ASSERT_TRUE(probe.waitForFinished(120000));
        const QByteArray out = probe.readAllStandardOutput();
        EXPECT_EQ(probe.exitCode(), 0) << out.toStdString();
        static const QRegularExpression rise(u"PEAK-RISE (\\d+)"_s);
        const QRegularExpressionMatch match = rise.match(QString::fromLatin1(out));
        ASSERT_TRUE(match.hasMatch()) << out.toStdString();
        const qint64 risen = match.captured(1).toLongLong();
        EXPECT_LE(risen, c.most) << "the peak rose by " << risen / mb << " MB";
        std::printf("%.3s: the peak rose by %lld MB\n", c.kind, static_cast<long long>(risen / mb));
    }
}

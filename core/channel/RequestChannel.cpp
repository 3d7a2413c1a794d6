#include "core/channel/RequestChannel.h"

#include "core/channel/HttpTransport.h"
#include "core/channel/ReplyClassifier.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"
#include "platform/Win1251.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTime>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;

namespace core::channel {

QString replyKindToken(const QByteArray &body)
{
    // Longer tokens first where one begins another ("ZIP_RESULT", "ZIP_FILE").
    static const char *const tokens[] = {"RETURN_VALUE", "ZIP_RESULT", "ZIP_FILE",       "QUERY_EXECUTE",
                                         "SQL_ERROR",    "PHP_ERROR",  "WRONG_PASSWORD", "WRONG_CWD",
                                         "SHOP_IS_LOCK", "IP_BLOCKED"};
    for (const char *token : tokens) {
        if (body.startsWith(token))
            return QString::fromLatin1(token);
    }
    return {};
}

namespace {

// The raw traffic of a secret reply: its kind and the note, never its bytes.
QByteArray secretTrafficText(const QByteArray &body)
{
    const QString kind = replyKindToken(body);
    return platform::Win1251::encode((kind.isEmpty() ? QString() : kind + u' ') +
                                     kSecretAnswerMarker.toString());
}

} // namespace

RequestChannel::RequestChannel(ChannelPolicy policy, QObject *parent)
    : QObject(parent), m_policy(std::move(policy)), m_http(new HttpTransport(this))
{
    connect(m_http, &HttpTransport::sendStarted, this, &RequestChannel::sendStarted);
    connect(m_http, &HttpTransport::sendProgress, this, &RequestChannel::sendProgress);
    connect(m_http, &HttpTransport::sendFinished, this, &RequestChannel::sendFinished);
    connect(m_http, &HttpTransport::receiveStarted, this, &RequestChannel::receiveStarted);
    connect(m_http, &HttpTransport::receiveProgress, this, &RequestChannel::receiveProgress);
    connect(m_http, &HttpTransport::receiveFinished, this, &RequestChannel::receiveFinished);
}

RequestChannel::~RequestChannel() = default;

void RequestChannel::setConnectionSource(std::function<ConnectionSettings()> source)
{
    m_connection = std::move(source);
}

void RequestChannel::setPasswordPrompt(std::function<bool()> prompt)
{
    m_passwordPrompt = std::move(prompt);
}

void RequestChannel::setPasswordRefused(std::function<void()> forget)
{
    m_passwordRefused = std::move(forget);
}

void RequestChannel::setProxyPasswordRefused(std::function<void()> forget)
{
    m_proxyPasswordRefused = std::move(forget);
}

void RequestChannel::setSitePasswordRefused(std::function<void()> forget)
{
    m_sitePasswordRefused = std::move(forget);
}

ConnectionSettings RequestChannel::connection() const
{
    return m_connection ? m_connection() : ConnectionSettings{};
}

void RequestChannel::applyProxy(const ConnectionSettings &settings)
{
    const ProxySettings proxy = proxyOf(settings);
    m_http->setProxy(proxy);
    m_proxyPasswordPending = settings.proxyPasswordUnread && !proxy.host.isEmpty();
}

QString RequestChannel::passwordsAtHand()
{
    // The proxy's password counts only while the proxy in use waits for it.
    const auto wanted = [this](const ConnectionSettings &s) {
        return s.passwordUnread || s.sitePasswordUnread || (m_proxyPasswordPending && s.proxyPasswordUnread);
    };
    if (wanted(connection()) && m_passwordPrompt)
        m_passwordPrompt();
    const ConnectionSettings now = connection();
    if (wanted(now))
        return missingPasswordCode(now);
    if (m_proxyPasswordPending) {
        // Only the password: the proxy in use stays the one applied last.
        ProxySettings proxy = m_http->proxy();
        proxy.password = proxyOf(now).password;
        m_http->setProxy(proxy);
        m_proxyPasswordPending = false;
    }
    return {};
}

void RequestChannel::setReadTimeout(std::chrono::milliseconds timeout)
{
    m_http->setReadTimeout(timeout);
}

void RequestChannel::setMemoryLimit(qint64 bytes)
{
    m_http->setMemoryLimit(bytes);
}

void RequestChannel::setFreeSpaceProbe(std::function<qint64(const QString &)> probe)
{
    m_http->setFreeSpaceProbe(std::move(probe));
}

void RequestChannel::cancel()
{
    m_http->cancel();
}

void RequestChannel::setTrafficWanted(std::function<bool()> wanted)
{
    m_trafficWanted = std::move(wanted);
}

void RequestChannel::notify(const QString &message)
{
    if (m_policy.trayWhenHidden && m_policy.showInTray && m_policy.showInTray(trayFailureTitle(), message))
        return;
    if (m_policy.showError)
        m_policy.showError(message);
}

// The storefront's lock is recorded in the per-user folder while this program
// holds it, one file per shop address (its name a digest of the address):
// a program killed while it holds the lock leaves the file behind, and the
// next program to talk to that address knows the lock is its own to release.
QString RequestChannel::lockRecordPath(const QString &address)
{
    // Named after the shop's address without a user name and password typed
    // into it: the lock is the shop's whatever the login, and no file name is
    // made from a password.
    const QByteArray digest =
        QCryptographicHash::hash(splitAddressCredentials(address).address.toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    return platform::Paths::userDir() + u"/StorefrontLock-"_s + QString::fromLatin1(digest.left(16));
}

void RequestChannel::recordLock(const QString &address, const QString &scriptPath, bool held)
{
    const QString path = lockRecordPath(address);
    if (!held) {
        m_heldLocks.remove(path);
        QFile::remove(path);
        return;
    }
    m_heldLocks.insert(path);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(scriptPath.toUtf8());
        platform::commitSaveFile(file);
    }
}

void RequestChannel::releaseLeftOverLock(const QString &address)
{
    const QString path = lockRecordPath(address);
    if (m_heldLocks.contains(path) || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    Request unlock;
    unlock.scriptPath = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    unlock.fields.command = u"UNLOCK_SHOP"_s;
    unlock.fields.dataFileType = u"application/msword"_s;
    unlock.silent = true;
    emit logLine(u'[' + QTime::currentTime().toString(u"H:mm:ss"_s) +
                 u"] Магазин остался заблокирован прерванной работой программы: блокировка снимается."_s);
    if (attempt(unlock).ok())
        QFile::remove(path);
}

Reply RequestChannel::send(const Request &request)
{
    if (m_busy) {
        Reply refused{QString(kChannelBusy), m_policy.failureMessage(kChannelBusy, {}), {}, {}};
        if (!request.silent) {
            // Reported like any other failure, so a tray program whose window
            // is hidden shows a balloon rather than a message box.
            emit failureReported(refused.errorCode, refused.answer);
            notify(refused.answer);
        }
        return refused;
    }
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });

    // Nothing goes to an address that reads more than one way (an older
    // file's): its host, and which part of it is a password, cannot be told.
    // A password that could not be read is asked for once, before anything
    // goes out; while the question is open the channel counts as busy.
    QString refusal = addressSplitIsCertain(connection().url) ? QString() : QString(kUncertainAddress);
    if (refusal.isEmpty())
        refusal = passwordsAtHand();
    if (!refusal.isEmpty()) {
        Reply refused{refusal, m_policy.failureMessage(refusal, {}), {}, {}};
        if (!request.silent) {
            emit failureReported(refused.errorCode, refused.answer);
            notify(refused.answer);
        }
        return refused;
    }

    const QString address = connection().url;
    const bool locking = request.fields.command == u"LOCK_SHOP"_s;
    const bool unlocking = request.fields.command == u"UNLOCK_SHOP"_s;
    if (!unlocking)
        releaseLeftOverLock(address);

    for (;;) {
        Reply reply = attempt(request);
        if (reply.ok() && (locking || unlocking))
            recordLock(address, request.scriptPath, locking);
        if (reply.errorCode == kWrongPassword && m_passwordRefused)
            m_passwordRefused();
        if (reply.errorCode == kSiteRefused && m_sitePasswordRefused)
            m_sitePasswordRefused();
        if (reply.errorCode == kProxyRefused && m_proxyPasswordRefused) {
            m_proxyPasswordRefused();
            m_proxyPasswordPending = true;
        }
        // The user ended the wait: no question, no box, the caller stops.
        if (request.silent || reply.ok() || reply.canceled)
            return reply;
        const QString message = m_policy.failureMessage(reply.errorCode, reply.answer);
        emit failureReported(reply.errorCode, message);
        if (reply.errorCode == kNoAnswer && m_policy.askToRepeat) {
            if (m_policy.askRepeat && m_policy.askRepeat(message))
                continue;
            return reply;
        }
        notify(message);
        return reply;
    }
}

Reply RequestChannel::attempt(const Request &request)
{
    emit attemptStarted();
    bool finished = false;
    const auto finish = qScopeGuard([&] {
        if (!finished)
            emit attemptFinished();
    });
    const bool wantTraffic = m_trafficWanted && m_trafficWanted();
    const ConnectionSettings connection = this->connection();

    // A "ZIP_FILE" archive can be any size: it goes to disk as it arrives.
    if (m_policy.understood.testFlag(ReplyKind::ZipFile))
        m_http->setSpill("ZIP_FILE", platform::Paths::userTempDir());
    else
        m_http->setSpill({}, {});

    ClassifiedReply reply;
    HttpTransport::Result result;
    bool bodyCame = false;
    bool canceled = false;
    QString bodyKind;
    try {
        const MultipartBody body = buildRequestBody(request.fields, connection, m_policy);
        // A body with a file goes straight from the disk while it is sent: a
        // large file is neither held in memory nor copied before sending.
        std::unique_ptr<QIODevice> device;
        QByteArray bytes;
        if (body.hasDiskParts())
            device = body.toDevice();
        else
            bytes = body.toBytes();
        const qint64 length = device ? device->size() : bytes.size();
        emit logLine(requestLogLine(QTime::currentTime(), request.fields));
        const std::optional<QUrl> url = requestUrl(connection.url, request.scriptPath);
        if (wantTraffic) {
            // A user name and password typed into the address are not shown either.
            QByteArray head =
                "POST " + (url ? url->toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) : QByteArray()) +
                " HTTP/1.1\r\nHost: " +
                (url ? url->adjusted(QUrl::RemoveUserInfo).authority().toUtf8() : QByteArray()) +
                "\r\nContent-Type: " + body.contentType() +
                "\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
            for (const auto &[name, value] : HttpTransport::fixedHeaders())
                head += name + ": " + value + "\r\n";
            // The password never shows; neither do values the caller keeps out of the log.
            QList<QByteArray> masked{"code"};
            if (!request.fields.showValues)
                masked.append("values");
            if (!request.fields.dataBytes.isEmpty())
                masked.append("data_file");
            emit traffic(true, head + "\r\n" + body.toMaskedBytes(masked));
        }
        // Shown without a user name and password typed into it.
        if (!url)
            throw platform::Failure(u"Неверный адрес интернет-магазина: "_s +
                                    addressWithoutCredentials(connection.url));
        result = device ? m_http->post(*url, device.get(), body.contentType())
                        : m_http->post(*url, bytes, body.contentType());
        if (wantTraffic && result.status != 0) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(result.status) + ' ' + result.reason + "\r\n";
            for (const auto &[name, value] : result.headers)
                head += name + ": " + value + "\r\n";
            emit traffic(false, head + "\r\n" +
                                    (request.secretAnswer ? secretTrafficText(result.body) : result.body));
        }
        bodyCame = !result.body.isEmpty();
        bodyKind = replyKindToken(result.body);
        switch (result.failure) {
        case HttpTransport::Failure::None:
            // Handed over whole: the value is cut from it in place.
            reply = classifyReply(std::move(result.body), m_policy, m_http->memoryLimit());
            result.body = QByteArray();
            break;
        case HttpTransport::Failure::Canceled:
            canceled = true;
            reply = noAnswerReply(m_policy, result.error);
            break;
        case HttpTransport::Failure::TooLarge:
            reply = tooLargeReply(m_http->memoryLimit(), QString());
            break;
        case HttpTransport::Failure::LocalWrite:
            reply = fileNotSavedReply(result.error, u"ZIP_FILE"_s);
            break;
        case HttpTransport::Failure::Network:
            reply = noAnswerReply(m_policy, result.error);
            break;
        case HttpTransport::Failure::Status:
            reply = statusReply(result.status, m_policy, result.error);
            break;
        }
    } catch (const platform::Failure &failure) {
        reply = noAnswerReply(m_policy, failure.message());
    }

    if (reply.isZipFile) {
        // The proposed name may come from the server (a template folder's
        // name): only its last step is a file name; it never picks the folder.
        QString proposed = request.saveFileName;
        proposed.replace(u'\\', u'/');
        proposed = proposed.section(u'/', -1);
        if (proposed == u"."_s || proposed == u".."_s)
            proposed.clear();
        const QString target = m_policy.chooseSaveFile ? m_policy.chooseSaveFile(proposed) : QString();
        if (!target.isEmpty()) {
            const QString error = saveZipFile(result.spilled, reply.zipFileData, target);
            if (!error.isEmpty())
                reply = fileNotSavedReply(error, u"ZIP_FILE"_s);
        }
    }

    // Whatever the storefront answered to a request for secrets may hold them:
    // a server notice or a byte-order mark before the reply makes it one the
    // channel does not understand, with the passwords still in its text. Only
    // a failure that brought no reply at all is logged as it is.
    if (request.secretAnswer && (reply.errorCode.isEmpty() || bodyCame)) {
        reply.logText =
            (reply.errorCode.isEmpty() ? bodyKind : reply.errorCode) + u' ' + kSecretAnswerMarker.toString();
    }

    finished = true;
    emit attemptFinished();
    emit logLine(answerLogLine(QTime::currentTime(), reply.logText));
    return Reply{reply.errorCode, reply.answer, reply.answerBytes, reply.logText, canceled};
}

// Puts the archive where the user chose, replacing a file there. The spilled
// file is moved when it is on the same disk, copied otherwise (after making
// sure the target disk has room). An error in words, or empty.
QString RequestChannel::saveZipFile(const std::shared_ptr<QTemporaryFile> &spilled,
                                    const QByteArray &inMemory, const QString &target)
{
    const QString shown = QDir::toNativeSeparators(target);
    if (spilled) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(spilled->fileName()).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (!error) {
            spilled->setAutoRemove(false);
            return {};
        }
        if (error != std::errc::cross_device_link)
            return u"Не удалось записать файл \"%1\": %2"_s.arg(shown,
                                                                QString::fromLocal8Bit(error.message()));
        if (m_http->freeSpace(QFileInfo(target).absolutePath()) < spilled->size())
            return u"Не удалось записать файл \"%1\": недостаточно места на диске"_s.arg(shown);
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return u"Не удалось записать файл \"%1\": %2"_s.arg(shown, file.errorString());
    bool written = true;
    if (spilled) {
        if (!spilled->open())
            return u"Не удалось прочитать файл \"%1\": %2"_s.arg(spilled->fileName(), spilled->errorString());
        QByteArray block;
        while (written && !(block = spilled->read(1024 * 1024)).isEmpty()) {
            written = file.write(block) == block.size();
            // A copy to another disk may take a while: the windows keep working
            // (a second request meanwhile is refused, the channel being busy).
            QCoreApplication::processEvents();
        }
        spilled->close();
    } else {
        written = file.write(inMemory) == inMemory.size();
    }
    if (!written || !platform::commitSaveFile(file))
        return u"Не удалось записать файл \"%1\": %2"_s.arg(shown, file.errorString());
    return {};
}

} // namespace core::channel

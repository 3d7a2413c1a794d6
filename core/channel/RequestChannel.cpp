#include "core/channel/RequestChannel.h"

#include "core/channel/HttpTransport.h"
#include "core/channel/ReplyClassifier.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"

#include <QCoreApplication>
#include <QDir>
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

ConnectionSettings RequestChannel::connection() const
{
    return m_connection ? m_connection() : ConnectionSettings{};
}

void RequestChannel::applyProxy(const ConnectionSettings &settings)
{
    m_http->setProxy(proxyOf(settings));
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

    for (;;) {
        Reply reply = attempt(request);
        if (request.silent || reply.ok())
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
            QByteArray head = "POST " + (url ? url->toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) : QByteArray())
                              + " HTTP/1.1\r\nHost: "
                              + (url ? url->adjusted(QUrl::RemoveUserInfo).authority().toUtf8() : QByteArray())
                              + "\r\nContent-Type: " + body.contentType()
                              + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
            for (const auto &[name, value] : HttpTransport::fixedHeaders())
                head += name + ": " + value + "\r\n";
            // The password never shows; neither do values the caller keeps out of the log.
            QList<QByteArray> masked{"code"};
            if (!request.fields.showValues)
                masked.append("values");
            emit traffic(true, head + "\r\n" + body.toMaskedBytes(masked));
        }
        if (!url)
            throw platform::Failure(u"Неверный адрес интернет-магазина: "_s
                                    + QUrl(connection.url).toDisplayString(QUrl::RemoveUserInfo));
        result = device ? m_http->post(*url, device.get(), body.contentType())
                        : m_http->post(*url, bytes, body.contentType());
        if (wantTraffic && result.status != 0) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(result.status) + ' ' + result.reason + "\r\n";
            for (const auto &[name, value] : result.headers)
                head += name + ": " + value + "\r\n";
            emit traffic(false, head + "\r\n"
                                    + (request.secretAnswer ? platform::Win1251::encode(kSecretAnswerMarker.toString()) : result.body));
        }
        switch (result.failure) {
        case HttpTransport::Failure::None:
            reply = classifyReply(result.body, m_policy, m_http->memoryLimit());
            break;
        case HttpTransport::Failure::TooLarge:
            reply = tooLargeReply(m_http->memoryLimit(), QString());
            break;
        case HttpTransport::Failure::LocalWrite:
            reply = fileNotSavedReply(result.error, u"ZIP_FILE"_s);
            break;
        case HttpTransport::Failure::Network:
        case HttpTransport::Failure::Status:
            reply = noAnswerReply(m_policy, result.error);
            break;
        }
    } catch (const platform::Failure &failure) {
        reply = noAnswerReply(m_policy, failure.message());
    }

    if (reply.isZipFile) {
        const QString target = m_policy.chooseSaveFile ? m_policy.chooseSaveFile(request.saveFileName) : QString();
        if (!target.isEmpty()) {
            const QString error = saveZipFile(result.spilled, reply.zipFileData, target);
            if (!error.isEmpty())
                reply = fileNotSavedReply(error, u"ZIP_FILE"_s);
        }
    }

    // Only a successful reply holds the secrets; a failure's text is the server's complaint.
    if (request.secretAnswer && reply.errorCode.isEmpty())
        reply.logText = kSecretAnswerMarker.toString();

    finished = true;
    emit attemptFinished();
    emit logLine(answerLogLine(QTime::currentTime(), reply.logText));
    return Reply{reply.errorCode, reply.answer, reply.answerBytes, reply.logText};
}

// Puts the archive where the user chose, replacing a file there. The spilled
// file is moved when it is on the same disk, copied otherwise (after making
// sure the target disk has room). An error in words, or empty.
QString RequestChannel::saveZipFile(const std::shared_ptr<QTemporaryFile> &spilled, const QByteArray &inMemory,
                                    const QString &target)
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
            return u"Не удалось записать файл \"%1\": %2"_s.arg(shown, QString::fromLocal8Bit(error.message()));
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
    if (!written || !file.commit())
        return u"Не удалось записать файл \"%1\": %2"_s.arg(shown, file.errorString());
    return {};
}

} // namespace core::channel

#include "core/channel/HttpTransport.h"

#include "core/channel/ChannelPolicy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

namespace core::channel {

namespace {

// The body of one attempt, readable once from its start. Qt's HTTP layer
// sends a request again by itself when the connection closes before the reply
// comes, rewinding the body; the storefront may have carried out the first
// one already ("DO_INSTRUCTIONS" applied twice). A body that refuses to be
// rewound once sending began makes Qt report the failure instead, and the
// channel asks the user whether to repeat.
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    explicit OnceBody(QIODevice *source) : m_source(source)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_source ? m_source->size() : m_bytes.size(); }
    bool seek(qint64 pos) override
    {
        if (m_started && pos != this->pos())
            return false;
        if (m_source && !m_source->seek(pos))
            return false;
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 n = 0;
        if (m_source) {
            n = m_source->read(data, maxSize);
        } else {
            n = qMin<qint64>(maxSize, m_bytes.size() - pos());
            if (n > 0)
                memcpy(data, m_bytes.constData() + pos(), size_t(n));
        }
        if (n > 0)
            m_started = true;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    QIODevice *m_source = nullptr;
    bool m_started = false;
};

} // namespace

HttpTransport::HttpTransport(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_memoryLimit(kMaxReplyBytes)
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HttpTransport::~HttpTransport() = default;

void HttpTransport::setProxy(const ProxySettings &proxy)
{
    m_proxy = proxy;
    if (proxy.host.isEmpty()) {
        m_manager->setProxy(QNetworkProxy::NoProxy);
        return;
    }
    // Qt writes basic credentials in Latin-1, which turns every Cyrillic letter
    // into "?": the proxy would get a password other than the one typed. The
    // UTF-8 bytes are handed over as Latin-1 characters, so that they go on
    // the wire as they are (UTF-8 is the one charset basic authentication
    // names). These serve the tunnel of an https address; a plain http request
    // carries its credentials itself (see send()).
    const auto wire = [](const QString &text) { return QString::fromLatin1(text.toUtf8()); };
    m_manager->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port, wire(proxy.user), wire(proxy.password)));
}

void HttpTransport::setSpill(const QByteArray &prefix, const QString &folder)
{
    m_spillPrefix = prefix;
    m_spillFolder = folder;
}

void HttpTransport::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    m_freeSpace = std::move(probe);
}

qint64 HttpTransport::freeSpace(const QString &folder) const
{
    if (m_freeSpace)
        return m_freeSpace(folder);
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

QList<QPair<QByteArray, QByteArray>> HttpTransport::fixedHeaders()
{
    return {{"Accept", "text/html, */*"}, {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
}

HttpTransport::Result HttpTransport::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    OnceBody once(body);
    return send(url, contentType, [&](const QNetworkRequest &request) { return m_manager->post(request, &once); });
}

HttpTransport::Result HttpTransport::post(const QUrl &url, QIODevice *body, const QByteArray &contentType)
{
    OnceBody once(body);
    return send(url, contentType, [&](const QNetworkRequest &request) { return m_manager->post(request, &once); });
}

HttpTransport::Result HttpTransport::get(const QUrl &url)
{
    return send(url, "text/html", [&](const QNetworkRequest &request) { return m_manager->get(request); });
}

HttpTransport::Result HttpTransport::send(const QUrl &url, const QByteArray &contentType,
                                          const std::function<QNetworkReply *(const QNetworkRequest &)> &start)
{
    Result result;
    if (m_busy) {
        result.error = QStringLiteral("another request is waiting for its reply");
        return result;
    }
    m_busy = true;
    const auto idle = qScopeGuard([this] {
        m_busy = false;
        m_lastFinished.start();
    });
    // A kept-alive connection that stood idle may have been closed by the
    // server meanwhile, and a request is never sent a second time by itself:
    // after a pause the request opens a connection of its own.
    if (m_lastFinished.isValid() && m_lastFinished.elapsed() > kIdleReuseMs)
        m_manager->clearConnectionCache();

    QNetworkRequest request(url);
    for (const auto &[name, value] : fixedHeaders())
        request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // A proxy's basic credentials go with the request itself: waiting for the
    // proxy's challenge would make Qt send the body a second time, which a
    // request here never is. They go in UTF-8, as typed.
    if (!m_proxy.host.isEmpty() && url.scheme() == u"http" && (!m_proxy.user.isEmpty() || !m_proxy.password.isEmpty()))
        request.setRawHeader("Proxy-Authorization",
                             "Basic " + QByteArray(m_proxy.user.toUtf8() + ':' + m_proxy.password.toUtf8()).toBase64());
    QNetworkReply *reply = start(request);
    const auto dispose = qScopeGuard([this, reply] {
        // The handlers below refer to this call's locals: none may run after it returns.
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    });

    bool sending = false;
    bool sent = false;
    bool receiving = false;
    connect(reply, &QNetworkReply::uploadProgress, this, [&](qint64 done, qint64 total) {
        if (sent || total <= 0)
            return;
        if (!sending) {
            sending = true;
            emit sendStarted(total);
        }
        emit sendProgress(done, total);
        if (done >= total) {
            sent = true;
            emit sendFinished();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 done, qint64 total) {
        if (!receiving) {
            receiving = true;
            emit receiveStarted(total > 0 ? total : 0);
        }
        emit receiveProgress(done, total);
    });

    // The body is taken as it arrives, so neither Qt's buffer nor ours grows
    // past the limit; a spilled body goes to its file block by block.
    reply->setReadBufferSize(1024 * 1024);
    Failure stopped = Failure::None;
    QString stopReason;
    bool decided = m_spillPrefix.isEmpty(); // whether the body is known to stay in memory or spill
    std::shared_ptr<QTemporaryFile> spill;
    qint64 budget = 0; // bytes the spill file may still take before the free space is asked again
    const auto stop = [&](Failure why, const QString &reason) {
        stopped = why;
        stopReason = reason;
        reply->abort();
    };
    const auto writeSpill = [&](const char *data, qint64 size) {
        if (size > budget) {
            budget = freeSpace(m_spillFolder) - kDiskReserve;
            if (size > budget) {
                stop(Failure::LocalWrite, QStringLiteral("Недостаточно места на диске (папка %1)")
                                              .arg(QDir::toNativeSeparators(m_spillFolder)));
                return;
            }
        }
        if (spill->write(data, size) != size) {
            stop(Failure::LocalWrite, QStringLiteral("Не удалось записать файл \"%1\": %2")
                                          .arg(QDir::toNativeSeparators(spill->fileName()), spill->errorString()));
            return;
        }
        budget -= size;
    };
    // A stated length past the limit fails before the body is taken: a body
    // that would be held in memory never grows to it. (A body that may go to
    // disk is judged once its first bytes have said where it goes.)
    bool lengthChecked = false;
    const auto checkLength = [&] {
        if (lengthChecked || stopped != Failure::None || !decided || spill)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        lengthChecked = true;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length <= m_memoryLimit)
            return;
        if (status.toInt() < 200 || status.toInt() > 299)
            stop(Failure::Status, QStringLiteral("HTTP %1").arg(status.toInt()));
        else
            stop(Failure::TooLarge, QStringLiteral("больше %1 байт").arg(m_memoryLimit));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkLength);
    const auto take = [&] {
        checkLength();
        if (stopped != Failure::None || !reply->isOpen())
            return;
        // Never more than one byte past the limit at a time, whatever Qt holds.
        const qint64 room = spill ? qint64(1024 * 1024) : qMax<qint64>(m_memoryLimit - result.body.size() + 1, 1);
        const QByteArray block = reply->read(qMin<qint64>(room, 4 * 1024 * 1024));
        if (block.isEmpty())
            return;
        if (spill) {
            writeSpill(block.constData(), block.size());
            return;
        }
        result.body += block;
        if (!decided && result.body.size() >= m_spillPrefix.size()) {
            decided = true;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 200 && status <= 299 && result.body.startsWith(m_spillPrefix)) {
                QDir().mkpath(m_spillFolder);
                spill = std::make_shared<QTemporaryFile>(m_spillFolder + QStringLiteral("/reply-XXXXXX.part"));
                if (!spill->open()) {
                    stop(Failure::LocalWrite, QStringLiteral("Не удалось создать файл в папке %1: %2")
                                                  .arg(QDir::toNativeSeparators(m_spillFolder), spill->errorString()));
                    return;
                }
                // A stated length that cannot fit fails before a byte is written.
                const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                budget = freeSpace(m_spillFolder) - kDiskReserve;
                if (length - m_spillPrefix.size() > budget) {
                    stop(Failure::LocalWrite, QStringLiteral("Недостаточно места на диске (папка %1)")
                                                  .arg(QDir::toNativeSeparators(m_spillFolder)));
                    return;
                }
                const QByteArray rest = result.body.mid(m_spillPrefix.size());
                result.body.truncate(m_spillPrefix.size());
                writeSpill(rest.constData(), rest.size());
                return;
            }
            checkLength(); // it stays in memory: its stated length must fit
            if (stopped != Failure::None) {
                result.body.clear();
                return;
            }
        }
        if (result.body.size() > m_memoryLimit) {
            result.body.clear();
            // An error page is no answer, however long; a 2xx body is a reply too large.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status > 299)
                stop(Failure::Status, QStringLiteral("HTTP %1").arg(status));
            else
                stop(Failure::TooLarge, QStringLiteral("больше %1 байт").arg(m_memoryLimit));
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        // What one read leaves is taken before the loop waits again.
        do
            take();
        while (stopped == Failure::None && reply->isOpen() && reply->bytesAvailable() > 0);
    });

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        // The application is quitting and ended every event loop.
        reply->abort();
    }
    while (stopped == Failure::None && reply->isOpen() && reply->bytesAvailable() > 0)
        take();
    if (sending && !sent)
        emit sendFinished();
    if (receiving)
        emit receiveFinished();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    result.headers = reply->rawHeaderPairs();
    if (stopped != Failure::None) {
        result.failure = stopped;
        result.error = stopReason;
        return result;
    }
    if (result.status != 0 && (result.status < 200 || result.status > 299)) {
        result.failure = Failure::Status;
        result.error = QStringLiteral("HTTP %1 %2").arg(result.status).arg(QString::fromLatin1(result.reason)).trimmed();
        return result;
    }
    if (reply->error() != QNetworkReply::NoError) {
        result.failure = Failure::Network;
        result.error = reply->errorString();
        return result;
    }
    if (spill) {
        if (!spill->flush()) {
            result.failure = Failure::LocalWrite;
            result.error = spill->errorString();
            return result;
        }
        spill->close();
        result.spilled = std::move(spill);
    }
    result.ok = true;
    return result;
}

} // namespace core::channel

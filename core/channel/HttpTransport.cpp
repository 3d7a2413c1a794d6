#include "core/channel/HttpTransport.h"

#include "core/channel/ChannelPolicy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QMutex>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <curl/curl.h>

#include <cstring>
#include <unordered_map>

namespace core::channel {

namespace {

// Bytes one read from the connection, or one write to it, takes at most.
constexpr long kReceiveBuffer = 256 * 1024;
constexpr long kSendBuffer = 1024 * 1024;

// What the user sees of the common network failures, in the client's usual words.
constexpr auto kCanceled = "Operation canceled";
constexpr auto kConnectionClosed = "Connection closed";

QMutex &trustLock()
{
    static QMutex lock;
    return lock;
}

QByteArray &extraTrust()
{
    static QByteArray pem;
    return pem;
}

void initialiseOnce()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

} // namespace

// The body of one attempt, readable once from its start: libcurl sends a
// request again by itself when a kept-alive connection closes before the reply
// comes, rewinding the body; the storefront may have carried out the first one
// already ("DO_INSTRUCTIONS" applied twice). A body that refuses to be rewound
// once sending began makes the request fail instead, and the channel asks the
// user whether to repeat.
struct HttpTransport::Upload
{
    const QByteArray *bytes = nullptr;
    QIODevice *device = nullptr;
    qint64 size = 0;
    qint64 position = 0;
    bool started = false;
    QString error; // why the device could not be read

    static size_t read(char *buffer, size_t size, size_t count, void *self)
    {
        auto *u = static_cast<Upload *>(self);
        const qint64 wanted = qint64(size * count);
        qint64 n = 0;
        if (u->device) {
            n = u->device->read(buffer, wanted);
            if (n < 0) {
                u->error = u->device->errorString();
                return CURL_READFUNC_ABORT;
            }
        } else {
            n = qMin<qint64>(wanted, u->size - u->position);
            if (n > 0)
                std::memcpy(buffer, u->bytes->constData() + u->position, size_t(n));
        }
        if (n > 0)
            u->started = true;
        u->position += n;
        return size_t(n);
    }

    static int seek(void *self, curl_off_t offset, int origin)
    {
        auto *u = static_cast<Upload *>(self);
        if (origin != SEEK_SET || (u->started && offset != u->position))
            return CURL_SEEKFUNC_CANTSEEK;
        if (u->device && !u->device->seek(offset))
            return CURL_SEEKFUNC_FAIL;
        u->position = offset;
        return CURL_SEEKFUNC_OK;
    }
};

// The libcurl handles of one client and what watches their sockets: the
// connections (kept alive between requests) belong to the multi handle.
struct HttpTransport::Curl
{
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    // One pair per socket libcurl asked to watch; kept, disabled, when it stops.
    std::unordered_map<curl_socket_t,
                       std::pair<std::unique_ptr<QSocketNotifier>, std::unique_ptr<QSocketNotifier>>>
        watched;
    QTimer timer;                      // libcurl's own next deadline
    std::function<void()> afterAction; // the request under way looks at what happened

    Curl()
    {
        initialiseOnce();
        multi = curl_multi_init();
        easy = curl_easy_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Curl::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Curl::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    ~Curl()
    {
        afterAction = nullptr;
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi); // closes the kept connections, telling onSocket
    }

    void act(curl_socket_t socket, int events)
    {
        int running = 0;
        curl_multi_socket_action(multi, socket, events, &running);
        if (afterAction)
            afterAction();
    }

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        auto *c = static_cast<Curl *>(self);
        auto &[read, write] = c->watched[socket];
        if (!read) {
            read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
            write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
            QObject::connect(read.get(), &QSocketNotifier::activated,
                             [c, socket] { c->act(socket, CURL_CSELECT_IN); });
            QObject::connect(write.get(), &QSocketNotifier::activated,
                             [c, socket] { c->act(socket, CURL_CSELECT_OUT); });
        }
        read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        return 0;
    }

    static int onTimer(CURLM *, long ms, void *self)
    {
        auto *c = static_cast<Curl *>(self);
        if (ms < 0)
            c->timer.stop();
        else
            c->timer.start(int(ms)); // never acted on from inside libcurl
        return 0;
    }
};

// One request under way: takes the reply's head and body as they arrive, keeps
// the body within its limit or spills it, and turns libcurl's progress into
// the transport's signals.
class HttpTransport::Exchange
{
public:
    Exchange(HttpTransport &http, Upload *upload)
        : m_http(http), m_upload(upload), m_decided(http.m_spillPrefix.isEmpty())
    {
    }

    HttpTransport::Result result;
    HttpTransport::Failure stopped = HttpTransport::Failure::None;
    QString stopReason;
    bool done = false;
    CURLcode code = CURLE_OK;
    bool moved = false; // bytes went either way since the last look
    qint64 contentLength = -1;
    std::shared_ptr<QTemporaryFile> spill;
    bool sending = false;
    bool sent = false;
    bool receiving = false;

    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *x = static_cast<Exchange *>(self);
        const size_t length = size * count;
        x->moved = true;
        const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new head (after an interim "100 Continue" too).
            const QList<QByteArray> words = line.split(' ');
            x->result.status = words.value(1).toInt();
            const qsizetype reason = line.indexOf(' ', line.indexOf(' ') + 1);
            x->result.reason = reason < 0 ? QByteArray() : line.mid(reason + 1);
            x->result.headers.clear();
            x->contentLength = -1;
            x->m_headDone = false;
        } else if (line.isEmpty()) {
            if (x->result.status >= 200) {
                x->m_headDone = true;
                x->checkLength();
                if (x->stopped != HttpTransport::Failure::None)
                    return 0;
            }
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 n = value.toLongLong(&ok);
                x->contentLength = ok ? n : -1;
            }
            x->result.headers.append({name, value});
        }
        return length;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *x = static_cast<Exchange *>(self);
        const size_t length = size * count;
        x->moved = true;
        x->take(data, qint64(length));
        return x->stopped == HttpTransport::Failure::None ? length : 0;
    }

    static int onProgress(void *self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sentBytes)
    {
        auto *x = static_cast<Exchange *>(self);
        x->m_received = received;
        x->m_sent = sentBytes;
        return 0;
    }

    // The progress signals for what moved since the last call, in the order
    // the bytes went.
    void report()
    {
        if (m_upload && !sent && m_upload->size > 0 && (!sending || m_sent != m_sentShown)) {
            m_sentShown = m_sent;
            if (!sending) {
                sending = true;
                emit m_http.sendStarted(m_upload->size);
            }
            emit m_http.sendProgress(m_sent, m_upload->size);
            if (m_sent >= m_upload->size) {
                sent = true;
                emit m_http.sendFinished();
            }
        }
        if (m_headDone && (!receiving || m_received != m_receivedShown)) {
            m_receivedShown = m_received;
            if (!receiving) {
                receiving = true;
                emit m_http.receiveStarted(contentLength > 0 ? contentLength : 0);
            }
            emit m_http.receiveProgress(m_received, contentLength);
        }
    }

private:
    void stop(HttpTransport::Failure why, const QString &reason)
    {
        stopped = why;
        stopReason = reason;
    }

    bool success() const { return result.status >= 200 && result.status <= 299; }

    // A stated length past the limit fails before the body is taken: a body
    // that would be held in memory never grows to it. (A body that may go to
    // disk is judged once its first bytes have said where it goes.)
    void checkLength()
    {
        if (m_lengthChecked || stopped != HttpTransport::Failure::None || !m_decided || spill || !m_headDone)
            return;
        m_lengthChecked = true;
        if (contentLength <= m_http.m_memoryLimit) {
            if (contentLength > 0)
                result.body.reserve(contentLength);
            return;
        }
        if (!success())
            stop(HttpTransport::Failure::Status, QStringLiteral("HTTP %1").arg(result.status));
        else
            stop(HttpTransport::Failure::TooLarge,
                 QStringLiteral("больше %1 байт").arg(m_http.m_memoryLimit));
    }

    void writeSpill(const char *data, qint64 size)
    {
        if (size > m_budget) {
            m_budget = m_http.freeSpace(m_http.m_spillFolder) - HttpTransport::kDiskReserve;
            if (size > m_budget) {
                stop(HttpTransport::Failure::LocalWrite,
                     QStringLiteral("Недостаточно места на диске (папка %1)")
                         .arg(QDir::toNativeSeparators(m_http.m_spillFolder)));
                return;
            }
        }
        if (spill->write(data, size) != size) {
            stop(HttpTransport::Failure::LocalWrite,
                 QStringLiteral("Не удалось записать файл \"%1\": %2")
                     .arg(QDir::toNativeSeparators(spill->fileName()), spill->errorString()));
            return;
        }
        m_budget -= size;
    }

    // Whether a body that begins with the spill prefix goes to a file: opens it.
    void startSpill()
    {
        const QString &folder = m_http.m_spillFolder;
        QDir().mkpath(folder);
        spill = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/reply-XXXXXX.part"));
        if (!spill->open()) {
            stop(HttpTransport::Failure::LocalWrite,
                 QStringLiteral("Не удалось создать файл в папке %1: %2")
                     .arg(QDir::toNativeSeparators(folder), spill->errorString()));
            return;
        }
        // A stated length that cannot fit fails before a byte is written.
        m_budget = m_http.freeSpace(folder) - HttpTransport::kDiskReserve;
        if (contentLength - m_http.m_spillPrefix.size() > m_budget)
            stop(HttpTransport::Failure::LocalWrite, QStringLiteral("Недостаточно места на диске (папка %1)")
                                                         .arg(QDir::toNativeSeparators(folder)));
    }

    // A block of the body as it arrives, so that no buffer grows past the
    // limit; a spilled body goes to its file block by block.
    void take(const char *data, qint64 size)
    {
        if (stopped != HttpTransport::Failure::None)
            return;
        if (!m_decided) {
            const QByteArray &prefix = m_http.m_spillPrefix;
            const qint64 head = qMin<qint64>(size, prefix.size() - result.body.size());
            result.body.append(data, head);
            data += head;
            size -= head;
            if (result.body.size() < prefix.size())
                return;
            m_decided = true;
            if (success() && result.body == prefix) {
                startSpill();
                if (stopped != HttpTransport::Failure::None)
                    return;
            } else {
                checkLength(); // it stays in memory: its stated length must fit
                if (stopped != HttpTransport::Failure::None) {
                    result.body.clear();
                    return;
                }
            }
        }
        if (spill) {
            writeSpill(data, size);
            return;
        }
        const qint64 needed = result.body.size() + size;
        if (needed > m_http.m_memoryLimit) {
            result.body.clear();
            // An error page is no answer, however long; a 2xx body is a reply too large.
            if (!success())
                stop(HttpTransport::Failure::Status, QStringLiteral("HTTP %1").arg(result.status));
            else
                stop(HttpTransport::Failure::TooLarge,
                     QStringLiteral("больше %1 байт").arg(m_http.m_memoryLimit));
            return;
        }
        // Grown by hand, toward the limit: left to itself the buffer doubles,
        // and a body near the limit would take twice the limit's memory.
        if (needed > result.body.capacity()) {
            const qint64 doubled = qMax<qint64>(result.body.capacity() * 2, 64 * 1024);
            result.body.reserve(qsizetype(qMin(qMax(doubled, needed), m_http.m_memoryLimit)));
        }
        result.body.append(data, size);
    }

    HttpTransport &m_http;
    Upload *m_upload;
    bool m_decided; // whether the body is known to stay in memory or spill
    bool m_headDone = false;
    bool m_lengthChecked = false;
    qint64 m_budget = 0; // bytes the spill file may still take before the free space is asked again
    qint64 m_received = 0;
    qint64 m_receivedShown = -1;
    qint64 m_sent = 0;
    qint64 m_sentShown = -1;
};

HttpTransport::HttpTransport(QObject *parent)
    : QObject(parent), m_curl(std::make_unique<Curl>()), m_memoryLimit(kMaxReplyBytes)
{
}

HttpTransport::~HttpTransport() = default;

void HttpTransport::setProxy(const ProxySettings &proxy)
{
    // A login typed into the address goes with the request as the proxy's
    // credentials, never into a failure's text.
    m_proxy = credentialsApart(proxy);
}

void HttpTransport::cancel()
{
    if (m_cancel)
        m_cancel();
}

void HttpTransport::setExtraTrustedCertificates(const QByteArray &pem)
{
    QMutexLocker locked(&trustLock());
    extraTrust() = pem;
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

HttpTransport::Result HttpTransport::post(const QUrl &url, const QByteArray &body,
                                          const QByteArray &contentType)
{
    Upload upload;
    upload.bytes = &body;
    upload.size = body.size();
    return send(url, contentType, &upload);
}

HttpTransport::Result HttpTransport::post(const QUrl &url, QIODevice *body, const QByteArray &contentType)
{
    Upload upload;
    upload.device = body;
    upload.size = body->size();
    upload.position = body->pos();
    return send(url, contentType, &upload);
}

HttpTransport::Result HttpTransport::get(const QUrl &url)
{
    return send(url, "text/html", nullptr);
}

namespace {

// The words for a transfer libcurl gave up, as the request log shows them.
QString networkError(CURLcode code, const char *detail, const QUrl &url, const ProxySettings &proxy)
{
    const QString text = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Host %1 not found").arg(url.host());
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Host %1 not found").arg(proxy.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Connection refused");
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_SEND_FAIL_REWIND:
        return QString::fromLatin1(kConnectionClosed);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("SSL handshake failed: ") + text;
    default:
        return text;
    }
}

} // namespace

HttpTransport::Result HttpTransport::send(const QUrl &url, const QByteArray &contentType, Upload *upload)
{
    if (m_busy) {
        Result refused;
        refused.error = QStringLiteral("another request is waiting for its reply");
        return refused;
    }
    m_busy = true;
    const auto idle = qScopeGuard([this] {
        m_busy = false;
        m_lastFinished.start();
    });

    CURL *easy = m_curl->easy;
    curl_easy_reset(easy);
    char detail[CURL_ERROR_SIZE] = {};
    Exchange exchange(*this, upload);
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kSendBuffer);
    // A kept-alive connection that stood idle may have been closed by the
    // server meanwhile, and a request is never sent a second time by itself:
    // after a pause the request opens a connection of its own.
    if (m_lastFinished.isValid() && m_lastFinished.elapsed() > kIdleReuseMs)
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);

    curl_slist *headers = nullptr;
    const auto freeHeaders = qScopeGuard([&headers] { curl_slist_free_all(headers); });
    QList<QByteArray> lines;
    for (const auto &[name, value] : fixedHeaders())
        lines.append(name + ": " + value);
    lines.append("Content-Type: " + contentType);
    lines.append("Expect:"); // the body follows the head at once
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    // The connection is direct unless a proxy is set (the environment's are
    // not used). A proxy's basic credentials go with the request itself, in
    // UTF-8 as typed: waiting for its challenge would send the body a second time.
    const QByteArray proxyHost = m_proxy.host.toUtf8();
    const QByteArray proxyUser = m_proxy.user.toUtf8();
    const QByteArray proxyPassword = m_proxy.password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyHost.constData());
    if (!m_proxy.host.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(m_proxy.port));
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!m_proxy.user.isEmpty() || !m_proxy.password.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }

    QByteArray trusted;
    {
        QMutexLocker locked(&trustLock());
        trusted = extraTrust();
    }
    if (!trusted.isEmpty()) {
        curl_blob blob{trusted.data(), size_t(trusted.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
    if (upload) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(upload->size));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Upload::read);
        curl_easy_setopt(easy, CURLOPT_READDATA, upload);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Upload::seek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, upload);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    // Bytes that only trickle end the request too (see setReadTimeout); curl
    // counts in whole seconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowestSpeed);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(qMax<qint64>(1, (m_timeout.count() + 999) / 1000)));

    // The wait: the loop ends when the transfer does, when no byte moved for
    // the read time-out, when the user cancels, or when the application quits
    // (every loop ends).
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    const auto finish = [&](CURLcode code) {
        if (exchange.done)
            return;
        exchange.done = true;
        exchange.code = code;
        loop.quit();
    };
    connect(&silence, &QTimer::timeout, &loop, [&] { finish(CURLE_OPERATION_TIMEDOUT); });
    bool canceled = false;
    m_cancel = [&] {
        canceled = !exchange.done;
        finish(CURLE_ABORTED_BY_CALLBACK);
    };
    m_curl->afterAction = [&] {
        while (CURLMsg *message = [&] {
            int left = 0;
            return curl_multi_info_read(m_curl->multi, &left);
        }()) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                finish(message->data.result);
        }
        if (exchange.moved) {
            exchange.moved = false;
            silence.start();
        }
        exchange.report();
    };
    const auto detach = qScopeGuard([&] {
        m_cancel = nullptr;
        m_curl->afterAction = nullptr;
        curl_multi_remove_handle(m_curl->multi, easy);
    });
    silence.setInterval(static_cast<int>(m_timeout.count()));
    silence.start();
    curl_multi_add_handle(m_curl->multi, easy);
    if (!exchange.done)
        loop.exec();

    Result result = std::move(exchange.result);
    if (exchange.sending && !exchange.sent)
        emit sendFinished();
    if (exchange.receiving)
        emit receiveFinished();
    if (canceled) {
        result.failure = Failure::Canceled;
        result.error = QString::fromLatin1(kCanceled);
        return result;
    }
    if (exchange.stopped != Failure::None) {
        result.failure = exchange.stopped;
        result.error = exchange.stopReason;
        return result;
    }
    if (result.status != 0 && (result.status < 200 || result.status > 299)) {
        result.failure = Failure::Status;
        result.error =
            QStringLiteral("HTTP %1 %2").arg(result.status).arg(QString::fromLatin1(result.reason)).trimmed();
        return result;
    }
    if (exchange.done && exchange.code != CURLE_OK) {
        // An https request through a proxy asks it for a tunnel first; the
        // proxy's refusal there (a 407 above all) is a status like any other,
        // not a lost connection.
        long tunnel = 0;
        if (curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &tunnel) == CURLE_OK && tunnel >= 300) {
            result.failure = Failure::Status;
            result.status = int(tunnel);
            result.error = QStringLiteral("HTTP %1 (CONNECT)").arg(tunnel);
            return result;
        }
    }
    if (!exchange.done || exchange.code != CURLE_OK) {
        result.failure = Failure::Network;
        if (!exchange.done || exchange.code == CURLE_OPERATION_TIMEDOUT)
            result.error = QString::fromLatin1(kCanceled);
        else if (exchange.code == CURLE_ABORTED_BY_CALLBACK && upload && !upload->error.isEmpty())
            result.error = upload->error;
        else
            result.error = networkError(exchange.code, detail, url, m_proxy);
        return result;
    }
    if (exchange.spill) {
        if (!exchange.spill->flush()) {
            result.failure = Failure::LocalWrite;
            result.error = exchange.spill->errorString();
            return result;
        }
        exchange.spill->close();
        result.spilled = std::move(exchange.spill);
    }
    result.ok = true;
    return result;
}

} // namespace core::channel

#pragma once

#include "core/channel/ConnectionSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QIODevice;
class QTemporaryFile;

namespace core::channel {

// The HTTP client of the request channel (libcurl): one POST at a time, waited
// for in a local event loop on the calling (user-interface) thread, so the
// windows keep painting and taking input while the reply is awaited. The
// transfer runs on that same thread, driven by the loop's socket notifiers.
//
// The request carries "Accept: text/html, */*" and the programs' user agent;
// cookies are neither sent nor kept; redirects are not followed (a 3xx is a
// failure, as any status outside 2xx). The connection is direct unless a
// proxy host is set; proxy credentials are given for basic authentication, in
// UTF-8, with the request itself (not after the proxy's challenge).
// TLS certificates are checked against the system's certificates: a
// certificate that does not verify fails the request, it is never accepted
// silently.
//
// Every request goes out once per call: when the connection closes before the
// reply, the call fails (the client would otherwise send the body again by
// itself on a fresh connection).
//
// The body is taken from the connection as it arrives and held up to a limit
// (kMaxReplyBytes unless set): a longer body, a stated length past it, or one
// that never ends, fails the request there instead of exhausting memory; the
// buffer grows toward the limit and never past it. A body that begins with the
// spill prefix goes to a temporary file instead, from the byte after the
// prefix on, as long as the disk has room for it.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    // Why a request failed.
    enum class Failure {
        None,
        Network,    // no connection, a time-out, TLS, an aborted transfer
        Status,     // a status outside 2xx
        TooLarge,   // the body passed the memory limit
        LocalWrite, // the spilled body could not be written (disk full)
        Canceled,   // the user ended the wait (cancel())
    };

    struct Result
    {
        bool ok = false; // a 2xx reply was read completely
        Failure failure = Failure::None;
        QString error;  // why not, in words for the request log
        // The HTTP status, 0 when none came; where a proxy refused the tunnel
        // of an https request, its status to that.
        int status = 0;
        QByteArray reason;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body; // the whole body, or only the spill prefix when spilled
        // The rest of a spilled body, closed; removed when the last copy goes.
        std::shared_ptr<QTemporaryFile> spilled;
    };

    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    void setProxy(const ProxySettings &proxy);
    const ProxySettings &proxy() const { return m_proxy; }

    // A request fails when no byte moves for this long (five minutes by
    // default), and also when the bytes only trickle: slower than
    // kLowestSpeed bytes a second for as long. A server that sends a byte now
    // and then would otherwise hold the request, and the program, for as long
    // as it liked.
    void setReadTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds readTimeout() const { return m_timeout; }
    static constexpr long kLowestSpeed = 256;

    bool isBusy() const { return m_busy; }

    // Ends the request under way at once (the user's cancel): it fails as
    // Failure::Canceled. Nothing happens when none waits.
    void cancel();

    // The most body bytes held in memory.
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    qint64 memoryLimit() const { return m_memoryLimit; }

    // A 2xx body that begins with `prefix` is written to a temporary file in
    // `folder` (created when missing) after the prefix. An empty prefix spills nothing.
    void setSpill(const QByteArray &prefix, const QString &folder);
    // The free bytes of a folder's disk (QStorageInfo by default); tests give
    // a small one. Spilling leaves kDiskReserve of them free.
    using FreeSpaceProbe = std::function<qint64(const QString &folder)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe);
    qint64 freeSpace(const QString &folder) const;
    static constexpr qint64 kDiskReserve = 32 * 1024 * 1024;

    // Sends the body and waits for the whole reply. A call made while another
    // one waits (from an event handled during the wait) fails at once.
    Result post(const QUrl &url, const QByteArray &body, const QByteArray &contentType);
    // The same with the body read from an open random-access device while it
    // is sent (a large upload need not be held in memory); the device must
    // stay alive until the call returns.
    Result post(const QUrl &url, QIODevice *body, const QByteArray &contentType);

    // Fetches a document (a GET with the same headers, content type
    // "text/html"); the same rules for status, limits and waiting.
    Result get(const QUrl &url);

    // The headers this client sets, as they go on the wire.
    static QList<QPair<QByteArray, QByteArray>> fixedHeaders();

    // Certificates (PEM) trusted besides the system's by every client of the
    // process from its next connection on, as a test trusts its own server;
    // empty for none.
    static void setExtraTrustedCertificates(const QByteArray &pem);

signals:
    void sendStarted(qint64 total);
    void sendProgress(qint64 done, qint64 total);
    void sendFinished();
    void receiveStarted(qint64 total);
    void receiveProgress(qint64 done, qint64 total);
    void receiveFinished();

private:
    struct Curl;
    class Exchange;
    struct Upload;
    Result send(const QUrl &url, const QByteArray &contentType, Upload *upload);

    // A pooled connection idle this long is not used again (see send()).
    static constexpr qint64 kIdleReuseMs = 1000;

    std::unique_ptr<Curl> m_curl;
    QElapsedTimer m_lastFinished;
    ProxySettings m_proxy;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(5)};
    bool m_busy = false;
    std::function<void()> m_cancel; // ends the wait under way
    qint64 m_memoryLimit;
    QByteArray m_spillPrefix;
    QString m_spillFolder;
    FreeSpaceProbe m_freeSpace;
};

} // namespace core::channel

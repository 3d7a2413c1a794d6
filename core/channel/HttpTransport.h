#pragma once

#include "core/channel/ConnectionSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace core::channel {

// The HTTP client of the request channel: one POST at a time, waited for in a
// local event loop on the calling (user-interface) thread, so the windows keep
// painting and taking input while the reply is awaited.
//
// The request carries "Accept: text/html, */*" and the programs' user agent;
// cookies are neither sent nor kept; redirects are not followed (a 3xx is a
// failure, as any status outside 2xx). The connection is direct unless a
// proxy host is set; proxy credentials are given for basic authentication.
// TLS certificates are checked as Qt checks them by default: a certificate
// that does not verify fails the request, it is never accepted silently.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;       // a 2xx reply was read completely
        QString error;         // why not, for diagnostics
        int status = 0;        // the HTTP status, 0 when none came
        QByteArray reason;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    void setProxy(const ProxySettings &proxy);
    const ProxySettings &proxy() const { return m_proxy; }

    // A request fails when no byte moves for this long (five minutes by default).
    void setReadTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds readTimeout() const { return m_timeout; }

    bool isBusy() const { return m_busy; }

    // Sends the body and waits for the whole reply. A call made while another
    // one waits (from an event handled during the wait) fails at once.
    Result post(const QUrl &url, const QByteArray &body, const QByteArray &contentType);
    // The same with the body read from an open random-access device while it
    // is sent (a large upload need not be held in memory); the device must
    // stay alive until the call returns.
    Result post(const QUrl &url, QIODevice *body, const QByteArray &contentType);

    // The headers this client sets, as they go on the wire.
    static QList<QPair<QByteArray, QByteArray>> fixedHeaders();

signals:
    void sendStarted(qint64 total);
    void sendProgress(qint64 done, qint64 total);
    void sendFinished();
    void receiveStarted(qint64 total);
    void receiveProgress(qint64 done, qint64 total);
    void receiveFinished();

private:
    Result send(const QUrl &url, const QByteArray &contentType,
                const std::function<QNetworkReply *(const QNetworkRequest &)> &start);

    QNetworkAccessManager *m_manager;
    ProxySettings m_proxy;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(5)};
    bool m_busy = false;
};

} // namespace core::channel

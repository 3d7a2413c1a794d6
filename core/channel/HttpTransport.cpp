#include "core/channel/HttpTransport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

namespace core::channel {

HttpTransport::HttpTransport(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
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
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port, proxy.user, proxy.password));
}

QList<QPair<QByteArray, QByteArray>> HttpTransport::fixedHeaders()
{
    return {{"Accept", "text/html, */*"}, {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
}

HttpTransport::Result HttpTransport::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    return send(url, contentType, [&](const QNetworkRequest &request) { return m_manager->post(request, body); });
}

HttpTransport::Result HttpTransport::post(const QUrl &url, QIODevice *body, const QByteArray &contentType)
{
    return send(url, contentType, [&](const QNetworkRequest &request) { return m_manager->post(request, body); });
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
    const auto idle = qScopeGuard([this] { m_busy = false; });

    QNetworkRequest request(url);
    for (const auto &[name, value] : fixedHeaders())
        request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));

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

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished()) {
        // The application is quitting and ended every event loop.
        reply->abort();
    }
    if (sending && !sent)
        emit sendFinished();
    if (receiving)
        emit receiveFinished();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    result.headers = reply->rawHeaderPairs();
    result.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
        return result;
    }
    if (result.status < 200 || result.status > 299) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace core::channel

#include "Documents.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>

namespace standin {

void Documents::installControl(httplib::Server &server)
{
    server.Post("/control/documents", [this](const httplib::Request &req, httplib::Response &res) {
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        std::lock_guard guard(m_lock);
        for (const QJsonValue &value : doc.array()) {
            const QJsonObject o = value.toObject();
            Document document;
            document.body = QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1()).toStdString();
            document.status = o.value(QStringLiteral("status")).toInt(200);
            document.contentType = o.value(QStringLiteral("content_type")).toString(QStringLiteral("text/xml")).toStdString();
            m_documents[o.value(QStringLiteral("path")).toString().toStdString()] = document;
        }
        res.set_content("OK", "text/plain");
    });
    server.Get("/control/document_requests", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard guard(m_lock);
        res.set_content(QJsonDocument(m_records).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    });
}

void Documents::installServing(httplib::Server &server, ProxyCheck proxyAllowed)
{
    m_proxyAllowed = std::move(proxyAllowed);
    server.Get(R"((?:https?://[^/]+)?(/.*))",
               [this](const httplib::Request &req, httplib::Response &res) { serve(req, res); });
}

void Documents::reset()
{
    std::lock_guard guard(m_lock);
    m_documents.clear();
    m_records = QJsonArray();
}

void Documents::serve(const httplib::Request &req, httplib::Response &res)
{
    const bool viaProxy = req.target.rfind("http", 0) == 0;
    {
        QJsonObject record;
        record[QStringLiteral("method")] = QString::fromStdString(req.method);
        record[QStringLiteral("target")] = QString::fromStdString(req.target);
        record[QStringLiteral("via_proxy")] = viaProxy;
        QJsonObject headers;
        for (const auto &[key, value] : req.headers) {
            std::string name = key;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            headers[QString::fromStdString(name)] = QString::fromStdString(value);
        }
        record[QStringLiteral("headers")] = headers;
        std::lock_guard guard(m_lock);
        m_records.append(record);
    }
    if (viaProxy && m_proxyAllowed && !m_proxyAllowed(req, res))
        return;
    std::lock_guard guard(m_lock);
    const auto found = m_documents.find(req.matches[1]);
    if (found == m_documents.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    res.status = found->second.status;
    res.set_content(found->second.body, found->second.contentType);
}

} // namespace standin

/*
 * Serves scripted documents over HTTP and records every request that reaches it. Tests post
 * documents keyed by path to a control endpoint and read back the recorded requests. serve answers
 * any GET, whether its target is a plain path or an absolute URL sent as to a proxy. A request is
 * answered, in turn, by the proxy check, a scripted document, the store's pages, the built-in
 * goods pages, or a 404. m_lock guards the documents and records, which the control handlers and
 * the serving handler both touch.
 */
#include "Documents.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>

namespace standin {

void Documents::installControl(httplib::Server &server)
{
    // The body is a JSON array of items. Each item's body is base64, its status defaults to 200
    // and its content type to text/xml. A later item with the same path replaces the earlier one,
    // and a body that is not an array adds nothing but still gets OK.
    server.Post("/control/documents", [this](const httplib::Request &req, httplib::Response &res) {
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        std::lock_guard guard(m_lock);
        for (const QJsonValue &value : doc.array()) {
            const QJsonObject o = value.toObject();
            Document document;
            document.body =
                QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1()).toStdString();
            document.status = o.value(QStringLiteral("status")).toInt(200);
            document.contentType =
                o.value(QStringLiteral("content_type")).toString(QStringLiteral("text/xml")).toStdString();
            m_documents[o.value(QStringLiteral("path")).toString().toStdString()] = document;
        }
        res.set_content("OK", "text/plain");
    });
    server.Get("/control/document_requests", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard guard(m_lock);
        res.set_content(QJsonDocument(m_records).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json");
    });
}

void Documents::installServing(httplib::Server &server, ProxyCheck proxyAllowed, StorePages storePages)
{
    m_proxyAllowed = std::move(proxyAllowed);
    m_storePages = std::move(storePages);
    // The optional scheme and host let an absolute proxy target and a plain path capture the same
    // path in group 1, which is the key for documents.
    server.Get(R"((?:https?://[^/]+)?(/.*))",
               [this](const httplib::Request &req, httplib::Response &res) { serve(req, res); });
}

// Clears the scripted documents and the records; the installed callbacks stay.
void Documents::reset()
{
    std::lock_guard guard(m_lock);
    m_documents.clear();
    m_records = QJsonArray();
}

// The storefront's goods page and description page, as the order desk's
// preview shows them, unless a test scripted its own: a small page naming the
// goods, with a link and a form that lead elsewhere on the site.
bool Documents::servesGoodsPage(const httplib::Request &req, httplib::Response &res)
{
    const std::string path = req.matches[1];
    if (path != "/goods.php" && path != "/descr.php")
        return false;
    // An empty or non-digit id becomes 0, so only digits reach the page; id=12a shows page 0.
    std::string id = req.get_param_value("id");
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
        id = "0";
    const std::string what = path == "/goods.php" ? "Goods page" : "Description";
    res.set_content(
        "<html><head><title>" + what + " " + id + "</title></head><body><h1>" + what + " " + id +
            "</h1><p><a id=\"next\" href=\"/goods.php?id=999999\">Next</a></p>"
            "<form action=\"/basket.php\" method=\"post\"><input type=\"submit\" id=\"buy\"></form>"
            "</body></html>",
        "text/html; charset=utf-8");
    return true;
}

void Documents::serve(const httplib::Request &req, httplib::Response &res)
{
    // A target beginning with http is in absolute form, which only a client using this server as a
    // proxy sends.
    const bool viaProxy = req.target.rfind("http", 0) == 0;
    {
        // The request is recorded before any check, so refused and 404 requests show up too.
        // Header names are lower-cased, and for a repeated header the last value stays in the
        // object.
        QJsonObject record;
        record[QStringLiteral("method")] = QString::fromStdString(req.method);
        record[QStringLiteral("target")] = QString::fromStdString(req.target);
        record[QStringLiteral("via_proxy")] = viaProxy;
        QJsonObject headers;
        for (const auto &[key, value] : req.headers) {
            std::string name = key;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            headers[QString::fromStdString(name)] = QString::fromStdString(value);
        }
        record[QStringLiteral("headers")] = headers;
        std::lock_guard guard(m_lock);
        m_records.append(record);
    }
    // When the proxy check refuses, it has already written its own reply.
    if (viaProxy && m_proxyAllowed && !m_proxyAllowed(req, res))
        return;
    {
        std::lock_guard guard(m_lock);
        const auto found = m_documents.find(req.matches[1]);
        if (found != m_documents.end()) {
            res.status = found->second.status;
            res.set_content(found->second.body, found->second.contentType);
            return;
        }
    }
    // Outside this lock: the store's pages take the server's, which is held
    // while it resets these documents.
    if (m_storePages && m_storePages(req, res))
        return;
    if (servesGoodsPage(req, res))
        return;
    res.status = 404;
    res.set_content("not found", "text/plain");
}

} // namespace standin

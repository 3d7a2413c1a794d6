#pragma once

#include <httplib.h>

#include <QJsonArray>

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace standin {

// Plain documents served at GET paths (the update-information document and
// the like), scripted by the test: POST /control/documents with a JSON array
// of {path, body (base64), status, content_type}; GET /control/document_requests
// lists the GET requests that arrived (target, via_proxy, headers). Absolute
// targets are requests through the proxy and are checked as such.
class Documents
{
public:
    using ProxyCheck = std::function<bool(const httplib::Request &, httplib::Response &)>;
    // The store's own pages: true when it answered the request.
    using StorePages = std::function<bool(const httplib::Request &, httplib::Response &)>;

    // The control paths: installed before the general control handler.
    void installControl(httplib::Server &server);
    // The serving of documents: installed after every other GET handler. A
    // path no test scripted is the store's pages' to answer first.
    void installServing(httplib::Server &server, ProxyCheck proxyAllowed, StorePages storePages);
    void reset();

private:
    void serve(const httplib::Request &req, httplib::Response &res);
    static bool servesGoodsPage(const httplib::Request &req, httplib::Response &res);

    struct Document
    {
        std::string body;
        std::string contentType;
        int status = 200;
    };
    ProxyCheck m_proxyAllowed;
    StorePages m_storePages;
    std::mutex m_lock;
    std::map<std::string, Document> m_documents;
    QJsonArray m_records;
};

} // namespace standin

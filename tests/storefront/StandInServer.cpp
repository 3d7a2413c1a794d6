#include "StandInServer.h"

#include "DemoStore.h"
#include "SelfSigned.h"
#include "StoreControl.h"
#include "StoreModel.h"
#include "StorePages.h"
#include "ZipMemory.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringEncoder>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace standin {

struct StandInServer::Tls
{
    SelfSigned identity;
};

namespace {

// Header under which the pre-routing step parks a multipart Content-Type, so
// that httplib hands the raw body over instead of parsing it itself.
const char *const kParkedContentType = "X-Standin-Content-Type";
// And a Content-Encoding, so that httplib never inflates a body: a few
// hundred kilobytes of gzip inflate to gigabytes before any handler, or any
// password check, sees a byte of them.
const char *const kParkedContentEncoding = "X-Standin-Content-Encoding";

QString b64(const std::string &bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64());
}

std::string fromB64(const QJsonValue &value)
{
    const QByteArray bytes = QByteArray::fromBase64(value.toString().toLatin1());
    return bytes.toStdString();
}

std::string toWin1251(const std::string &utf8)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QString::fromStdString(utf8));
    return bytes.toStdString();
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void park(httplib::Request &req, const char *header, const char *parked)
{
    const std::string value = req.get_header_value(header);
    req.headers.erase(header);
    req.headers.emplace(parked, value);
}

// A request's body as the stand-in takes it, or why it is not taken (the
// text of the "PHP_ERROR" that answers it).
struct RequestBody
{
    std::string bytes;
    std::size_t received = 0;
    std::string refusal;
};

std::string tooLargeText()
{
    return "Request too large: its body comes to more than " +
           std::to_string(kMaxRequestBytes / (1024 * 1024)) +
           " MB, the most one request carries; nothing of it was kept";
}

std::string busyText()
{
    return "Request not taken: beside the bodies of the requests being served its body would bring what the "
           "storefront holds past " +
           std::to_string(kMaxHeldBytes / (1024 * 1024)) +
           " MB, the most it holds at once; nothing of it was kept, send it again once they are answered";
}

bool lengthStated(const httplib::Request &req)
{
    return req.has_header("Content-Length") && !req.has_header("Transfer-Encoding");
}

// The part of the shared allowance one request's body holds, given back when
// the request is done with it.
class HeldBytes
{
public:
    explicit HeldBytes(BodyAllowance &allowance) : m_allowance(allowance) {}
    ~HeldBytes() { giveBack(); }
    HeldBytes(const HeldBytes &) = delete;
    HeldBytes &operator=(const HeldBytes &) = delete;

    bool take(std::size_t bytes)
    {
        if (!m_allowance.take(bytes))
            return false;
        m_bytes += bytes;
        return true;
    }
    void giveBack()
    {
        m_allowance.giveBack(m_bytes);
        m_bytes = 0;
    }
    std::size_t bytes() const { return m_bytes; }

private:
    BodyAllowance &m_allowance;
    std::size_t m_bytes = 0;
};

// Why a body is refused before a byte of it is read, or nothing: it is
// encoded, or its stated length passes the bound of one request or what the
// requests being served leave of the bound of all. A stated length that fits
// is taken from the allowance here.
std::string refusedUnread(const httplib::Request &req, HeldBytes &held)
{
    const std::string encoding = lower(req.get_header_value(kParkedContentEncoding));
    if (!encoding.empty() && encoding != "identity")
        return "Request not taken: its body is encoded, and the storefront takes a body only as the "
               "programs send it, plain; nothing of it was unpacked";
    if (!lengthStated(req))
        return {};
    const auto stated = req.get_header_value<std::uint64_t>("Content-Length");
    if (stated > kMaxRequestBytes)
        return tooLargeText();
    if (!held.take(static_cast<std::size_t>(stated)))
        return busyText();
    return {};
}

// The body, read to its end whatever becomes of it: the client sends it whole
// before it reads an answer, and bytes left on the connection would be taken
// for the next request. A stated length was taken from the allowance before,
// and the body takes that much memory at once. A body without a stated length
// (chunked) takes the allowance as its bytes come, and has the bound set aside
// as address space, so that it never moves while it grows (a string that
// doubles holds twice its bytes at each move); its pages are taken as its
// bytes come. It is dropped, and its allowance given back, once it passes the
// bound of one request or what the others leave.
RequestBody takeBody(const httplib::Request &req, const httplib::ContentReader &content, HeldBytes &held)
{
    RequestBody body;
    const bool stated = lengthStated(req);
    body.bytes.reserve(stated ? held.bytes() : kMaxRequestBytes);
    content([&](const char *data, std::size_t length) {
        body.received += length;
        if (body.refusal.empty()) {
            if (body.bytes.size() + length > kMaxRequestBytes)
                body.refusal = tooLargeText();
            else if (!stated && !held.take(length))
                body.refusal = busyText();
            if (!body.refusal.empty()) {
                std::string().swap(body.bytes);
                held.giveBack();
            }
        }
        if (body.refusal.empty())
            body.bytes.append(data, length);
        return true;
    });
    return body;
}

// Sends the answer `res` holds before a byte of the request's body is read,
// then reads the body to its end, dropping it, and closes the connection, as
// a web server answers a request it will not take: the client learns at once,
// the body costs no memory, and a client still sending it gets to its end and
// reads the answer, where a connection closed on unread bytes would be reset
// under it. The connection serves nothing more: the last bytes of a body are
// read with whatever follows them, which a request sent on it next would lose.
// The answer must not be empty, or nothing would be sent to read the body
// after. A request that states no length and is not chunked carries no body.
void answerUnread(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &content)
{
    const bool body = req.has_header("Transfer-Encoding") || req.has_header("Content-Length");
    std::string answer;
    answer.swap(res.body);
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.set_header("Connection", "close");
    const std::size_t length = answer.size();
    res.set_content_provider(
        length, type,
        [answer = std::move(answer), content, body](std::size_t, std::size_t, httplib::DataSink &sink) {
            if (sink.write(answer.data(), answer.size()) && body)
                content([](const char *, std::size_t) { return true; });
            return false; // the connection ends here
        });
}

// What /control/requests shows of one request.
QJsonObject requestRecord(const httplib::Request &req, const Call &call, const ParsedBody &parsed,
                          std::size_t bodySize, const QJsonArray &entries)
{
    QJsonObject record;
    record[QStringLiteral("method")] = QString::fromStdString(req.method);
    record[QStringLiteral("target")] = QString::fromStdString(req.target);
    record[QStringLiteral("script")] = QString::fromStdString(call.script);
    record[QStringLiteral("via_proxy")] = req.target.rfind("http", 0) == 0;
    record[QStringLiteral("content_type")] = QString::fromStdString(req.get_header_value(kParkedContentType));
    record[QStringLiteral("body_size")] = static_cast<qint64>(bodySize);
    record[QStringLiteral("error")] = QString::fromStdString(parsed.error);
    QJsonObject headers;
    for (const auto &[key, value] : req.headers) {
        std::string name = lower(key);
        if (name == lower(kParkedContentType))
            name = "content-type";
        else if (name == lower(kParkedContentEncoding))
            name = "content-encoding";
        headers[QString::fromStdString(name)] = QString::fromStdString(value);
    }
    record[QStringLiteral("headers")] = headers;
    QJsonArray parts;
    for (const Part &part : parsed.parts) {
        QJsonObject p;
        p[QStringLiteral("name")] = QString::fromStdString(part.name);
        p[QStringLiteral("file_name")] = part.fileName ? QJsonValue(b64(*part.fileName)) : QJsonValue();
        p[QStringLiteral("content_type")] = QString::fromStdString(part.contentType);
        QJsonArray lines;
        for (const auto &line : part.headerLines)
            lines.append(b64(line));
        p[QStringLiteral("header_lines")] = lines;
        p[QStringLiteral("content")] = b64(part.content);
        parts.append(p);
    }
    record[QStringLiteral("parts")] = parts;
    record[QStringLiteral("string_file_entries")] = entries;
    record[QStringLiteral("some_data")] = call.hasSomeData ? QJsonValue(b64(call.someData)) : QJsonValue();
    return record;
}

// The "string_file" archives unpacked into the call ("SomeData.xml"); the
// names of their entries.
QJsonArray unpackStringFiles(const std::vector<Part> &parts, Call &call)
{
    QJsonArray entries;
    for (const Part &part : parts) {
        if (part.name != "string_file")
            continue;
        auto files = readZip(part.content);
        if (!files)
            continue;
        for (auto &[name, data] : *files) {
            entries.append(QString::fromStdString(name));
            if (name == "SomeData.xml") {
                call.someData = std::move(data);
                call.hasSomeData = true;
            }
        }
    }
    return entries;
}

// A scripted reply from its JSON form (see README.md).
Reply replyFromJson(const QJsonObject &o)
{
    Reply reply;
    const QString kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("raw"));
    const std::string name = o.value(QStringLiteral("name")).toString().toStdString();
    if (kind == QLatin1String("zip_result")) {
        reply.body =
            "ZIP_RESULT" + name + makeZip({{name + ".xml", fromB64(o.value(QStringLiteral("content")))}});
    } else if (kind == QLatin1String("broken_zip_result")) {
        std::string archive = makeZip({{name + ".xml", "<broken/>"}});
        // Keep the local header so it looks like a zip, cut the rest away.
        archive.resize(std::min<std::size_t>(archive.size(), 40));
        reply.body = "ZIP_RESULT" + name + archive;
    } else if (kind == QLatin1String("zip_file")) {
        reply.body = "ZIP_FILE" + makeZip({{name, fromB64(o.value(QStringLiteral("content")))}});
    } else {
        reply.body = fromB64(o.value(QStringLiteral("body")));
    }
    reply.status = o.value(QStringLiteral("status")).toInt(200);
    reply.delayMs = o.value(QStringLiteral("delay_ms")).toInt(0);
    reply.drop = o.value(QStringLiteral("drop")).toBool(false);
    reply.endless = o.value(QStringLiteral("endless")).toBool(false);
    return reply;
}

} // namespace

StandInServer::StandInServer(Options options) : m_options(std::move(options))
{
    if (m_options.https) {
        m_tls = std::make_unique<Tls>();
        if (m_tls->identity.valid())
            m_server = std::make_unique<httplib::SSLServer>(m_tls->identity.cert, m_tls->identity.key);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    registerAllCommands(m_commands, m_options.terminalTimeLimit);
    if (!m_options.storeFolder.empty()) {
        m_options.record = false;
        m_state.storeFolder = m_options.storeFolder;
        m_state.values = storeState(m_state).store.loadValues();
        if (!m_state.values.count(kSeededKey) && !m_options.sampleShop.empty())
            m_storeError = seedDemoStore(m_state, m_options.sampleShop);
        seedDemoAgent(m_state);
        storeState(m_state).store.saveValues(m_state.values);
        m_savedValues = m_state.values;
        // The store is never closed, its process is ended: a stop leaves the
        // log as large as the writes before it made it, and a stop in the
        // middle of one leaves what it had written besides.
        storeState(m_state).store.emptyLog();
    }
    if (!m_server)
        return;

    // Without it a reply written in two pieces waits for the client's delayed ACK.
    m_server->set_tcp_nodelay(true);
    // Loopback carries 64 KB segments, where a client's body written in 16 KB
    // pieces waits for a delayed ACK after each: no network behaves so. The
    // listening socket announces the segment size of an Ethernet path, which
    // the connections take over, so tests and benchmarks see what users see.
    m_server->set_socket_options([](socket_t sock) {
        httplib::default_socket_options(sock);
        int segment = 1448;
        ::setsockopt(sock, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    });
    m_server->set_keep_alive_max_count(1000000);
    m_server->set_keep_alive_timeout(30);
    m_server->set_read_timeout(60);
    m_server->set_write_timeout(60);
    // Every route's stated length; the scripts' own bodies are taken by takeBody().
    m_server->set_payload_max_length(kMaxRequestBytes);

    m_server->set_pre_routing_handler([](const httplib::Request &creq, httplib::Response &) {
        // The request object is ours to change here; httplib only passes it as const.
        auto &req = const_cast<httplib::Request &>(creq);
        const std::string type = req.get_header_value("Content-Type");
        if (lower(type).rfind("multipart/", 0) == 0)
            park(req, "Content-Type", kParkedContentType);
        if (req.has_header("Content-Encoding"))
            park(req, "Content-Encoding", kParkedContentEncoding);
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Absolute targets come through the proxy; the shop may live in a sub-folder.
    const std::string admin = R"((?:https?://[^/]+)?(?:/.*)?(/admin/[^/?]+))";
    m_server->Post(admin, [this](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &content) { handleAdmin(req, res, content); });
    // Any other body would be read whole into memory by httplib before the
    // 404, outside the bound of all bodies: answered at once, never held. The
    // tests' control interface takes its own (the demonstration store has none).
    const auto unrouted = [](const httplib::Request &req, httplib::Response &res,
                             const httplib::ContentReader &content) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        answerUnread(req, res, content);
    };
    m_server->Post(m_options.storeFolder.empty() ? "(?!/control/).*" : ".*", unrouted);
    m_server->Put(".*", unrouted);
    m_server->Patch(".*", unrouted);
    m_server->Delete(".*", unrouted);
    if (m_options.storeFolder.empty())
        m_documents.installControl(*m_server);
    m_server->Get("/control/(.*)",
                  [this](const httplib::Request &req, httplib::Response &res) { handleControl(req, res); });
    m_server->Post("/control/(.*)",
                   [this](const httplib::Request &req, httplib::Response &res) { handleControl(req, res); });
    // Scripted documents at any other GET path, also through the proxy; then
    // the store's own pages. The demonstration store answers every other path
    // itself, in Russian; the tests' store leaves the goods it lacks to the
    // stand-in pages the tests know.
    m_documents.installServing(
        *m_server,
        [this](const httplib::Request &req, httplib::Response &res) { return proxyAllowed(req, res); },
        [this](const httplib::Request &req, httplib::Response &res) {
            const bool demonstration = !m_options.storeFolder.empty();
            std::lock_guard guard(m_lock);
            return serveStorePage(req.matches[1], req, res, storeState(m_state).store, demonstration) ==
                   PageAnswer::Served;
        });
}

StandInServer::~StandInServer() = default;

int StandInServer::bind()
{
    if (!m_server || !m_server->is_valid())
        return 0;
    if (m_options.port > 0)
        return m_server->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : 0;
    const int port = m_server->bind_to_any_port("127.0.0.1");
    return port > 0 ? port : 0;
}

bool StandInServer::run()
{
    return m_server && m_server->listen_after_bind();
}

void StandInServer::stop()
{
    if (m_server)
        m_server->stop();
}

const std::string &StandInServer::certificatePem() const
{
    static const std::string none;
    return m_tls ? m_tls->identity.pem : none;
}

namespace {

std::string basicCredentials(const std::string &user, const std::string &password)
{
    const std::string pair = user + ":" + password;
    return "Basic " + QByteArray(pair.data(), static_cast<qsizetype>(pair.size())).toBase64().toStdString();
}

} // namespace

bool StandInServer::proxyAllowed(const httplib::Request &req, httplib::Response &res) const
{
    if (m_options.proxyUser.empty())
        return true;
    if (req.get_header_value("Proxy-Authorization") == basicCredentials(m_options.proxyUser, m_options.proxyPassword))
        return true;
    res.status = 407;
    res.set_header("Proxy-Authenticate", "Basic realm=\"standin\"");
    res.set_content("proxy authentication required", "text/plain");
    return false;
}

bool StandInServer::siteAllowed(const httplib::Request &req, httplib::Response &res) const
{
    if (m_options.siteUser.empty())
        return true;
    if (req.get_header_value("Authorization") == basicCredentials(m_options.siteUser, m_options.sitePassword))
        return true;
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"standin\"");
    res.set_content("<html><body><h1>401 Unauthorized</h1></body></html>", "text/html");
    return false;
}

void StandInServer::handleAdmin(const httplib::Request &req, httplib::Response &res,
                                const httplib::ContentReader &content)
{
    // The proxy's and the site's logins are asked for, as a web server asks,
    // before the script gets a byte of the body.
    const bool viaProxy = req.target.rfind("http", 0) == 0;
    if ((viaProxy && !proxyAllowed(req, res)) || !siteAllowed(req, res)) {
        answerUnread(req, res, content);
        return;
    }
    // A browser posting on a web page's behalf names that page; the programs
    // name none. Without this, any page open in the user's browser could post
    // to the storefront on 127.0.0.1 with the well-known demonstration password.
    if (req.has_header("Origin") || req.has_header("Referer")) {
        res.status = 403;
        res.set_content("requests from web pages are not served here", "text/plain");
        answerUnread(req, res, content);
        return;
    }
    // Declared before what is read from the body, so that it is given back
    // only once the parts holding its bytes are gone.
    HeldBytes held(m_bodies);
    if (const std::string refusal = refusedUnread(req, held); !refusal.empty()) {
        // Answered as the storefront answers a script's failure, so that the
        // programs show why.
        deliver(Reply{"PHP_ERROR " + toWin1251(refusal)}, res);
        answerUnread(req, res, content);
        return;
    }
    RequestBody body = takeBody(req, content, held);

    ParsedBody parsed;
    if (!body.refusal.empty())
        parsed.error = body.refusal;
    else if (const auto boundary = boundaryOf(req.get_header_value(kParkedContentType)))
        parsed = parseMultipart(body.bytes, *boundary);
    else
        parsed.error = "the request is not multipart/form-data";
    std::string().swap(body.bytes); // the parts hold their own bytes

    Call call;
    call.script = req.matches[1];
    call.parts = &parsed.parts;
    std::string code;
    for (const Part &part : parsed.parts) {
        if (part.name == "code")
            code = part.content;
        else if (part.name == "command")
            call.command = part.content;
        else if (part.name == "values")
            call.values = part.content;
    }

    Reply reply;
    {
        std::lock_guard guard(m_lock);
        // Nothing of a request is unpacked before it is let in, and what is
        // unpacked is unpacked one request at a time: neither a wrong
        // password nor requests sent at once make the stand-in hold more
        // than one archive's bound.
        const bool in = parsed.error.empty() && admitted(call, code);
        QJsonArray entries;
        if (in)
            entries = unpackStringFiles(parsed.parts, call);
        if (m_options.record)
            m_records.append(requestRecord(req, call, parsed, body.received, entries));
        if (parsed.error.empty())
            reply = in ? answer(call) : Reply{"WRONG_PASSWORD"};
    }
    if (!body.refusal.empty()) {
        deliver(Reply{"PHP_ERROR " + toWin1251(body.refusal)}, res);
    } else if (!parsed.error.empty()) {
        res.status = 400;
        res.set_content(parsed.error, "text/plain");
    } else {
        deliver(reply, res);
    }
}

bool StandInServer::admitted(const Call &call, const std::string &code)
{
    if (const Commands::Check *check = m_commands.findScriptCheck(call.script))
        return (*check)(call, m_state);
    const auto changed = m_state.values.find(kCodeKey);
    return code == (changed != m_state.values.end() ? changed->second : toWin1251(m_options.password));
}

Reply StandInServer::answer(const Call &call)
{
    if (!m_queue.empty()) {
        Reply reply = m_queue.front();
        m_queue.pop_front();
        return reply;
    }
    Reply reply{"PHP_ERROR Unknown command: " + call.command};
    if (const Handler *handler = m_commands.findScript(call.script))
        reply = (*handler)(call, m_state);
    else if (const Handler *handler = m_commands.find(call.command))
        reply = (*handler)(call, m_state);
    // A kept store keeps the commands' values with it (a changed password,
    // the templates, the order desk's watermark).
    if (!m_options.storeFolder.empty() && m_state.values != m_savedValues) {
        storeState(m_state).store.saveValues(m_state.values);
        m_savedValues = m_state.values;
    }
    return reply;
}

void StandInServer::deliver(const Reply &reply, httplib::Response &res)
{
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    res.status = reply.status;
    // A type httplib does not compress: replies go as a storefront script writes
    // them, and no benchmark pays for brotli on every small answer.
    const std::string contentType = "application/octet-stream";
    if (reply.endless) {
        // A gigabyte promised and sent block by block: to the client, a body
        // that does not end. It stops when the client goes away.
        const std::size_t length = std::size_t(1) << 30;
        res.set_content_provider(
            length, contentType,
            [body = reply.body](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                static const std::string block(64 * 1024, 'x');
                const std::string &piece = offset == 0 && !body.empty() ? body : block;
                return sink.write(piece.data(), piece.size());
            });
        return;
    }
    if (!reply.drop) {
        res.set_content(reply.body, contentType);
        return;
    }
    // Promise the whole body, send half of it and close the connection.
    const std::string body = reply.body.size() >= 2 ? reply.body : std::string(64, 'x');
    res.set_content_provider(body.size(), contentType,
                             [body](std::size_t, std::size_t, httplib::DataSink &sink) {
                                 sink.write(body.data(), body.size() / 2);
                                 return false;
                             });
}

void StandInServer::handleControl(const httplib::Request &req, httplib::Response &res)
{
    const std::string what = req.matches[1];
    // The demonstration store is the user's: nothing resets or seeds it from outside.
    if (!m_options.storeFolder.empty()) {
        res.status = 404;
        return;
    }
    // The allowance has a lock of its own: a test reads it while a request
    // holding part of it waits for its body.
    if (what == "held_bytes" && req.method == "GET") {
        res.set_content(std::to_string(m_bodies.held()), "text/plain");
        return;
    }
    std::lock_guard guard(m_lock);
    if (what == "reset" && req.method == "POST") {
        m_queue.clear();
        m_records = QJsonArray();
        m_state = State();
        m_documents.reset();
        res.set_content("OK", "text/plain");
    } else if (what == "replies" && req.method == "POST") {
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        for (const QJsonValue &value : doc.array())
            m_queue.push_back(replyFromJson(value.toObject()));
        res.set_content(std::to_string(m_queue.size()), "text/plain");
    } else if (std::string answer; what.rfind("crawl/", 0) == 0) {
        if (handleCrawlControl(what.substr(6), req.method, req.body, answer, m_state))
            res.set_content(answer, "application/json");
        else
            res.status = 404;
    } else if (what.rfind("store/", 0) == 0) {
        if (!handleStoreControl(what.substr(6), req, res, m_state))
            res.status = 404;
    } else if (req.method == "POST" &&
               (handleCatalogControl(what, req.body, m_state) ||
                handleOrdersControl(what, req.body, m_state) || handleAgentControl(what, req.body, m_state) ||
                handleClientsControl(what, req.body, m_state) ||
                handlePartnerControl(what, req.body, m_state) ||
                handleReviewControl(what, req.body, m_state))) {
        res.set_content("OK", "text/plain");
    } else if (what == "requests" && req.method == "GET") {
        res.set_content(QJsonDocument(m_records).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json");
    } else {
        res.status = 404;
    }
}

} // namespace standin

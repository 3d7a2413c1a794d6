/*
 * Starts the storefront_standin program found beside the running executable and drives it over
 * HTTP. The constructor turns the options into command-line arguments, starts the process and
 * reads its first output lines to learn the port, and the certificate too when HTTPS is on. Every
 * later call opens a fresh httplib client on baseUrl(). control() posts or gets "/control/<what>",
 * and queue, requests, serveDocument, documentRequests and reset each pass JSON through it, with
 * byte fields carried as base64. A start that fails leaves the port at 0 with the reason in
 * m_error, and the destructor ends the process.
 */
#include "tests/storefront/client/StandIn.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace testsupport {

// Names in the order the parts arrived; a name that occurs twice is listed twice.
QList<QByteArray> RecordedRequest::partNames() const
{
    QList<QByteArray> names;
    for (const auto &p : parts)
        names.append(p.name);
    return names;
}

// The first part with that name, or nullptr. The pointer points into `parts` and stays valid only
// while that list is unchanged.
const RecordedPart *RecordedRequest::part(const QByteArray &name) const
{
    for (const auto &p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

StandIn::StandIn(StandInOptions options) : m_options(std::move(options))
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/storefront_standin");
    QStringList args{QStringLiteral("--password"), m_options.password};
    QTemporaryDir certDir;
    const QString certFile = certDir.filePath(QStringLiteral("standin.pem"));
    if (m_options.https)
        args << QStringLiteral("--https") << QStringLiteral("--cert-out") << certFile;
    if (!m_options.proxyUser.isEmpty())
        args << QStringLiteral("--proxy-user") << m_options.proxyUser << QStringLiteral("--proxy-password")
             << m_options.proxyPassword;
    if (!m_options.siteUser.isEmpty())
        args << QStringLiteral("--site-user") << m_options.siteUser << QStringLiteral("--site-password")
             << m_options.sitePassword;
    if (!m_options.record)
        args << QStringLiteral("--no-record");
    if (!m_options.storeFolder.isEmpty())
        args << QStringLiteral("--store") << m_options.storeFolder << QStringLiteral("--sample")
             << m_options.sampleShop;
    if (m_options.terminalTimeLimitMs > 0)
        args << QStringLiteral("--terminal-limit-ms") << QString::number(m_options.terminalTimeLimitMs);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start ") + program + QStringLiteral(": ") + m_process.errorString();
        return;
    }
    // Waits up to 30 s for each chunk until a whole line is buffered; nullopt when none comes in
    // time. trimmed() drops the line end.
    const auto nextLine = [this]() -> std::optional<QByteArray> {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return std::nullopt;
        }
        return m_process.readLine().trimmed();
    };
    // The demonstration store says first where it keeps its store, then where it listens.
    const QByteArray listening = "Listening on http://127.0.0.1:";
    if (!m_options.storeFolder.isEmpty()) {
        const auto store = nextLine();
        const auto line = store ? nextLine() : std::nullopt;
        if (!store || !store->startsWith("Storefront store kept in ") || !line ||
            !line->startsWith(listening)) {
            // Only the first line is shown, even when the second one is the line that failed.
            m_error =
                QStringLiteral("unexpected first lines: ") + QString::fromUtf8(store.value_or("(none)"));
            return;
        }
        m_port = line->mid(listening.size()).toInt();
        return;
    }
    const auto line = nextLine();
    if (!line || !line->startsWith("PORT ")) {
        m_error = line ? QStringLiteral("unexpected first line: ") + QString::fromLatin1(*line)
                       : QStringLiteral("the stand-in printed no port");
        return;
    }
    // "PORT 8123" gives mid(5) = "8123", so 8123. Text that is not a number gives 0, so
    // isRunning() is false while startError() stays empty.
    m_port = line->mid(5).toInt();
    if (m_options.https) {
        QFile pem(certFile);
        if (pem.open(QIODevice::ReadOnly))
            m_pem = pem.readAll();
    }
}

StandIn::~StandIn()
{
    // Nothing to end when the process never started or has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closes the process's input, waits a second for it to exit, then kills it and waits up to 3 s
    // more.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(1000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString StandIn::baseUrl() const
{
    return (m_options.https ? QStringLiteral("https://") : QStringLiteral("http://")) +
           QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

// Any method other than "GET" is sent as a POST with a JSON content type. A failed connection or
// any status other than 200 gives an empty result, which looks the same as an empty body.
QByteArray StandIn::control(const char *method, const QByteArray &what, const QByteArray &body) const
{
    httplib::Client client(baseUrl().toStdString());
    client.enable_server_certificate_verification(false); // the stand-in's own certificate
    // Seeding the tables of a large shop (the benchmarks' 100,000 goods) takes
    // the stand-in a while on a busy machine.
    client.set_read_timeout(300);
    const std::string path = "/control/" + what.toStdString();
    httplib::Result result = std::string(method) == "GET"
                                 ? client.Get(path)
                                 : client.Post(path, body.toStdString(), "application/json");
    if (!result || result->status != 200)
        return {};
    return QByteArray::fromStdString(result->body);
}

// An answer with no connection leaves the default Page, whose status is 0.
StandIn::Page StandIn::get(const QByteArray &target) const
{
    httplib::Client client(baseUrl().toStdString());
    client.enable_server_certificate_verification(false);
    client.set_url_encode(false); // the target goes as given, also when it tries to leave the store
    httplib::Result result = client.Get(target.toStdString());
    if (!result)
        return {};
    return {result->status, QByteArray::fromStdString(result->get_header_value("Content-Type")),
            QByteArray::fromStdString(result->body)};
}

void StandIn::queue(const ScriptedReply &reply)
{
    queue(QList<ScriptedReply>{reply});
}

void StandIn::queue(const QList<ScriptedReply> &replies)
{
    QJsonArray array;
    for (const auto &r : replies) {
        QJsonObject o;
        switch (r.kind) {
        case ScriptedReply::Kind::Raw:
            o[QStringLiteral("kind")] = QStringLiteral("raw");
            break;
        case ScriptedReply::Kind::ZipResult:
            o[QStringLiteral("kind")] = QStringLiteral("zip_result");
            break;
        case ScriptedReply::Kind::BrokenZipResult:
            o[QStringLiteral("kind")] = QStringLiteral("broken_zip_result");
            break;
        case ScriptedReply::Kind::ZipFile:
            o[QStringLiteral("kind")] = QStringLiteral("zip_file");
            break;
        }
        o[QStringLiteral("body")] = QString::fromLatin1(r.body.toBase64());
        o[QStringLiteral("name")] = QString::fromLatin1(r.name);
        o[QStringLiteral("content")] = QString::fromLatin1(r.content.toBase64());
        o[QStringLiteral("status")] = r.status;
        o[QStringLiteral("delay_ms")] = r.delayMs;
        o[QStringLiteral("drop")] = r.drop;
        o[QStringLiteral("endless")] = r.endless;
        array.append(o);
    }
    control("POST", "replies", QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<RecordedRequest> StandIn::requests() const
{
    auto bytes = [](const QJsonValue &v) { return QByteArray::fromBase64(v.toString().toLatin1()); };
    QList<RecordedRequest> out;
    const QJsonArray records = QJsonDocument::fromJson(control("GET", "requests")).array();
    for (const QJsonValue &value : records) {
        const QJsonObject o = value.toObject();
        RecordedRequest r;
        r.method = o.value(QStringLiteral("method")).toString();
        r.target = o.value(QStringLiteral("target")).toString();
        r.script = o.value(QStringLiteral("script")).toString();
        r.viaProxy = o.value(QStringLiteral("via_proxy")).toBool();
        r.contentType = o.value(QStringLiteral("content_type")).toString();
        // The body size is read as a 64-bit integer, so bodies past 2 GB keep their size.
        r.bodySize = o.value(QStringLiteral("body_size")).toInteger();
        r.error = o.value(QStringLiteral("error")).toString();
        const QJsonObject headers = o.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            r.headers.insert(it.key(), it.value().toString());
        for (const QJsonValue &pv : o.value(QStringLiteral("parts")).toArray()) {
            const QJsonObject po = pv.toObject();
            RecordedPart part;
            part.name = po.value(QStringLiteral("name")).toString().toLatin1();
            // fileName stays unset when the field is JSON null, which marks a part that is not a
            // file.
            if (!po.value(QStringLiteral("file_name")).isNull())
                part.fileName = bytes(po.value(QStringLiteral("file_name")));
            part.contentType = po.value(QStringLiteral("content_type")).toString().toLatin1();
            for (const QJsonValue &line : po.value(QStringLiteral("header_lines")).toArray())
                part.headerLines.append(bytes(line));
            part.content = bytes(po.value(QStringLiteral("content")));
            r.parts.append(part);
        }
        for (const QJsonValue &entry : o.value(QStringLiteral("string_file_entries")).toArray())
            r.stringFileEntries.append(entry.toString());
        // someData stays unset when the field is null, as for requests with no such entry.
        if (!o.value(QStringLiteral("some_data")).isNull())
            r.someData = bytes(o.value(QStringLiteral("some_data")));
        out.append(r);
    }
    return out;
}

// The document is wrapped in a one-element array, since the control path takes a list.
void StandIn::serveDocument(const QString &path, const QByteArray &body, int status,
                            const QByteArray &contentType)
{
    QJsonObject o;
    o[QStringLiteral("path")] = path;
    o[QStringLiteral("body")] = QString::fromLatin1(body.toBase64());
    o[QStringLiteral("status")] = status;
    o[QStringLiteral("content_type")] = QString::fromLatin1(contentType);
    control("POST", "documents", QJsonDocument(QJsonArray{o}).toJson(QJsonDocument::Compact));
}

// Only method, target, viaProxy and headers are filled; the other fields keep their defaults.
QList<RecordedRequest> StandIn::documentRequests() const
{
    QList<RecordedRequest> out;
    const QJsonArray records = QJsonDocument::fromJson(control("GET", "document_requests")).array();
    for (const QJsonValue &value : records) {
        const QJsonObject o = value.toObject();
        RecordedRequest r;
        r.method = o.value(QStringLiteral("method")).toString();
        r.target = o.value(QStringLiteral("target")).toString();
        r.viaProxy = o.value(QStringLiteral("via_proxy")).toBool();
        const QJsonObject headers = o.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            r.headers.insert(it.key(), it.value().toString());
        out.append(r);
    }
    return out;
}

// Sent as a POST with an empty body; the reply is not checked.
void StandIn::reset()
{
    control("POST", "reset");
}

} // namespace testsupport

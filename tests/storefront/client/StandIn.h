#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// One part of a request as the stand-in received it.
struct RecordedPart
{
    QByteArray name;
    std::optional<QByteArray> fileName; // only file parts have one
    QByteArray contentType;             // empty when the part carried none
    QList<QByteArray> headerLines;      // the part's header lines, in order, without CRLF
    QByteArray content;
};

// One request to "/admin/..." as the stand-in received it.
struct RecordedRequest
{
    QString method;
    QString target; // the request target, absolute when it came through the proxy
    QString script; // "/admin/x.php"
    bool viaProxy = false;
    QString contentType;
    qint64 bodySize = 0;
    QString error;                  // empty when the multipart body was well-formed
    QMap<QString, QString> headers; // names in lower case
    QList<RecordedPart> parts;
    QStringList stringFileEntries;      // entry names of the "string_file" archive
    std::optional<QByteArray> someData; // "SomeData.xml" unzipped

    QList<QByteArray> partNames() const;
    const RecordedPart *part(const QByteArray &name) const;
};

// A reply the stand-in gives to the next authorised request instead of
// running the command's handler. Replies are used once, in the order queued.
struct ScriptedReply
{
    enum class Kind { Raw, ZipResult, BrokenZipResult, ZipFile };
    Kind kind = Kind::Raw;
    QByteArray body;    // Raw: the whole reply body
    QByteArray name;    // ZipResult: the 32-character name; ZipFile: the entry name
    QByteArray content; // ZipResult, ZipFile: the entry's bytes
    int status = 200;
    int delayMs = 0;
    bool drop = false;    // close the connection half-way through the body
    bool endless = false; // after the body, blocks of "x" that never end

    static ScriptedReply raw(QByteArray body) { return {Kind::Raw, std::move(body), {}, {}}; }
    static ScriptedReply zipResult(QByteArray name32, QByteArray content)
    {
        return {Kind::ZipResult, {}, std::move(name32), std::move(content)};
    }
    static ScriptedReply brokenZipResult(QByteArray name32)
    {
        return {Kind::BrokenZipResult, {}, std::move(name32), {}};
    }
    static ScriptedReply zipFile(QByteArray entry, QByteArray content)
    {
        return {Kind::ZipFile, {}, std::move(entry), std::move(content)};
    }
};

struct StandInOptions
{
    QString password = QStringLiteral("secret");
    bool https = false;
    QString proxyUser;     // when set, the stand-in also acts as an HTTP proxy
    QString proxyPassword; // that demands these basic credentials
    QString siteUser;      // when set, the site demands these basic credentials
    QString sitePassword;  // of every request to its scripts (401 otherwise)
    bool record = true;
    // The demonstration mode: the store kept in this folder, seeded from this
    // sample shop database when the folder holds none yet. Its control
    // interface is closed; read the store's file instead.
    QString storeFolder;
    QString sampleShop;
    // How long one database terminal statement may run before the stand-in
    // ends it; 0 keeps the stand-in's own limit of a few seconds.
    int terminalTimeLimitMs = 0;
};

// Starts storefront_standin (from the folder of the running executable) and
// talks to its control interface. The process ends with this object.
class StandIn
{
public:
    explicit StandIn(StandInOptions options = {});
    ~StandIn();
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    bool isRunning() const { return m_port > 0; }
    QString startError() const { return m_error; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://..." without a trailing slash.
    QString baseUrl() const;
    QByteArray certificatePem() const { return m_pem; }
    // The stand-in's process, for a test that reads what it costs (/proc/<pid>/status).
    qint64 processId() const { return m_process.processId(); }

    void queue(const ScriptedReply &reply);
    void queue(const QList<ScriptedReply> &replies);
    QList<RecordedRequest> requests() const;
    void reset();

    // A document served at a GET path ("/update/info.xml"), directly and
    // through the proxy; and the GET requests that arrived (method, target,
    // viaProxy and headers are filled).
    void serveDocument(const QString &path, const QByteArray &body, int status = 200,
                       const QByteArray &contentType = "text/xml");
    QList<RecordedRequest> documentRequests() const;

    // A GET of one of the storefront's pages ("/goods.php?id=3"), as a browser
    // asks for it; status 0 when no answer came.
    struct Page
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    Page get(const QByteArray &target) const;

    // A control request ("GET"/"POST", "store/tables", JSON body); the reply's
    // body, empty when it failed.
    QByteArray control(const char *method, const QByteArray &what, const QByteArray &body = {}) const;

private:
    StandInOptions m_options;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
    QByteArray m_pem;
};

} // namespace testsupport

#pragma once

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ChannelRequest.h"
#include "core/channel/ConnectionSettings.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QTemporaryFile;

namespace core::channel {

class HttpTransport;

// One request as a caller gives it to the channel.
struct Request
{
    QString scriptPath;   // appended to the shop address, "/admin/hit_goods.php"
    RequestFields fields; // command, values, files, content type, whether values are logged
    QString saveFileName; // proposed when a "ZIP_FILE" reply is saved
    bool silent = false;  // a failure shows nothing and offers no repeat
    // The reply carries secrets (passwords): whatever comes back, the answer
    // line and the raw traffic show only the reply's kind followed by
    // kSecretAnswerMarker (a failure, its result word and the same note) in
    // place of its text.
    bool secretAnswer = false;
};

// What the request log shows in place of a secret reply, after the reply's
// kind: "ZIP_RESULT [ответ не показан: в нем пароли]".
inline constexpr QStringView kSecretAnswerMarker = u"[ответ не показан: в нем пароли]";

// The kind of a reply body, its leading token ("RETURN_VALUE", "ZIP_RESULT",
// "QUERY_EXECUTE", ...), which tells nothing of its content; empty when the
// body starts with none of the storefront's tokens.
QString replyKindToken(const QByteArray &body);

// What a request came to.
struct Reply
{
    QString errorCode; // empty on success, else a result word (kNoAnswer, ...)
    // The reply's value on success (empty for a "ZIP_RESULT" document, whose
    // reader parses answerBytes), the failure text on failure.
    QString answer;
    QByteArray answerBytes; // the answer as the server sent it (Windows-1251)
    QString logText;        // what the answer line shows after "Answer => ", with a failure's reason
    // "NoAnswer" because the user ended the wait (RequestChannel::cancel):
    // nothing was shown and no repeat offered.
    bool canceled = false;
    bool ok() const { return errorCode.isEmpty(); }
};

// The request channel to the storefront: every exchange of a program goes
// through its one instance, strictly one request at a time, on the calling
// (user-interface) thread. It has no windows: it builds the multipart body,
// posts it, classifies the reply, saves a "ZIP_FILE" archive, and reports
// through signals (the request log's lines, raw traffic, transfer progress,
// failures) and through the policy's callbacks (the "repeat?" question, error
// boxes, tray balloons, the save dialog). The request log window is one view of it.
//
// send() blocks its caller until the reply is handled, while events keep
// being handled (a local event loop). A send() made meanwhile (from a click or
// a timer) is refused with "ChannelBusy" and sends nothing. After "NoAnswer"
// the policy may ask whether to repeat; Yes sends the same request again, with
// its own log lines. Every failure's reason (the TLS or name lookup error, the
// HTTP status, why the body could not be built) goes into its answer line,
// while the result word stays what the protocol defines.
//
// The storefront's lock: a successful "LOCK_SHOP" is recorded in the per-user
// folder for the shop's address, and a successful "UNLOCK_SHOP" clears it. A
// record this channel did not make is the lock of a run that was killed: the
// first request to that address (other than "UNLOCK_SHOP") releases it first,
// with a note in the log, instead of finding the shop locked for good.
class RequestChannel : public QObject
{
    Q_OBJECT
public:
    explicit RequestChannel(ChannelPolicy policy = ChannelPolicy::vendbase(), QObject *parent = nullptr);
    ~RequestChannel() override;

    Reply send(const Request &request);
    bool isBusy() const { return m_busy; }
    // The user's cancel: a request waiting for its reply ends at once as
    // "NoAnswer" with Reply::canceled set, shows nothing and is not offered
    // again. Nothing happens when none waits.
    void cancel();
    // A line of the program's own in the request log, beside the requests'
    // lines (the order desk's catalogue mirror says what it does).
    void note(const QString &line) { emit logLine(line); }

    // The policy, whose callbacks a program (or its log window) may set at any time.
    ChannelPolicy &policy() { return m_policy; }
    const ChannelPolicy &policy() const { return m_policy; }

    // Where the address, password and proxy come from: read at every request
    // (address, password) and by applyConnectionProxy() (proxy).
    void setConnectionSource(std::function<ConnectionSettings()> source);
    ConnectionSettings connection() const;
    // Asked before a request whose connection says its password could not be
    // read (passwordUnread), nor the site's (sitePasswordUnread), or the
    // proxy's password where the proxy in use was applied without it
    // (proxyPasswordUnread): true when the passwords are now at hand. Without
    // a prompt, or when one is still missing after it, the request is refused
    // with kPasswordMissing (kSitePasswordMissing, kProxyPasswordMissing) and
    // nothing is sent. A request to an address that reads more than one way
    // (addressSplitIsCertain) is refused before that with kUncertainAddress. A proxy password given so goes to the proxy in
    // use at once, so it is asked once, not at every request.
    void setPasswordPrompt(std::function<bool()> prompt);
    // Called when the storefront refused the password ("WrongPassword"),
    // before the failure is shown: the connection forgets it, so the next
    // request asks for it (through the prompt) instead of failing the same way.
    void setPasswordRefused(std::function<void()> forget);
    // Called when the proxy refused the login and password (kProxyRefused),
    // before the failure is shown: a connection that sets it forgets the
    // proxy's password, so that the next request asks for it (the proxy in
    // use then waits for it) instead of being refused the same way. Unset, a
    // refusal leaves the password as it is: the user corrects it where the
    // failure's message says.
    void setProxyPasswordRefused(std::function<void()> forget);
    // Called when the site refused the login and password typed into the
    // shop's address (kSiteRefused, a 401), before the failure is shown: a
    // connection that sets it forgets the site's password, so that the next
    // request asks for it (sitePasswordUnread) instead of being refused the
    // same way.
    void setSitePasswordRefused(std::function<void()> forget);
    // Sets the HTTP client's proxy (basic authentication) from these settings.
    // With proxyPasswordUnread the proxy waits for its password: the next
    // request asks for it first (see setPasswordPrompt).
    void applyProxy(const ConnectionSettings &settings);
    // The same from the connection source (done when a window takes the channel).
    void applyConnectionProxy() { applyProxy(connection()); }

    // Five minutes without data by default.
    void setReadTimeout(std::chrono::milliseconds timeout);
    // The most bytes of a reply, or of an unpacked result entry, held in
    // memory (kMaxReplyBytes by default; tests give a small one).
    void setMemoryLimit(qint64 bytes);
    // The free space of a disk, as the "ZIP_FILE" spill sees it (tests).
    void setFreeSpaceProbe(std::function<qint64(const QString &folder)> probe);

    // Raw traffic is put together only while someone shows it (it costs a
    // copy of the body); the log window says when.
    void setTrafficWanted(std::function<bool()> wanted);

signals:
    void logLine(const QString &line);
    // A block of bytes sent or received, as it went on the wire (the password
    // and values kept out of the log masked).
    void traffic(bool sent, const QByteArray &bytes);
    // One attempt of a request begins and ends (a repeat is a new attempt):
    // what a busy indicator follows.
    void attemptStarted();
    void attemptFinished();
    void sendStarted(qint64 total);
    void sendProgress(qint64 done, qint64 total);
    void sendFinished();
    void receiveStarted(qint64 total);
    void receiveProgress(qint64 done, qint64 total);
    void receiveFinished();
    // A failure was put before the user (question, box or tray); not for silent requests.
    void failureReported(const QString &errorCode, const QString &message);

private:
    Reply attempt(const Request &request);
    // A password the request needs is at hand, asked for when it was not:
    // empty, or the result word of the refusal.
    QString passwordsAtHand();
    static QString lockRecordPath(const QString &address);
    void recordLock(const QString &address, const QString &scriptPath, bool held);
    void releaseLeftOverLock(const QString &address);
    QString saveZipFile(const std::shared_ptr<QTemporaryFile> &spilled, const QByteArray &inMemory,
                        const QString &target);
    void notify(const QString &message);

    ChannelPolicy m_policy;
    HttpTransport *m_http;
    std::function<ConnectionSettings()> m_connection;
    std::function<bool()> m_passwordPrompt;
    std::function<void()> m_passwordRefused;
    std::function<void()> m_proxyPasswordRefused;
    std::function<void()> m_sitePasswordRefused;
    // The proxy in use was applied without its password, or refused it.
    bool m_proxyPasswordPending = false;
    std::function<bool()> m_trafficWanted;
    bool m_busy = false;
    QSet<QString> m_heldLocks; // lock records of the locks this channel holds
};

} // namespace core::channel

#pragma once

#include "core/channel/ChannelPolicy.h"

#include <QByteArray>
#include <QString>

// The storefront's reply body turned into the request's outcome.
//
// Tokens are compared case-sensitively on the raw bytes. The bare tokens
// ("WRONG_PASSWORD", "QUERY_EXECUTE", ...) must be the whole body: a trailing
// blank or line break makes the reply unrecognised. The prefixed kinds are
// followed by one separator byte that is not looked at: "SQL_ERROR"/"PHP_ERROR"
// carry the server's message from byte 10, "RETURN_VALUE" its value from byte
// 13 (empty when the body ends sooner). "ZIP_FILE" carries an archive from
// byte 8, which the caller saves where the user says. "ZIP_RESULT" carries a
// 32-character name in bytes 10-41 and an archive from byte 42 whose entry of
// that name plus ".xml" is the answer; a short body, a damaged archive or a
// missing entry is "WrongZip". Texts from the server are Windows-1251.
namespace core::channel {

struct ClassifiedReply
{
    QString errorCode;      // empty on success, else a result word
    QString answer;         // the request's Answer
    QByteArray answerBytes; // the same before decoding (the value, the entry, the message)
    QString logText;        // what the request log shows after "Answer => " (a long body cut, see logExcerpt)
    bool isZipFile = false; // a "ZIP_FILE" reply: save zipFileData
    QByteArray zipFileData; // the archive of a "ZIP_FILE" reply
};

// `entryLimit`: the most bytes a "ZIP_RESULT" entry may unpack to; past it the
// reply is "ReplyTooLarge" (the unpacking stops there). A "ZIP_RESULT" answer
// is a document: its bytes are answerBytes, and `answer` stays empty (its
// readers parse the bytes in the encoding the document declares). The body is
// taken by value: a caller that moves it in lets the value be cut from it in
// place.
ClassifiedReply classifyReply(QByteArray body, const ChannelPolicy &policy,
                              qint64 entryLimit = kMaxReplyBytes);

// The outcome when no reply came (no connection, time-out, HTTP error, a
// request that could not be built). `reason` goes into the log text.
ClassifiedReply noAnswerReply(const ChannelPolicy &policy, const QString &reason = {});

// The outcome of a reply whose HTTP status is outside 2xx (`status` 0 when
// none came): a proxy's 407 is its refusal of the login and password
// (kProxyRefused), a 401 the site's refusal of those typed into the shop's
// address (kSiteRefused); any other status is no answer. `reason` goes into the log
// text.
ClassifiedReply statusReply(int status, const ChannelPolicy &policy, const QString &reason);

// A reply (or a result entry) refused for passing `limit` bytes.
ClassifiedReply tooLargeReply(qint64 limit, const QString &logText);

// A failure of this side (a reply that could not be stored): `message` is
// the Answer and the message, and goes into the log after `logText`.
ClassifiedReply fileNotSavedReply(const QString &message, const QString &logText);

// How a failure's reason is added to the log text: "<reason>", after the
// text when there is one. Without a reason the text stays as it is.
QString withReason(const QString &logText, const QString &reason);

} // namespace core::channel

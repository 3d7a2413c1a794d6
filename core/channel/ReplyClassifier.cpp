/*
 * Turns a storefront reply body into a ClassifiedReply. withBody supplies an "unknown answer"
 * default that stays whenever no branch claims the body. classifyReply first tries the whole-body
 * tokens, then the prefixed kinds in a fixed order. Each kind counts only when policy.understood
 * holds it. The other functions build failure outcomes, and each adds its reason to the log text
 * through withReason.
 */
#include "core/channel/ReplyClassifier.h"

#include "core/channel/ChannelRequest.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"

using namespace Qt::StringLiterals;

namespace core::channel {

namespace {

// The starting outcome of every classification: kUnknownAnswer with an excerpt of the body for the
// log.
ClassifiedReply withBody(const QByteArray &body)
{
    ClassifiedReply r;
    r.errorCode = kUnknownAnswer;
    r.answer = unknownAnswerText();
    r.logText = logExcerpt(body);
    return r;
}

// Keeps the server's bytes and their Windows-1251 text side by side, so answerBytes and answer
// always describe the same value.
void setAnswer(ClassifiedReply &r, const QByteArray &bytes)
{
    r.answerBytes = bytes;
    r.answer = platform::Win1251::decode(bytes);
}

} // namespace

QString withReason(const QString &logText, const QString &reason)
{
    if (reason.isEmpty())
        return logText;
    // For example, ("ZIP_FILE", "disk full") gives "ZIP_FILE <disk full>", and ("", "time-out")
    // gives "<time-out>" with no leading blank.
    return logText + (logText.isEmpty() ? QString() : u" "_s) + u'<' + reason + u'>';
}

ClassifiedReply noAnswerReply(const ChannelPolicy &policy, const QString &reason)
{
    ClassifiedReply r;
    r.errorCode = kNoAnswer;
    r.answer = policy.noAnswerAnswer;
    r.logText = withReason(QString(), reason);
    return r;
}

ClassifiedReply statusReply(int status, const ChannelPolicy &policy, const QString &reason)
{
    // Only 407 and 401 get their own result words; any other status, 0 included, counts as no
    // answer.
    if (status != 407 && status != 401)
        return noAnswerReply(policy, reason);
    ClassifiedReply r;
    r.errorCode = status == 407 ? QString(kProxyRefused) : QString(kSiteRefused);
    r.answer = policy.failureMessage(r.errorCode, {});
    r.logText = withReason(QString(), reason);
    return r;
}

ClassifiedReply tooLargeReply(qint64 limit, const QString &logText)
{
    // Integer division rounds down: a limit of 1500 shows "1 КБ", and 5 MiB plus one byte shows "5
    // МБ".
    const QString size = limit >= 1024 * 1024 ? u"%1 МБ"_s.arg(limit / (1024 * 1024))
                         : limit >= 1024      ? u"%1 КБ"_s.arg(limit / 1024)
                                              : u"%1 байт"_s.arg(limit);
    ClassifiedReply r =
        fileNotSavedReply(u"Ответ сервера больше допустимых %1, запрос прерван."_s.arg(size), logText);
    // The message and log come from fileNotSavedReply; only the result word is replaced.
    r.errorCode = kReplyTooLarge;
    return r;
}

ClassifiedReply fileNotSavedReply(const QString &message, const QString &logText)
{
    ClassifiedReply r;
    r.errorCode = kFileNotSaved;
    r.answer = message;
    r.logText = withReason(logText, message);
    return r;
}

ClassifiedReply classifyReply(QByteArray body, const ChannelPolicy &policy, qint64 entryLimit)
{
    ClassifiedReply r = withBody(body);
    auto understood = [&](ReplyKind kind) { return policy.understood.testFlag(kind); };

    struct Exact
    {
        const char *token;
        ReplyKind kind;
        QLatin1String code;
    };
    static const Exact exact[] = {
        {"WRONG_PASSWORD", ReplyKind::WrongPassword, kWrongPassword},
        {"WRONG_CWD", ReplyKind::WrongCwd, kWrongCwd},
        {"SHOP_IS_LOCK", ReplyKind::ShopIsLock, kShopIsLock},
        {"IP_BLOCKED", ReplyKind::IpBlocked, kIpBlocked},
    };
    for (const Exact &e : exact) {
        if (body == e.token) {
            // A bare token the policy does not understand still returns here, keeping the
            // unknown-answer default, and does not fall through to the prefixed checks.
            if (understood(e.kind))
                r.errorCode = e.code;
            return r;
        }
    }

    if (body.startsWith("SQL_ERROR") && understood(ReplyKind::SqlError)) {
        r.errorCode = kSqlError;
        // mid(10) skips the 9-byte token and its separator byte; a shorter body yields an empty
        // message.
        setAnswer(r, body.mid(10));
        return r;
    }
    if (body.startsWith("PHP_ERROR") && understood(ReplyKind::PhpError)) {
        r.errorCode = kPhpError;
        setAnswer(r, body.mid(10));
        return r;
    }
    if (body == "QUERY_EXECUTE" && understood(ReplyKind::QueryExecute)) {
        r.errorCode.clear();
        // QUERY_EXECUTE has no value of its own, so the token itself becomes the answer.
        setAnswer(r, body);
        return r;
    }
    if (body.startsWith("RETURN_VALUE") && understood(ReplyKind::ReturnValue)) {
        r.errorCode.clear();
        // The value is the body past its token, cut in place: a body the
        // caller gave up holds no second copy.
        body.remove(0, qMin<qsizetype>(13, body.size()));
        setAnswer(r, body);
        return r;
    }
    if (body.startsWith("ZIP_FILE") && understood(ReplyKind::ZipFile)) {
        r.errorCode.clear();
        r.isZipFile = true;
        // ZIP_FILE is 8 bytes and has no separator byte, so the archive starts right after the
        // token.
        body.remove(0, 8);
        r.zipFileData = body;
        r.logText = u"ZIP_FILE"_s;
        return r;
    }
    if (body.startsWith("ZIP_RESULT") && understood(ReplyKind::ZipResult)) {
        r.logText = u"WRONG_ZIP_RESULT"_s;
        r.errorCode = kWrongZip;
        // 42 is the 10 bytes of token and separator plus the 32-byte name. A body of exactly 42
        // bytes has no archive, so it stays WrongZip.
        if (body.size() <= 42)
            return r;
        const QString entry = QString::fromLatin1(body.mid(10, 32)) + u".xml"_s;
        try {
            // Read in place: a large archive is not copied once more.
            const QByteArray archive = QByteArray::fromRawData(body.constData() + 42, body.size() - 42);
            // A result is a document its reader parses from the bytes, in the
            // encoding it declares: it is unpacked once and not turned into
            // text as well, which would take twice its size again.
            r.answerBytes = platform::Zip::readEntry(archive, entry, entryLimit);
            r.answer.clear();
        } catch (const platform::Zip::TooLarge &) {
            // The log reads "ZIP_RESULT <message>", with the limit shown in the message.
            return tooLargeReply(entryLimit, u"ZIP_RESULT"_s);
        } catch (const platform::Failure &) {
            // A damaged archive or a missing entry keeps the WrongZip outcome set above.
            return r;
        }
        // Success is declared only after the entry has been read within the limit.
        r.errorCode.clear();
        r.logText = u"ZIP_RESULT"_s;
        return r;
    }
    return r;
}

} // namespace core::channel

/*
 * fetchRepliesAgain resends the requests with traffic capture on and keeps the received bodies,
 * timing only the channel's classification of them. readPlainReply times the plain unzip and the
 * decode of one such body.
 */
#include "bench/ReplyReading.h"

#include "core/channel/ReplyClassifier.h"
#include "core/channel/RequestChannel.h"
#include "platform/Failure.h"
#include "platform/Zip.h"

#include <QElapsedTimer>

namespace bench {

RepliesAgain fetchRepliesAgain(core::channel::RequestChannel &channel, const QList<core::channel::Request> &requests)
{
    RepliesAgain again;
    QList<QByteArray> &bodies = again.bodies;
    channel.setTrafficWanted([] { return true; });
    const QMetaObject::Connection received =
        QObject::connect(&channel, &core::channel::RequestChannel::traffic, [&](bool sent, const QByteArray &bytes) {
            // A received message that has a header end contributes the bytes after the blank line.
            const qsizetype body = bytes.indexOf("\r\n\r\n");
            if (!sent && body >= 0)
                bodies.append(bytes.mid(body + 4));
        });
    for (const core::channel::Request &request : requests)
        channel.send(request);
    QObject::disconnect(received);
    channel.setTrafficWanted({});
    // Every request must have given exactly one received body.
    if (bodies.size() != requests.size())
        throw platform::Failure(QStringLiteral("the replies could not be fetched again"));
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &body : bodies) {
        if (!core::channel::classifyReply(body, channel.policy()).errorCode.isEmpty())
            throw platform::Failure(QStringLiteral("a reply fetched again is not a result"));
    }
    again.channelNs = clock.nsecsElapsed();
    return again;
}

PlainReply readPlainReply(const QByteArray &body, const PlainDecoder &decode)
{
    PlainReply reply;
    QElapsedTimer clock;
    clock.start();
    // A zipped body is "ZIP_RESULT" (10 bytes), a 32-character name and then the archive from byte
    // 42, and the entry read is that name plus ".xml". Any other body drops its first 13 bytes.
    const QByteArray value = body.startsWith("ZIP_RESULT")
                                 ? platform::Zip::readEntry(QByteArray::fromRawData(body.constData() + 42, body.size() - 42),
                                                            QString::fromLatin1(body.mid(10, 32)) + QStringLiteral(".xml"))
                                 : body.mid(13);
    reply.unzipNs = clock.nsecsElapsed();
    // A document declared UTF-8 is parsed as it is; any other is read as the
    // storefront's Windows-1251.
    clock.restart();
    const qsizetype declarationEnd = value.startsWith("<?xml") ? value.indexOf("?>") : -1;
    // Only the declaration is searched, and case is ignored; a value with no declaration goes
    // through the table.
    const bool utf8 = declarationEnd > 0 && value.left(declarationEnd).toLower().contains("utf-8");
    reply.text = utf8 ? value.toStdString() : decode(value);
    reply.decodeNs = clock.nsecsElapsed();
    return reply;
}

} // namespace bench

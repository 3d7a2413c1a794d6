#pragma once

// The raw side of a benchmark whose program reads storefront replies through
// its request channel: the replies as they came over the wire, and the least
// a plain reader does with one before parsing it.

#include "bench/PlainDecoder.h"

#include <QByteArray>
#include <QList>

#include <string>

namespace core::channel {
class RequestChannel;
struct Request;
} // namespace core::channel

namespace bench {

// The reply bodies of `requests` as they come over the wire, fetched again
// through the channel with its raw traffic on (the stand-in answers the same
// request the same way while its store is unchanged), and the nanoseconds the
// channel's own reading of them takes (each classified: unzipped when zipped
// and decoded into the answer's text, as send() does inside the time a caller
// counts as waiting). Throws platform::Failure when a body is missing or is
// not a result.
struct RepliesAgain
{
    QList<QByteArray> bodies;
    qint64 channelNs = 0;
};
RepliesAgain fetchRepliesAgain(core::channel::RequestChannel &channel, const QList<core::channel::Request> &requests);

// A reply body read plainly: the value as sent ("RETURN_VALUE" and a line
// break before it) or the entry of a "ZIP_RESULT" archive, then turned from
// Windows-1251 into UTF-8 by the plain table unless it declares UTF-8; the
// nanoseconds of each step beside the text.
struct PlainReply
{
    std::string text;
    qint64 unzipNs = 0;
    qint64 decodeNs = 0;
};
PlainReply readPlainReply(const QByteArray &body, const PlainDecoder &decode);

} // namespace bench

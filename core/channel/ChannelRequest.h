#pragma once

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/MultipartBody.h"

#include <QString>
#include <QTime>

// One storefront request as the channel sends it: the caller's fields, the
// body built from them, and the request log lines.
namespace core::channel {

// The request fields a caller fills in: a window builds them into a request
// value and sends it through the channel.
struct RequestFields
{
    QString command;      // part "command", left out when empty
    QString values;       // part "values", left out when empty
    QString dataFile;     // path of a file sent as "data_file", left out when empty
    QString dataFileType; // content type of both file parts
    QString stringData;   // text sent zipped as "SomeData.xml" in "string_file"
    // Bytes sent zipped as "SomeData.xml" as they stand, in place of
    // stringData: a file that came from the server goes back byte for byte,
    // whatever code page its bytes are in.
    QByteArray stringBytes;
    // Bytes made in memory, sent as "data_file" under dataFile's name in
    // place of that file's bytes: what must never be written to a file (a
    // packet carrying passwords). The raw traffic shows them masked.
    QByteArray dataBytes;
    bool showValues = true;
};

// Builds the body: "login" (only when the policy sends it), "code" (always,
// also when empty), then "command", "values", "data_file" and "string_file" as
// present. Texts go in Windows-1251. The data file is sent under its full path,
// the zipped text under stringFilePath(policy). Throws platform::Failure when
// the data file cannot be opened; its bytes are read when the body is built
// (MultipartBody::toBytes(), which throws platform::Failure if reading fails).
MultipartBody buildRequestBody(const RequestFields &fields, const ConnectionSettings &connection,
                               const ChannelPolicy &policy);

// The path shown as the file name of the zipped text part: the per-user
// "Temp" folder and the policy's name. Nothing is written there.
QString stringFilePath(const ChannelPolicy &policy);

// "[9:05:07] Request => Command: [X] + Values: [a=1] + File: [p.zip] + String data zipped to file",
// each piece only when present (values only when shown).
QString requestLogLine(const QTime &time, const RequestFields &fields);
// "[9:05:07] Answer => " followed by the reply's log text.
QString answerLogLine(const QTime &time, const QString &text);

// The most bytes of a reply, or of a block of raw traffic, that the log panes
// show. A text pane lays out a long line in time that grows faster than its
// length (a megabyte without a blank takes minutes), so a large reply would
// stall the window; the rest is left out and counted.
inline constexpr qsizetype kLogBytesLimit = 64 * 1024;

// Windows-1251 bytes as log text: at most `limit` of them, followed by
// " ... (+N байт)" when more were left out.
QString logExcerpt(const QByteArray &bytes, qsizetype limit = kLogBytesLimit);

// A block of sent or received bytes as the raw-traffic pane shows it: the
// marker line, then the bytes as text, cut as logExcerpt() cuts them.
QString monitorBlock(bool sent, const QByteArray &bytes, qsizetype limit = kLogBytesLimit);

} // namespace core::channel

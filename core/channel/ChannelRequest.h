#pragma once

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/MultipartBody.h"

#include <QString>
#include <QTime>

// One storefront request as the channel sends it: the caller's fields, the
// body built from them, and the request log lines.
namespace core::channel {

// The request fields a caller fills in (TFLogView's public fields).
struct RequestFields
{
    QString command;      // part "command", left out when empty
    QString values;       // part "values", left out when empty
    QString dataFile;     // path of a file sent as "data_file", left out when empty
    QString dataFileType; // content type of both file parts
    QString stringData;   // text sent zipped as "SomeData.xml" in "string_file"
    bool showValues = true;
};

// Builds the body: "login" (only when the policy sends it), "code" (always,
// also when empty), then "command", "values", "data_file" and "string_file" as
// present. Texts go in Windows-1251. The data file is sent under its full path,
// the zipped text under stringFilePath(policy). Throws platform::Failure when
// the data file cannot be read.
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

// A block of sent or received bytes as the raw-traffic pane shows it: the
// marker line, then the bytes as text. Blocks longer than `limit` bytes are
// cut, with the number of bytes left out, so a large upload cannot freeze the pane.
QString monitorBlock(bool sent, const QByteArray &bytes, qsizetype limit = 256 * 1024);

} // namespace core::channel

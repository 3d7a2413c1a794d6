/*
 * Builds the multipart body of one channel request, and the lines that the request log and the
 * traffic monitor show for it. buildRequestBody takes the request's fields, the connection's login
 * and password and the program's policy, encodes every text in Windows-1251 and adds the parts in
 * a fixed order, naming the zipped string part through stringFilePath. The remaining functions
 * only format text: requestLogLine and answerLogLine put a time stamp first, and monitorBlock
 * wraps logExcerpt, which cuts a byte dump at a limit.
 */
#include "core/channel/ChannelRequest.h"

#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core::channel {

namespace {

// "H" has no leading zero, so five past nine reads 9:05:03.
QString logTime(const QTime &time)
{
    // The long time format of a Russian system.
    return time.toString(u"H:mm:ss"_s);
}

} // namespace

MultipartBody buildRequestBody(const RequestFields &fields, const ConnectionSettings &connection,
                               const ChannelPolicy &policy)
{
    using platform::Win1251::encode;
    MultipartBody body;
    // "code" is added every time, even with an empty password; "login" is added only when the
    // policy asks for it.
    if (policy.sendLogin)
        body.addField("login", encode(connection.login));
    body.addField("code", encode(connection.password));
    // An empty command or empty values are left out of the body rather than sent empty.
    if (!fields.command.isEmpty())
        body.addField("command", encode(fields.command));
    if (!fields.values.isEmpty())
        body.addField("values", encode(fields.values));
    const QByteArray type = encode(fields.dataFileType);
    // When bytes are given, the file is not read; its absolute, native-separator path only names
    // the part.
    if (!fields.dataFile.isEmpty() && !fields.dataBytes.isEmpty()) {
        body.addFile("data_file", encode(QDir::toNativeSeparators(QFileInfo(fields.dataFile).absoluteFilePath())),
                     type, fields.dataBytes);
    } else if (!fields.dataFile.isEmpty()) {
        // An unreadable file fails here, before anything is logged or sent. Its
        // bytes are read only when the body is built, straight into place.
        QFile file(fields.dataFile);
        // The file is opened and closed again only to prove it can be read; addFileFromDisk reads
        // the bytes later.
        if (!file.open(QIODevice::ReadOnly))
            throw platform::Failure(u"Не удается открыть файл \"%1\": %2"_s.arg(fields.dataFile, file.errorString()));
        file.close();
        body.addFileFromDisk("data_file",
                             encode(QDir::toNativeSeparators(QFileInfo(fields.dataFile).absoluteFilePath())), type,
                             fields.dataFile);
    }
    // stringBytes wins when both are set; stringData is encoded only when no bytes were given.
    if (!fields.stringBytes.isEmpty() || !fields.stringData.isEmpty()) {
        const QByteArray data = fields.stringBytes.isEmpty() ? encode(fields.stringData) : fields.stringBytes;
        // The data goes into one entry, SomeData.xml, and the part reuses dataFileType as its type
        // even when there is no data file.
        const QByteArray zipped = platform::Zip::zipToMemory({platform::Zip::Entry{u"SomeData.xml"_s, data, {}}});
        body.addFile("string_file", encode(stringFilePath(policy)), type, zipped);
    }
    return body;
}

QString stringFilePath(const ChannelPolicy &policy)
{
    return platform::Paths::userTempDir() + u'/' + policy.stringFileName;
}

QString requestLogLine(const QTime &time, const RequestFields &fields)
{
    QString line = u'[' + logTime(time) + u"] Request =>"_s;
    if (!fields.command.isEmpty())
        line += u" Command: ["_s + fields.command + u']';
    // Values reach the log only when showValues is set.
    if (!fields.values.isEmpty() && fields.showValues)
        line += u" + Values: ["_s + fields.values + u']';
    if (!fields.dataFile.isEmpty())
        line += u" + File: ["_s + QFileInfo(fields.dataFile).fileName() + u']';
    if (!fields.stringData.isEmpty() || !fields.stringBytes.isEmpty())
        line += u" + String data zipped to file"_s;
    return line;
}

QString answerLogLine(const QTime &time, const QString &text)
{
    return u'[' + logTime(time) + u"] Answer => "_s + text;
}

QString logExcerpt(const QByteArray &bytes, qsizetype limit)
{
    // One byte is one character in this code page, so the cut never splits one.
    QString text = platform::Win1251::decode(bytes.left(limit));
    // The suffix counts the bytes cut off: 1000 bytes with a limit of 300 add " ... (+700 байт)".
    if (bytes.size() > limit)
        text += u" ... (+%1 байт)"_s.arg(bytes.size() - limit);
    return text;
}

QString monitorBlock(bool sent, const QByteArray &bytes, qsizetype limit)
{
    QString text = sent ? u"+++++++++++++++++++++Send+++++++++++++++++++++\n"_s
                        : u"+++++++++++++++++++++Receive+++++++++++++++++++++\n"_s;
    QString content = logExcerpt(bytes, limit);
    // Line ends of the wire become the pane's lines; NUL bytes would cut the text.
    content.replace(u"\r\n"_s, u"\n"_s).replace(QChar(u'\0'), QChar(u' '));
    return text + content;
}

} // namespace core::channel

/*
 * Small routines for text, process and money values, each building a new value from its arguments
 * and sharing no state with the others. RaiseUnless is the single failure path: RunAndWait sends
 * every failed step of starting and waiting for a program through it as a platform::Failure.
 * UrlEncode puts the Windows-1251 encoder in front of UrlEncodeBytes, so the byte rules live in
 * one place.
 */
#include "core/base/SharedRoutines.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QProcess>

namespace core {

void RaiseUnless(bool condition, const QString &message)
{
    if (!condition)
        throw platform::Failure(message);
}

quint32 RunAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program gets nothing of ours to read; a program waiting for input would
    // otherwise wait for ever on a pipe nobody writes. Its output is not
    // collected in memory, so a talkative program cannot fill our pipe.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // A timeout of -1 means no limit, so false here only means the program could not be started.
    RaiseUnless(process.waitForStarted(-1), QStringLiteral("Error during CreateProcess"));
    // The user-interface thread stays blocked until the program ends, by design:
    // the callers must not go on while it runs.
    const bool ended = process.waitForFinished(-1) || process.state() == QProcess::NotRunning;
    // The line above also accepts NotRunning, because waitForFinished answers false for a process
    // that has already ended before the call.
    RaiseUnless(ended, QStringLiteral("Error in WaitForSingleObject"));
    // A program killed by a signal has no exit code; reporting 0 would pass a
    // crash off as success.
    RaiseUnless(process.exitStatus() == QProcess::NormalExit, QStringLiteral("Error in GetExitCodeProcess"));
    // exitCode is an int, so a negative code wraps around: -1 is returned as 4294967295.
    return static_cast<quint32>(process.exitCode());
}

QString SlashToBackslash(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

int SplitString(const QString &text, QChar delimiter, std::span<QString> parts)
{
    for (QString &slot : parts)
        slot.clear();
    // A text without the delimiter is still one part, so counting starts at 1. Trace of "a,,b"
    // with two slots: slot 0 gets "a"; the empty second part leaves slot 1 cleared; "b" would be
    // part 3 and is dropped; 3 is returned.
    int count = 1;
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = text.indexOf(delimiter, start);
        const qsizetype end = found < 0 ? text.size() : found;
        const auto slot = static_cast<std::size_t>(count - 1);
        // An empty part (end equal to start) writes nothing, since its slot was already cleared.
        if (slot < parts.size() && end > start)
            parts[slot] = text.mid(start, end - start);
        if (found < 0)
            return count;
        ++count;
        start = found + 1;
    }
}

QString ControlCharsToSpaces(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = QLatin1Char(' ');
    }
    return result;
}

QString StripBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            result += c;
    }
    return result;
}

QByteArray UrlEncodeBytes(const QByteArray &bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray result;
    // Three bytes per input byte is the worst case, where every byte becomes %XY.
    result.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Everything after the first NUL is ignored, even if more bytes follow.
        if (byte == 0)
            break;
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
                          || byte == '@' || byte == '!' || byte == '$' || byte == '\'' || byte == '(' || byte == ')'
                          || byte == '*' || byte == '-' || byte == '.' || byte == '_';
        if (kept) {
            result += c;
        } else if (byte == ' ') {
            result += '+';
        } else {
            result += '%';
            // High nibble first, then low: the byte 0x2F gives "%2F".
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        }
    }
    return result;
}

QString UrlEncode(const QString &text)
{
    // fromLatin1 loses nothing here, because the encoded bytes are all ASCII.
    return QString::fromLatin1(UrlEncodeBytes(platform::Win1251::encode(text)));
}

QString DateTimeToServerText(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("1899-12-30");
    const QTime time = value.time();
    QString text = value.date().toString(u"yyyy-MM-dd");
    // Milliseconds are not checked, so 00:00:00.500 still gives the date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + time.toString(u"hh:mm:ss");
    return text;
}

QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    // With an empty pattern the text is returned as it came, without calling QString::replace.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    result.replace(pattern, replacement, Qt::CaseSensitive);
    return result;
}

Money ConvertAmount(Money amount, Money rate, bool division)
{
    // A zero rate returns the amount unchanged in both directions, which also keeps the division
    // from dividing by zero.
    if (rate.isZero())
        return amount;
    return division ? amount / rate : amount * rate;
}

} // namespace core

/*
 * Converts template bytes to editable text and back so that unchanged text returns to the same
 * bytes. decodeTemplate first folds uniform CR LF line ends to LF and records that in crlf. It
 * then picks UTF-8 when the bytes decode cleanly and hold some non-ASCII byte, and otherwise
 * decodes Windows-1251 piece by piece around the unassigned byte 0x98, mapped to U+0098.
 * encodeTemplate undoes these steps in reverse order.
 */
#include "publishing/templates/TemplateText.h"

#include "platform/Win1251.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace publishing::templates {

namespace {

constexpr char kUnassigned = '\x98';
constexpr char16_t kUnassignedChar = 0x98;

// Pure ASCII returns false and is decoded as Windows-1251, which reads ASCII the same. Stateless
// makes hasError reflect this one decode only.
bool isUtf8WithNonAscii(const QByteArray &bytes)
{
    bool nonAscii = false;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    if (!nonAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

// Whether every line break of the file is a CR LF (and there is one).
bool allLinesEndInCrLf(const QByteArray &bytes)
{
    const qsizetype breaks = bytes.count('\n');
    // Example: "a\r\nb\r\n" has two LFs and two CR LFs, so it is true; "a\r\nb\n" has two LFs but
    // one CR LF, so it is false. A lone CR does not count as a break.
    return breaks > 0 && bytes.count("\r\n") == breaks;
}

TemplateText decodeTemplate(const QByteArray &bytes)
{
    if (allLinesEndInCrLf(bytes)) {
        // An editor gives plain line breaks back: the file's CR LF is kept
        // aside and written again on saving.
        TemplateText text = decodeTemplate(QByteArray(bytes).replace("\r\n", "\n"));
        text.crlf = true;
        return text;
    }
    if (isUtf8WithNonAscii(bytes))
        return {QString::fromUtf8(bytes), TemplateEncoding::Utf8};
    QString text;
    qsizetype from = 0;
    for (;;) {
        // Each 0x98 is cut out of the run passed to Win1251::decode and replaced by U+0098, so the
        // code page table never sees it. Bytes 41 98 42 become "A", U+0098, "B"; a length of -1
        // takes the rest.
        const qsizetype at = bytes.indexOf(kUnassigned, from);
        text += platform::Win1251::decode(bytes.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        text += QChar(kUnassignedChar);
        from = at + 1;
    }
    return {text, TemplateEncoding::Windows1251};
}

QByteArray encodeTemplate(const QString &text, TemplateEncoding encoding, bool crlf)
{
    if (crlf) {
        QString lines = text;
        // Existing CR LF pairs are first reduced to LF so the next replace does not turn them into
        // CR CR LF.
        lines.replace(u"\r\n"_s, u"\n"_s);
        lines.replace(u'\n', u"\r\n"_s);
        return encodeTemplate(lines, encoding, false);
    }
    if (encoding == TemplateEncoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    qsizetype from = 0;
    for (;;) {
        // This mirrors decoding: U+0098 is written back as the raw byte 0x98 and never passed to
        // Win1251::encode.
        const qsizetype at = text.indexOf(QChar(kUnassignedChar), from);
        bytes += platform::Win1251::encode(text.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        bytes += kUnassigned;
        from = at + 1;
    }
    return bytes;
}

} // namespace publishing::templates

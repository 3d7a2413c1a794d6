#include "platform/Xml.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <string_view>

using namespace Qt::StringLiterals;

namespace platform::Xml {
namespace {

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of the declaration's encoding attribute, lower case; empty when the
// document has no declaration or the declaration names no encoding. Blanks
// before the declaration are tolerated: some server scripts print a line
// break before their document.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && isXmlBlank(bytes.at(start)))
        ++start;
    if (!QByteArrayView(bytes).sliced(start).startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>", start);
    if (end < 0)
        return {};
    const QByteArray declaration = bytes.sliced(start, end - start);
    qsizetype pos = declaration.indexOf("encoding");
    if (pos < 0)
        return {};
    pos += 8;
    while (pos < declaration.size() && isXmlBlank(declaration.at(pos)))
        ++pos;
    if (pos >= declaration.size() || declaration.at(pos) != '=')
        return {};
    ++pos;
    while (pos < declaration.size() && isXmlBlank(declaration.at(pos)))
        ++pos;
    if (pos >= declaration.size() || (declaration.at(pos) != '"' && declaration.at(pos) != '\''))
        return {};
    const char quote = declaration.at(pos);
    const qsizetype close = declaration.indexOf(quote, pos + 1);
    if (close < 0)
        return {};
    return declaration.mid(pos + 1, close - pos - 1).trimmed().toLower();
}

[[noreturn]] void throwMismatch(const QString &encoding)
{
    throw Failure(u"XML-документ не соответствует своей кодировке %1"_s.arg(encoding));
}

// UTF-8 bytes handed on only when they are valid UTF-8.
QByteArray checkedUtf8(const QByteArray &bytes)
{
    if (!QByteArrayView(bytes).isValidUtf8())
        throwMismatch(u"UTF-8"_s);
    return bytes;
}

QByteArray convertedToUtf8(QStringDecoder &&decoder, const QByteArray &bytes, const QString &encoding)
{
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throwMismatch(encoding);
    return text.toUtf8();
}

bool isWindows1251Name(const QByteArray &encoding)
{
    return encoding == "windows-1251" || encoding == "cp1251" || encoding == "cp-1251";
}

// The document as UTF-8 bytes for pugixml, read by the rule for bytes that
// come from outside: a byte-order mark decides, else the declaration, else the
// storefront's code page.
QByteArray toUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return checkedUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return convertedToUtf8(QStringDecoder(QStringConverter::Utf16LE), bytes.sliced(2), u"UTF-16"_s);
    if (bytes.startsWith("\xFE\xFF"))
        return convertedToUtf8(QStringDecoder(QStringConverter::Utf16BE), bytes.sliced(2), u"UTF-16"_s);
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty() || isWindows1251Name(encoding))
        return Win1251::decodeToUtf8(bytes);
    if (encoding == "utf-8" || encoding == "utf8")
        return checkedUtf8(bytes);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw Failure(u"Неизвестная кодировка XML-документа: %1"_s.arg(QString::fromLatin1(encoding)));
    return convertedToUtf8(std::move(decoder), bytes, QString::fromLatin1(encoding));
}

// True when the position lies inside a CDATA section or a comment, where "&#"
// is plain text. Asked only about a reference that would be refused, so the
// backward search costs nothing on ordinary documents.
bool insideVerbatimText(std::string_view text, size_t pos)
{
    const auto within = [&](std::string_view open, std::string_view close) {
        const size_t start = text.substr(0, pos).rfind(open);
        if (start == std::string_view::npos)
            return false;
        const size_t end = text.find(close, start + open.size());
        return end == std::string_view::npos || end > pos;
    };
    return within("<![CDATA[", "]]>") || within("<!--", "-->");
}

// A code point that UTF-8 can carry in a text: not NUL (which ends a text),
// not half of a surrogate pair, not past U+10FFFF.
bool isTextCodePoint(char32_t c)
{
    return c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// pugixml writes a numeric character reference's code point as it stands,
// so "&#0;", a lone surrogate or a number past U+10FFFF would become bytes
// that are no UTF-8 (or cut the text). Such a reference refuses the document,
// as a strict XML reader does. Control characters stay: the readers of such
// texts (the KX5 import's name checks) refuse what they cannot use.
void checkCharacterReferences(QByteArrayView utf8)
{
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    for (size_t pos = text.find("&#"); pos != std::string_view::npos; pos = text.find("&#", pos + 2)) {
        size_t at = pos + 2;
        const bool hex = at < text.size() && text[at] == 'x';
        if (hex)
            ++at;
        char32_t code = 0;
        bool digits = false;
        bool tooLarge = false;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            digits = true;
            code = code * (hex ? 16 : 10) + char32_t(digit);
            tooLarge = tooLarge || code > 0x10FFFF;
        }
        // Without digits or the closing ";" it is no reference: pugixml keeps it as text.
        if (!digits || at >= text.size() || text[at] != ';')
            continue;
        if ((tooLarge || !isTextCodePoint(code)) && !insideVerbatimText(text, pos))
            throw Failure(u"XML-документ содержит недопустимую ссылку на символ %1"_s.arg(
                QString::fromLatin1(text.substr(pos, at + 1 - pos))));
    }
}

struct ByteWriter : pugi::xml_writer
{
    QByteArray out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

QByteArray utf8Name(QAnyStringView name)
{
    return name.toString().toUtf8();
}

[[noreturn]] void throwParseFailure(const pugi::xml_parse_result &result)
{
    throw Failure(u"Ошибка в XML-документе (позиция %1): %2"_s.arg(qlonglong(result.offset))
                      .arg(QString::fromUtf8(result.description())));
}

// The one way into pugixml: the text is UTF-8 and has been checked. pugixml
// parses a copy the document owns (load_buffer, never load_buffer_inplace):
// every name and value the tree gives points into that copy, so the document
// never depends on the lifetime of the caller's bytes.
pugi::xml_document loadUtf8(QByteArrayView utf8, unsigned int options)
{
    if (options & pugi::parse_escapes)
        checkCharacterReferences(utf8);
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8);
    if (!result)
        throwParseFailure(result);
    return doc;
}

} // namespace

pugi::xml_document parse(const QByteArray &bytes, unsigned int options)
{
    return loadUtf8(toUtf8(bytes), options);
}

pugi::xml_document parse(const QByteArray &bytes, Encoding forced, unsigned int options)
{
    return loadUtf8(forced == Encoding::Windows1251 ? Win1251::decodeToUtf8(bytes) : checkedUtf8(bytes), options);
}

pugi::xml_document parseDecoded(QByteArrayView utf8, unsigned int options)
{
    return loadUtf8(utf8, options);
}

QByteArray toBytes(const pugi::xml_node &node, Encoding encoding)
{
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (encoding == Encoding::Utf8)
        return std::move(writer.out);
    return Win1251::encode(QString::fromUtf8(writer.out));
}

QString attributeText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

QString attributeText(const pugi::xml_node &node, QAnyStringView name)
{
    return attributeText(node, utf8Name(name).constData());
}

void setAttribute(pugi::xml_node node, const char *name, const QString &value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

void setAttribute(pugi::xml_node node, QAnyStringView name, const QString &value)
{
    setAttribute(node, utf8Name(name).constData(), value);
}

bool holdsOnlyXmlCharacters(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return false;
    }
    return true;
}

QString text(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

void setText(pugi::xml_node node, const QString &value)
{
    node.text().set(value.toUtf8().constData());
}

} // namespace platform::Xml

#include "platform/Xml.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace platform::Xml {
namespace {

// The value of the declaration's encoding attribute, lower case; empty when the
// document has no declaration or the declaration names no encoding.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray declaration = bytes.left(end);
    qsizetype pos = declaration.indexOf("encoding");
    if (pos < 0)
        return {};
    pos += 8;
    while (pos < declaration.size() && (declaration.at(pos) == ' ' || declaration.at(pos) == '\t' ||
                                        declaration.at(pos) == '\r' || declaration.at(pos) == '\n'))
        ++pos;
    if (pos >= declaration.size() || declaration.at(pos) != '=')
        return {};
    ++pos;
    while (pos < declaration.size() && (declaration.at(pos) == ' ' || declaration.at(pos) == '\t'))
        ++pos;
    if (pos >= declaration.size() || (declaration.at(pos) != '"' && declaration.at(pos) != '\''))
        return {};
    const char quote = declaration.at(pos);
    const qsizetype close = declaration.indexOf(quote, pos + 1);
    if (close < 0)
        return {};
    return declaration.mid(pos + 1, close - pos - 1).trimmed().toLower();
}

// The document as UTF-8 bytes for pugixml.
QByteArray toUtf8(const QByteArray &bytes)
{
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8")
        return bytes;
    if (encoding == "windows-1251" || encoding == "cp1251" || encoding == "cp-1251")
        return Win1251::decodeToUtf8(bytes);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw Failure(u"Неизвестная кодировка XML-документа: %1"_s.arg(QString::fromLatin1(encoding)));
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw Failure(
            u"XML-документ не соответствует своей кодировке %1"_s.arg(QString::fromLatin1(encoding)));
    return text.toUtf8();
}

bool hasUnicodeBom(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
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

} // namespace

pugi::xml_document parse(const QByteArray &bytes, unsigned int options)
{
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    if (hasUnicodeBom(bytes)) {
        // A byte-order mark decides the encoding; pugixml reads all of these itself.
        result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), options, pugi::encoding_auto);
    } else {
        const QByteArray utf8 = toUtf8(bytes);
        result = doc.load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8);
    }
    if (!result)
        throwParseFailure(result);
    return doc;
}

pugi::xml_document parse(const QByteArray &bytes, Encoding forced, unsigned int options)
{
    const QByteArray utf8 = forced == Encoding::Windows1251 ? Win1251::decodeToUtf8(bytes) : bytes;
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8);
    if (!result)
        throwParseFailure(result);
    return doc;
}

pugi::xml_document parseInPlace(QByteArray &utf8, unsigned int options)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(utf8.data(), size_t(utf8.size()), options, pugi::encoding_utf8);
    if (!result)
        throwParseFailure(result);
    return doc;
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

QString text(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

void setText(pugi::xml_node node, const QString &value)
{
    node.text().set(value.toUtf8().constData());
}

} // namespace platform::Xml

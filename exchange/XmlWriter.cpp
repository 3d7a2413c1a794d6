#include "exchange/XmlWriter.h"

#include "platform/Win1251.h"

#include <QString>

namespace exchange {
namespace {

// The pieces handed to the sink: large enough that encoding and writing cost
// little per call, small enough to stay a constant beside the export's rows.
constexpr qsizetype kPiece = 64 * 1024;

enum class Context { Attribute, Text };

bool isSpecial(unsigned char c, Context context)
{
    if (c == '&' || c == '<')
        return true;
    if (context == Context::Attribute)
        return c == '"' || c < 32;
    return c == '>' || (c < 32 && c != '\t' && c != '\n' && c != '\r');
}

// Appends the value escaped for its place, up to its first NUL (where a
// pugixml value ends), runs of plain bytes in one go.
void appendEscaped(QByteArray &out, QByteArrayView value, Context context)
{
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value = value.first(nul);
    const char *const data = value.data();
    qsizetype plain = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (!isSpecial(c, context))
            continue;
        out.append(data + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default: // a control character, as two digits
            out.append("&#");
            out.append(char('0' + c / 10));
            out.append(char('0' + c % 10));
            out.append(';');
        }
    }
    out.append(data + plain, value.size() - plain);
}

} // namespace

XmlWriter::XmlWriter(Sink sink, platform::Xml::Encoding encoding)
    : m_sink(std::move(sink)), m_encoding(encoding)
{
    m_buffer.reserve(kPiece + kPiece / 4);
}

void XmlWriter::markup(QByteArrayView utf8)
{
    endStartTag();
    m_buffer.append(utf8);
    flushIfFull();
}

void XmlWriter::open(const char *name)
{
    endStartTag();
    m_buffer.append('<');
    m_buffer.append(name);
    m_open.push_back(name);
    m_startTagOpen = true;
}

void XmlWriter::attribute(const char *name, QByteArrayView utf8Value)
{
    Q_ASSERT(m_startTagOpen);
    m_buffer.append(' ');
    m_buffer.append(name);
    m_buffer.append("=\"");
    appendEscaped(m_buffer, utf8Value, Context::Attribute);
    m_buffer.append('"');
    flushIfFull();
}

void XmlWriter::text(QByteArrayView utf8)
{
    endStartTag();
    appendEscaped(m_buffer, utf8, Context::Text);
    flushIfFull();
}

void XmlWriter::close()
{
    Q_ASSERT(!m_open.empty());
    if (m_startTagOpen) {
        m_buffer.append("/>");
        m_startTagOpen = false;
    } else {
        m_buffer.append("</");
        m_buffer.append(m_open.back());
        m_buffer.append('>');
    }
    m_open.pop_back();
    flushIfFull();
}

void XmlWriter::finish()
{
    while (!m_open.empty())
        close();
    flush();
}

void XmlWriter::endStartTag()
{
    if (m_startTagOpen) {
        m_buffer.append('>');
        m_startTagOpen = false;
    }
}

void XmlWriter::flushIfFull()
{
    if (m_buffer.size() >= kPiece)
        flush();
}

void XmlWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    // The buffer ends after a whole token, never inside a character, so each
    // piece converts on its own to exactly its share of the whole document.
    if (m_encoding == platform::Xml::Encoding::Utf8)
        m_sink(m_buffer);
    else
        m_sink(platform::Win1251::encode(QString::fromUtf8(m_buffer)));
    m_buffer.resize(0);
}

} // namespace exchange

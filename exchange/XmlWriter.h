#pragma once

// An XML document written as it goes, for exchange files too large to hold
// whole: elements are opened, given attributes and text, and closed, and the
// bytes go to a sink in pieces of a few tens of kilobytes, so that writing
// costs the same memory whatever the document's size.
//
// The bytes are those pugixml writes raw (format_raw, no declaration): no
// indentation, an element without children closed as "<a/>", attribute values
// in double quotes with "&", "<" and '"' escaped, texts with "&", "<" and ">"
// escaped, control characters as two-digit references ("&#09;") except tab,
// line feed and carriage return in texts, and a value ending at a NUL. So a
// file written here is byte for byte what a document built in pugixml and
// printed by platform::Xml::toBytes gives; pugixml stays the parser, and the
// writer of small documents.

#include "platform/Xml.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

namespace exchange {

class XmlWriter
{
public:
    // Receives the document's bytes in order; may throw (a failed write),
    // which leaves the writer unusable.
    using Sink = std::function<void(QByteArrayView bytes)>;

    // `encoding` as platform::Xml::toBytes: Windows1251 writes characters the
    // code page cannot hold as numeric character references.
    XmlWriter(Sink sink, platform::Xml::Encoding encoding);
    XmlWriter(const XmlWriter &) = delete;
    XmlWriter &operator=(const XmlWriter &) = delete;

    // Markup written as it is (UTF-8): the declaration, or an element that
    // pugixml wrote. Ends the open start tag first.
    void markup(QByteArrayView utf8);
    // Opens a child of the open element (or a top element). `name` must stay
    // valid until the element is closed (the format's names are literals).
    void open(const char *name);
    // An attribute of the element just opened, before any child or text.
    void attribute(const char *name, QByteArrayView utf8Value);
    // Text inside the open element; an empty text still makes it "<a></a>",
    // as pugixml writes an element that holds an empty text.
    void text(QByteArrayView utf8);
    void close();
    // Closes every open element and hands the rest of the bytes to the sink.
    void finish();

private:
    void endStartTag();
    void flushIfFull();
    void flush();

    Sink m_sink;
    platform::Xml::Encoding m_encoding;
    QByteArray m_buffer; // UTF-8, whole tokens only
    std::vector<const char *> m_open;
    bool m_startTagOpen = false;
};

} // namespace exchange

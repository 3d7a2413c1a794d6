#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <pugixml.hpp>

// XML documents through pugixml, with the byte encodings the peers use. Inside
// the program a document is always UTF-8 (pugixml's char build); Windows-1251
// exists only in the bytes read and written here.
namespace platform::Xml {

enum class Encoding {
    Utf8,
    // Characters the code page cannot hold are written as numeric character
    // references ("&#8364;"), never dropped.
    Windows1251,
};

// Parses a document that comes from outside: a storefront reply, a file
// another program wrote (a profile store, a delivery set). A byte-order mark
// decides the encoding, else the declaration's encoding attribute; a document
// without either is read as Windows-1251, the storefront's code page, in which
// its scripts answer without a declaration. "windows-1251" (or "cp1251") is
// decoded by the program's own codec, "utf-8" must be valid UTF-8, any other
// encoding Qt knows is converted through Qt.
//
// Every parse hands pugixml checked UTF-8 only, so every text read from the
// document is valid UTF-8: bytes that do not match the encoding declared (or
// fixed, below) and numeric character references to characters XML does not
// allow ("&#0;", a lone surrogate) throw platform::Failure; so does malformed
// XML, with the parser's description and the byte offset (in the UTF-8 text).
// `options` are pugixml parse flags.
pugi::xml_document parse(const QByteArray &bytes, unsigned int options = pugi::parse_default);

// Parses bytes whose encoding is fixed, whatever a declaration in them says (a
// declaration is then only markup): formats fixed in the code page, and the
// program's own texts (Encoding::Utf8: a document kept in a table, written
// by this program). A format that must refuse a byte-order mark checks for it
// before calling. Failures as above.
pugi::xml_document parse(const QByteArray &bytes, Encoding forced, unsigned int options = pugi::parse_default);

// Parses UTF-8 text the program has decoded itself (valid by construction, so
// not checked again), such as a piece of a large file read a piece at a time.
// The document parses a copy it owns: the text may go as soon as this returns.
// Failures as above.
pugi::xml_document parseDecoded(QByteArrayView utf8, unsigned int options = pugi::parse_default);

// Writes the node (a whole document, or one element with its subtree) raw: no
// declaration, no indentation, no line breaks. For Windows1251 the UTF-8 text is
// converted after it has been written, which is safe because every "&" in it is
// already markup (pugixml escapes the "&" of texts), so nothing is escaped twice.
// Caveat: a character outside the code page inside a comment or CDATA section
// becomes a reference too, which there reads as plain text.
QByteArray toBytes(const pugi::xml_node &node, Encoding encoding = Encoding::Utf8);

// The attribute's value; the empty text when the node has no such attribute.
QString attributeText(const pugi::xml_node &node, const char *name);
QString attributeText(const pugi::xml_node &node, QAnyStringView name);

// Sets the attribute, adding it after the others when the node does not have it yet.
void setAttribute(pugi::xml_node node, const char *name, const QString &value);
void setAttribute(pugi::xml_node node, QAnyStringView name, const QString &value);

// Whether an XML 1.0 document can hold every character of the text: TAB, LF,
// CR, U+0020 to U+D7FF, U+E000 to U+FFFD and the planes above (whole
// surrogate pairs). Any other character, written even as a reference, makes
// a file that strict readers refuse.
bool holdsOnlyXmlCharacters(QStringView text);

// The text content of an element (its first text or CDATA child), and setting it.
QString text(const pugi::xml_node &node);
void setText(pugi::xml_node node, const QString &value);

} // namespace platform::Xml

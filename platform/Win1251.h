#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The Windows-1251 code page, used only at the edges that are fixed in it
// (request values, zipped documents for the storefront, exchange files).
namespace Win1251 {

enum class Unmappable {
    // "&#N;" with the decimal code point: what browsers send to such sites
    // in a form value, and a valid numeric character reference in XML.
    NumericReference,
};

// Every byte decodes (the code page's one unassigned byte, 0x98, becomes U+FFFD).
QString decode(const QByteArray &bytes);

// The same text as UTF-8 bytes, without a QString between: what XML parsers
// are fed with, and the hot path of every large reply.
QByteArray decodeToUtf8(const QByteArray &bytes);

// Characters the code page cannot hold are written as "&#N;", never dropped;
// half of a surrogate pair standing alone is no character and gives "&#65533;".
QByteArray encode(const QString &text, Unmappable policy = Unmappable::NumericReference);

// True when every character of the text has a Windows-1251 byte.
bool canEncode(const QString &text);

} // namespace Win1251
} // namespace platform

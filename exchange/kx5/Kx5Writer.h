#pragma once

// The KX5 file as bytes: the model written as XML in the Windows-1251 code
// page (a character the code page cannot hold becomes a numeric character
// reference), with a declaration naming the code page and no indentation, as
// other shops' programs read it.

#include "exchange/kx5/Kx5Model.h"

#include <QByteArray>

#include <pugixml.hpp>

namespace exchange {

// Adds the attributes to the element in their order.
void appendAttributes(pugi::xml_node element, const kx5::Attributes &attributes);

// The whole document in Windows-1251 behind the declaration
// <?xml version="1.0" encoding="windows-1251"?>, without indentation.
QByteArray windows1251Document(const pugi::xml_document &document);

namespace kx5 {

// The file's bytes. Elements are written in the format's order; an element's
// attributes in the order the model holds them. The reader's refused names
// are not part of the file.
QByteArray writeKx5(const Kx5File &file);

// Appends the goods' `Appendix` to `parent` as the file holds it (the import
// makes it the root of the stored description).
void appendAppendix(pugi::xml_node parent, const Appendix &appendix);

} // namespace kx5
} // namespace exchange

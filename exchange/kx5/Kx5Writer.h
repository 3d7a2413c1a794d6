#pragma once

// The KX5 file as bytes: the model written as XML in the Windows-1251 code
// page (a character the code page cannot hold becomes a numeric character
// reference), with a declaration naming the code page and no indentation, as
// other shops' programs read it, through the catalogue skeleton
// (CatalogueWriter.h) the KX6 file shares.

#include "exchange/CatalogueWriter.h"
#include "exchange/kx5/Kx5Model.h"

#include <QByteArray>

#include <pugixml.hpp>

namespace exchange::kx5 {

// What KX5 writes inside the catalogue's elements: the pictures as `Icon`, a
// goods' description and its rows.
struct Kx5Elements
{
    static constexpr const char *kRoot = "KX5";
    void openValues(XmlWriter &) const {}
    void closeValues(XmlWriter &) const {}
    void value(XmlWriter &xml, const Value &value) const;
    void topic(XmlWriter &xml, const Topic &topic) const;
    void goods(XmlWriter &xml, const Goods &goods) const;
};

using Kx5FileWriter = CatalogueWriter<Kx5Elements>;

// The file's bytes. Elements are written in the format's order; an element's
// attributes in the order the model holds them. The reader's refused names
// are not part of the file.
QByteArray writeKx5(const Kx5File &file);

// Appends the goods' `Appendix` to `parent` as the file holds it (the import
// makes it the root of the stored description; the file writers print it).
void appendAppendix(pugi::xml_node parent, const Appendix &appendix);

} // namespace exchange::kx5

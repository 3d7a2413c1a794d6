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

// One element `name` per row, with the row's attributes.
template <typename Rows> void appendRows(pugi::xml_node parent, const char *name, const Rows &rows)
{
    for (const kx5::Attributes &row : rows)
        appendAttributes(parent.append_child(name), row);
}

// The document both catalogue formats share: the root `rootName` and
// `GoodsList` with their attributes, then every list, each written even when
// empty: characteristics with their values, sections, goods, currencies,
// suppliers. `format` adds what its format writes inside the elements:
//   pugi::xml_node valuesOf(pugi::xml_node info): where an `Info`'s values go;
//   void value(pugi::xml_node, const Value &), topic(...), goods(...): what
//   follows the element's attributes.
template <typename File, typename Format>
QByteArray writeCatalogue(const char *rootName, const File &file, const Format &format)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(rootName);
    appendAttributes(root, file.root);
    pugi::xml_node list = root.append_child("GoodsList");
    appendAttributes(list, file.goodsList);

    pugi::xml_node feature = list.append_child("Feature");
    for (const auto &info : file.infos) {
        pugi::xml_node element = feature.append_child("Info");
        appendAttributes(element, info.attributes);
        pugi::xml_node values = format.valuesOf(element);
        for (const auto &value : info.values) {
            pugi::xml_node child = values.append_child("Value");
            appendAttributes(child, value.attributes);
            format.value(child, value);
        }
    }

    pugi::xml_node catalogue = list.append_child("Catalogue");
    for (const auto &topic : file.topics) {
        pugi::xml_node element = catalogue.append_child("Topic");
        appendAttributes(element, topic.attributes);
        format.topic(element, topic);
    }

    pugi::xml_node store = list.append_child("Store");
    for (const auto &goods : file.goods) {
        pugi::xml_node element = store.append_child("Goods");
        appendAttributes(element, goods.attributes);
        format.goods(element, goods);
    }

    appendRows(list.append_child("Currencies"), "Currency", file.currencies);
    appendRows(list.append_child("Providers"), "Provider", file.providers);
    return windows1251Document(document);
}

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

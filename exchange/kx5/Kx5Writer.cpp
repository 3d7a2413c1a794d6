#include "exchange/kx5/Kx5Writer.h"

#include "platform/Xml.h"

namespace exchange {

void appendAttributes(pugi::xml_node element, const kx5::Attributes &attributes)
{
    attributes.forEach([&](const char *name, QByteArrayView value) {
        element.append_attribute(name).set_value(value.data(), size_t(value.size()));
    });
}

QByteArray windows1251Document(const pugi::xml_document &document)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") +
           platform::Xml::toBytes(document, platform::Xml::Encoding::Windows1251);
}

namespace kx5 {
namespace {

void appendIcon(pugi::xml_node parent, const Held<Icon> &icon)
{
    if (icon)
        appendAttributes(parent.append_child("Icon"), icon->attributes);
}

// What KX5 writes inside the catalogue's elements: the pictures as `Icon`,
// a goods' description and its rows.
struct Kx5Elements
{
    pugi::xml_node valuesOf(pugi::xml_node info) const { return info; }
    void value(pugi::xml_node element, const Value &value) const { appendIcon(element, value.icon); }
    void topic(pugi::xml_node element, const Topic &topic) const { appendIcon(element, topic.icon); }
    void goods(pugi::xml_node element, const Goods &goods) const
    {
        appendIcon(element, goods.icon);
        if (goods.appendix())
            appendAppendix(element, *goods.appendix());
        appendRows(element.append_child("GoodsFeature"), "Trait", goods.traits());
        appendRows(element.append_child("GoodsCatalogue"), "Place", goods.places());
        appendRows(element.append_child("GoodsSet"), "Set", goods.sets());
    }
};

} // namespace

void appendAppendix(pugi::xml_node goods, const Appendix &appendix)
{
    pugi::xml_node root = goods.append_child("Appendix");
    appendAttributes(root, appendix.attributes);
    pugi::xml_node images = root.append_child("Images");
    for (const Image &image : appendix.images()) {
        pugi::xml_node element = images.append_child("Image");
        appendAttributes(element, image.attributes);
        appendIcon(element, image.icon);
    }
    if (appendix.hasDescription())
        platform::Xml::setText(root.append_child("Description"), appendix.description());
    appendix.otherChildren().forEach([&](QByteArrayView utf8) {
        root.append_buffer(utf8.data(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    });
}

QByteArray writeKx5(const Kx5File &file)
{
    return writeCatalogue("KX5", file, Kx5Elements());
}

} // namespace kx5
} // namespace exchange

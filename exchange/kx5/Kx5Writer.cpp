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

template <typename List> void appendRows(pugi::xml_node parent, const char *name, const List &rows)
{
    for (const Attributes &row : rows)
        appendAttributes(parent.append_child(name), row);
}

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
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("KX5");
    appendAttributes(root, file.root);
    pugi::xml_node list = root.append_child("GoodsList");
    appendAttributes(list, file.goodsList);

    pugi::xml_node feature = list.append_child("Feature");
    for (const Info &info : file.infos) {
        pugi::xml_node element = feature.append_child("Info");
        appendAttributes(element, info.attributes);
        for (const Value &value : info.values) {
            pugi::xml_node child = element.append_child("Value");
            appendAttributes(child, value.attributes);
            appendIcon(child, value.icon);
        }
    }

    pugi::xml_node catalogue = list.append_child("Catalogue");
    for (const Topic &topic : file.topics) {
        pugi::xml_node element = catalogue.append_child("Topic");
        appendAttributes(element, topic.attributes);
        appendIcon(element, topic.icon);
    }

    pugi::xml_node store = list.append_child("Store");
    for (const Goods &goods : file.goods) {
        pugi::xml_node element = store.append_child("Goods");
        appendAttributes(element, goods.attributes);
        appendIcon(element, goods.icon);
        if (goods.appendix())
            appendAppendix(element, *goods.appendix());
        appendRows(element.append_child("GoodsFeature"), "Trait", goods.traits());
        appendRows(element.append_child("GoodsCatalogue"), "Place", goods.places());
        appendRows(element.append_child("GoodsSet"), "Set", goods.sets());
    }

    appendRows(list.append_child("Currencies"), "Currency", file.currencies);
    appendRows(list.append_child("Providers"), "Provider", file.providers);
    return windows1251Document(document);
}

} // namespace kx5
} // namespace exchange

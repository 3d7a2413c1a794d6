#include "exchange/kx5/Kx5Writer.h"

#include "platform/Xml.h"

namespace exchange {
namespace {

void appendAttributes(pugi::xml_node element, const Attributes &attributes)
{
    attributes.forEach([&](const char *name, QByteArrayView value) {
        element.append_attribute(name).set_value(value.data(), size_t(value.size()));
    });
}

} // namespace

namespace kx5 {
namespace {

void writeIcon(XmlWriter &xml, const Held<Icon> &icon)
{
    if (!icon)
        return;
    openElement(xml, "Icon", icon->attributes);
    xml.close();
}

void appendIcon(pugi::xml_node parent, const Held<Icon> &icon)
{
    if (icon)
        appendAttributes(parent.append_child("Icon"), icon->attributes);
}

} // namespace

void Kx5Elements::value(XmlWriter &xml, const Value &value) const
{
    writeIcon(xml, value.icon);
}

void Kx5Elements::topic(XmlWriter &xml, const Topic &topic) const
{
    writeIcon(xml, topic.icon);
}

void Kx5Elements::goods(XmlWriter &xml, const Goods &goods) const
{
    writeIcon(xml, goods.icon);
    if (goods.appendix()) {
        // A description has one writer, the import's too: it is built as a
        // small document of its own and printed as pugixml prints it, so
        // the children kept whole read back as they were (one goods'
        // description at a time, which keeps the memory to one goods).
        pugi::xml_document description;
        appendAppendix(description, *goods.appendix());
        xml.markup(platform::Xml::toBytes(description));
    }
    writeRows(xml, "GoodsFeature", "Trait", goods.traits());
    writeRows(xml, "GoodsCatalogue", "Place", goods.places());
    writeRows(xml, "GoodsSet", "Set", goods.sets());
}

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
    QByteArray bytes;
    XmlWriter xml([&](QByteArrayView piece) { bytes.append(piece); }, platform::Xml::Encoding::Windows1251);
    Kx5FileWriter writer(xml, file.root, file.goodsList);
    for (const Info &info : file.infos)
        writer.info(info);
    for (const Topic &topic : file.topics)
        writer.topic(topic);
    for (const Goods &goods : file.goods)
        writer.goods(goods);
    writer.finish(file.currencies, file.providers);
    return bytes;
}

} // namespace kx5
} // namespace exchange

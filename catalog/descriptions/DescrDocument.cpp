/*
 * Turns a DescrDocument into the stored "Appendix" XML and reads such XML back for the editor.
 * buildDocument writes every attribute in one fixed order on fresh nodes, and writeDocument,
 * documentText and documentBytes serialise the result. parseDocument takes text or UTF-8 bytes and
 * succeeds only with a root element. readForEditor applies values onto defaults in a fixed order
 * and returns early at the first missing or non-numeric one. The last three functions check and
 * build picture codes and their owner kinds.
 */
#include "catalog/descriptions/DescrDocument.h"

#include "core/maintenance/FileNames.h"

#include "platform/Xml.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

void setAttr(pugi::xml_node node, const char *name, const QString &value)
{
    // append_attribute always adds a new attribute, so this is used only on nodes buildDocument
    // has just created, where each name appears once.
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

std::optional<QString> attr(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return std::nullopt;
    // An attribute present but empty gives an empty string, not nullopt; only a missing one stops
    // the editor's reading.
    return QString::fromUtf8(a.value());
}

std::optional<int> intAttr(const pugi::xml_node &node, const char *name)
{
    const std::optional<QString> text = attr(node, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Surrounding spaces are tolerated: " 12 " gives 12, while "12a" or "" gives nullopt.
    const int value = text->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

void buildDocument(const DescrDocument &d, pugi::xml_document &xml)
{
    // The reset lets a reused document start empty, so the root is the only top-level element.
    xml.reset();
    pugi::xml_node root = xml.append_child("Appendix");
    setAttr(root, "title", d.title);
    setAttr(root, "template_type", QString::number(d.templateType));
    setAttr(root, "template", d.templateName);
    setAttr(root, "col_big", QString::number(d.colBig));
    setAttr(root, "col_small", QString::number(d.colSmall));
    setAttr(root, "font_title", d.fontTitle);
    setAttr(root, "font_img", d.fontImg);
    setAttr(root, "size_title", d.sizeTitle);
    setAttr(root, "size_img", d.sizeImg);
    pugi::xml_node images = root.append_child("Images");
    for (const DescrImage &image : d.images) {
        pugi::xml_node node = images.append_child("Image");
        setAttr(node, "type", QString::number(image.type));
        setAttr(node, "code", image.code);
        setAttr(node, "descr", image.descr);
    }
    pugi::xml_node description = root.append_child("Description");
    // An empty description leaves the element without a text node; the maker's single space does
    // get one.
    if (!d.description.isEmpty())
        platform::Xml::setText(description, d.description);
}

QString writeDocument(const DescrDocument &document)
{
    pugi::xml_document xml;
    buildDocument(document, xml);
    return documentText(xml);
}

bool parseDocument(const QString &xmlText, pugi::xml_document &xml)
{
    return parseDocument(xmlText.toUtf8(), xml);
}

bool parseDocument(const QByteArray &bytes, pugi::xml_document &xml)
{
    // The text is already decoded: the bytes are UTF-8 whatever an old
    // declaration says, so the declaration's encoding is not looked at.
    const pugi::xml_parse_result result =
        xml.load_buffer(bytes.constData(), size_t(bytes.size()),
                      pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    // A buffer that parses but has no element, such as an empty one or one holding only a comment,
    // counts as a failure.
    return result && xml.document_element();
}

QString documentText(const pugi::xml_document &xml)
{
    return QString::fromUtf8(documentBytes(xml));
}

QByteArray documentBytes(const pugi::xml_document &xml)
{
    return platform::Xml::toBytes(xml);
}

DescrDocument readForEditor(const QString &xmlText, const DescrDocument &defaults)
{
    DescrDocument d = defaults;
    pugi::xml_document xml;
    // Unparsable text returns the untouched defaults, with none of the partial reading below.
    if (!parseDocument(xmlText, xml))
        return defaults;
    const pugi::xml_node root = xml.document_element();

    for (const pugi::xml_node &node : root.child("Images").children()) {
        // Comments and stray text between the Image elements are passed over, not treated as a
        // broken picture.
        if (node.type() != pugi::node_element)
            continue;
        const std::optional<int> type = intAttr(node, "type");
        // An image lacking any of its three attributes ends the whole reading: earlier pictures
        // stay, and the description and root values keep their defaults.
        if (!type)
            return d;
        const std::optional<QString> descr = attr(node, "descr");
        if (!descr)
            return d;
        const std::optional<QString> code = attr(node, "code");
        if (!code)
            return d;
        if (*type >= BigPicture && *type <= EnlargedPicture)
            d.images.append({*type, *code, *descr});
    }
    d.description = platform::Xml::text(root.child("Description"));

    const std::optional<QString> title = attr(root, "title");
    if (!title)
        return d;
    d.title = *title;
    const std::optional<int> templateType = intAttr(root, "template_type");
    if (!templateType)
        return d;
    d.templateType = *templateType;
    d.templateName = attr(root, "template").value_or(QString());
    // Each pair points into d, so writing through target fills the field. Example: a root without
    // col_small keeps col_big from the text but col_small and all fonts from defaults.
    for (auto [name, target] : {std::pair{"col_big", &d.colBig}, std::pair{"col_small", &d.colSmall}}) {
        const std::optional<int> value = intAttr(root, name);
        if (!value)
            return d;
        *target = *value;
    }
    for (auto [name, target] : {std::pair{"font_title", &d.fontTitle}, std::pair{"font_img", &d.fontImg},
                                std::pair{"size_title", &d.sizeTitle}, std::pair{"size_img", &d.sizeImg}}) {
        const std::optional<QString> value = attr(root, name);
        if (!value)
            return d;
        *target = *value;
    }
    return d;
}

bool isSafePictureCode(const QString &code)
{
    return core::maintenance::isPictureCode(code);
}

QString pictureKind(int type)
{
    switch (type) {
    case BigPicture:
        return u"store_apendix_big"_s;
    case SmallPicture:
        return u"store_apendix_small"_s;
    case EnlargedPicture:
        return u"store_apendix_large"_s;
    }
    // Any other number gives an empty kind, which callers can test for.
    return {};
}

QString pictureCode(const QString &kind, qint64 goodsId, int number)
{
    // Example: kind "store_apendix_big", goods 15, number 8 give "store_apendix_big15_8".
    return kind + QString::number(goodsId) + u'_' + QString::number(number);
}

} // namespace catalog::descriptions

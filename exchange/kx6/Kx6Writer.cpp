#include "exchange/kx6/Kx6Writer.h"

#include "exchange/kx5/Kx5Writer.h"

namespace exchange::kx6 {
namespace {

void appendRows(pugi::xml_node parent, const char *name, const QList<Attributes> &rows)
{
    for (const Attributes &row : rows)
        appendAttributes(parent.append_child(name), row);
}

} // namespace

QByteArray writeKx6(const Kx6File &file)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("KX6");
    appendAttributes(root, file.root);
    pugi::xml_node list = root.append_child("GoodsList");
    appendAttributes(list, file.goodsList);

    pugi::xml_node feature = list.append_child("Feature");
    for (const Info &info : file.infos) {
        pugi::xml_node element = feature.append_child("Info");
        appendAttributes(element, info.attributes);
        element.append_child("Files");
        pugi::xml_node values = element.append_child("Values");
        for (const Value &value : info.values) {
            pugi::xml_node child = values.append_child("Value");
            appendAttributes(child, value.attributes);
            appendRows(child.append_child("Files"), "File", value.files);
        }
    }

    pugi::xml_node catalogue = list.append_child("Catalogue");
    for (const Topic &topic : file.topics) {
        pugi::xml_node element = catalogue.append_child("Topic");
        appendAttributes(element, topic.attributes);
        appendRows(element.append_child("Files"), "File", topic.files);
    }

    pugi::xml_node store = list.append_child("Store");
    for (const Goods &goods : file.goods) {
        pugi::xml_node element = store.append_child("Goods");
        appendAttributes(element, goods.attributes);
        appendRows(element.append_child("Files"), "File", goods.files);
        appendRows(element.append_child("GoodsFeature"), "Trait", goods.traits);
        appendRows(element.append_child("GoodsCatalogue"), "Place", goods.places);
    }

    appendRows(list.append_child("Currencies"), "Currency", file.currencies);
    appendRows(list.append_child("Providers"), "Provider", file.providers);
    return windows1251Document(document);
}

} // namespace exchange::kx6

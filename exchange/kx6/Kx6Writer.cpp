#include "exchange/kx6/Kx6Writer.h"

#include "exchange/kx5/Kx5Writer.h"

namespace exchange::kx6 {
namespace {

// What KX6 writes inside the catalogue's elements: the pictures as `Files`
// (a characteristic's own always empty, its values in `Values`), a goods'
// rows without sets.
struct Kx6Elements
{
    pugi::xml_node valuesOf(pugi::xml_node info) const
    {
        info.append_child("Files");
        return info.append_child("Values");
    }
    void value(pugi::xml_node element, const Value &value) const
    {
        appendRows(element.append_child("Files"), "File", value.files);
    }
    void topic(pugi::xml_node element, const Topic &topic) const
    {
        appendRows(element.append_child("Files"), "File", topic.files);
    }
    void goods(pugi::xml_node element, const Goods &goods) const
    {
        appendRows(element.append_child("Files"), "File", goods.files);
        appendRows(element.append_child("GoodsFeature"), "Trait", goods.traits);
        appendRows(element.append_child("GoodsCatalogue"), "Place", goods.places);
    }
};

} // namespace

QByteArray writeKx6(const Kx6File &file)
{
    return writeCatalogue("KX6", file, Kx6Elements());
}

} // namespace exchange::kx6

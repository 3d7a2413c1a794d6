/*
 * Supplies the KX6 parts the shared catalogue writer calls: each value, section and goods gets a
 * Files list, and openValues writes an empty Files and opens Values, which closeValues closes, so
 * the two come in pairs.
 */
#include "exchange/kx6/Kx6Writer.h"

namespace exchange::kx6 {

void Kx6Elements::openValues(XmlWriter &xml) const
{
    xml.open("Files");
    xml.close();
    xml.open("Values");
}

void Kx6Elements::closeValues(XmlWriter &xml) const
{
    xml.close();
}

void Kx6Elements::value(XmlWriter &xml, const Value &value) const
{
    writeRows(xml, "Files", "File", value.files);
}

void Kx6Elements::topic(XmlWriter &xml, const Topic &topic) const
{
    writeRows(xml, "Files", "File", topic.files);
}

void Kx6Elements::goods(XmlWriter &xml, const Goods &goods) const
{
    writeRows(xml, "Files", "File", goods.files);
    writeRows(xml, "GoodsFeature", "Trait", goods.traits);
    writeRows(xml, "GoodsCatalogue", "Place", goods.places);
}

} // namespace exchange::kx6

#pragma once

// The skeleton both catalogue files are written through (KX5, Kx5Writer.h;
// KX6, Kx6Writer.h): written as they are read, an element at a time, so an
// export of the whole shop never holds the whole document.

#include "exchange/ElementAttributes.h"
#include "exchange/XmlWriter.h"

#include <QList>

namespace exchange {

// Opens the element `name` with the attributes, in their order.
void openElement(XmlWriter &xml, const char *name, const Attributes &attributes);

// An element `list`, written even when empty, holding one element `name` per
// row with the row's attributes.
template <typename Rows> void writeRows(XmlWriter &xml, const char *list, const char *name, const Rows &rows)
{
    xml.open(list);
    for (const Attributes &row : rows) {
        openElement(xml, name, row);
        xml.close();
    }
    xml.close();
}

// The skeleton both catalogue formats share: the declaration, the root and
// `GoodsList` with their attributes, then the lists in their order, each
// written even when empty: characteristics (`Feature`), sections
// (`Catalogue`), goods (`Store`), currencies, suppliers (`Providers`). An
// element of the first three goes to the writer as soon as it is handed over;
// handing one over opens its list, after closing the lists before it.
class CatalogueLists
{
public:
    // Writes the two short lists that end the file and ends the document.
    void finish(const QList<Attributes> &currencies, const QList<Attributes> &providers);

protected:
    enum class List { None, Feature, Catalogue, Store, End };

    CatalogueLists(XmlWriter &xml, const char *rootName, const Attributes &root, const Attributes &goodsList);
    // Makes `list` the open one (never one before it).
    void enter(List list);

    XmlWriter &m_xml;

private:
    List m_list = List::None;
};

// The skeleton with what `Format` writes inside its elements:
//   static constexpr const char *kRoot: the root element's name;
//   void openValues(XmlWriter &), closeValues(XmlWriter &): around an
//   `Info`'s values;
//   void value(XmlWriter &, const Value &), topic(...), goods(...): what
//   follows the element's attributes.
template <typename Format> class CatalogueWriter : public CatalogueLists
{
public:
    CatalogueWriter(XmlWriter &xml, const Attributes &root, const Attributes &goodsList)
        : CatalogueLists(xml, Format::kRoot, root, goodsList)
    {
    }

    template <typename Info> void info(const Info &info)
    {
        enter(List::Feature);
        openElement(m_xml, "Info", info.attributes);
        m_format.openValues(m_xml);
        for (const auto &value : info.values) {
            openElement(m_xml, "Value", value.attributes);
            m_format.value(m_xml, value);
            m_xml.close();
        }
        m_format.closeValues(m_xml);
        m_xml.close();
    }

    template <typename Topic> void topic(const Topic &topic)
    {
        enter(List::Catalogue);
        openElement(m_xml, "Topic", topic.attributes);
        m_format.topic(m_xml, topic);
        m_xml.close();
    }

    template <typename Goods> void goods(const Goods &goods)
    {
        enter(List::Store);
        openElement(m_xml, "Goods", goods.attributes);
        m_format.goods(m_xml, goods);
        m_xml.close();
    }

private:
    Format m_format;
};

} // namespace exchange

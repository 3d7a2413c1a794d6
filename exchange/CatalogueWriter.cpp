/*
 * Writes the skeleton the catalogue formats share: the constructor puts out the declaration, the
 * root and GoodsList, enter() moves through the lists in their order, and finish() closes them and
 * ends the document.
 */
#include "exchange/CatalogueWriter.h"

namespace exchange {
namespace {

const char *listName(int list)
{
    static constexpr const char *kNames[] = {"", "Feature", "Catalogue", "Store"};
    return kNames[list];
}

} // namespace

void openElement(XmlWriter &xml, const char *name, const Attributes &attributes)
{
    xml.open(name);
    attributes.forEach([&](const char *attribute, QByteArrayView value) { xml.attribute(attribute, value); });
}

CatalogueLists::CatalogueLists(XmlWriter &xml, const char *rootName, const Attributes &root,
                               const Attributes &goodsList)
    : m_xml(xml)
{
    m_xml.markup("<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
    openElement(m_xml, rootName, root);
    openElement(m_xml, "GoodsList", goodsList);
}

void CatalogueLists::enter(List list)
{
    Q_ASSERT(list >= m_list);
    // Steps one list at a time, so every list on the way is opened and closed even when empty:
    // from None, enter(Catalogue) opens Feature, then closes it and opens Catalogue.
    while (m_list < list) {
        if (m_list != List::None)
            m_xml.close();
        m_list = List(int(m_list) + 1);
        if (m_list != List::End)
            m_xml.open(listName(int(m_list)));
    }
}

void CatalogueLists::finish(const QList<Attributes> &currencies, const QList<Attributes> &providers)
{
    enter(List::End);
    writeRows(m_xml, "Currencies", "Currency", currencies);
    writeRows(m_xml, "Providers", "Provider", providers);
    m_xml.finish();
}

} // namespace exchange

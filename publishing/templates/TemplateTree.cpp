/*
 * Reads the template tree listing into flat entries and rebuilds the parent links from their
 * levels. parseTemplateTree keeps each element child of the root as one entry, in document order.
 * templateParents then walks that list once, placing each entry from the previous entry's level
 * and the depths it has already assigned.
 */
#include "publishing/templates/TemplateTree.h"

#include "platform/Xml.h"

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace publishing::templates {

QList<TemplateEntry> parseTemplateTree(const QByteArray &reply)
{
    const pugi::xml_document doc = platform::Xml::parse(reply);
    QList<TemplateEntry> entries;
    for (const pugi::xml_node node : doc.document_element().children()) {
        if (node.type() != pugi::node_element)
            continue;
        TemplateEntry entry;
        // The value is trimmed so padded numbers parse; a missing or non-numeric level reads as 0,
        // which makes the entry top-level.
        entry.level = platform::Xml::attributeText(node, "level").trimmed().toInt();
        entry.name = platform::Xml::attributeText(node, "name");
        entry.path = platform::Xml::attributeText(node, "path");
        entry.type = platform::Xml::attributeText(node, "type");
        entries.append(entry);
    }
    return entries;
}

QList<int> templateParents(const QList<TemplateEntry> &entries)
{
    QList<int> parents;
    QList<int> depths; // the depth each entry got in the tree
    parents.reserve(entries.size());
    depths.reserve(entries.size());
    // previousLevel is only consulted from the second entry on, so its starting value of 0 has no
    // effect.
    int previousLevel = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int level = entries[i].level;
        const int previous = static_cast<int>(i) - 1;
        int parent = -1;
        if (previous >= 0) {
            if (level == previousLevel) {
                parent = parents[previous];
            } else if (level > previousLevel) {
                // Any deeper level, even by several steps, makes the entry a child of the previous
                // one, and its depth grows by one only, so depths can differ from levels.
                parent = previous;
            } else {
                // Climb from the previous node to the ancestor as deep as this entry.
                int node = previous;
                // Example: levels 0,1,2,1. Entry 3 starts at entry 2 (depth 2 > 1), climbs to
                // entry 1 (depth 1), and so gets entry 1's parent, 0.
                while (node >= 0 && depths[node] > level)
                    node = parents[node];
                // When the climb lands on a node shallower than the level, no ancestor matches,
                // and the entry goes to the top.
                parent = node >= 0 && depths[node] == level ? parents[node] : -1;
            }
        }
        parents.append(parent);
        depths.append(parent < 0 ? 0 : depths[parent] + 1);
        previousLevel = level;
    }
    return parents;
}

} // namespace publishing::templates

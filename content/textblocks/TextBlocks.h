#pragma once

// The site's text blocks (table `text_block`): a tree of folders and blocks,
// each block with its HTML text, the kinds of page that show it, a placement
// ("PlacesTextBlock.txt") and a design set ("DirTextBlock.txt"). The tree
// itself is kept by core::TreeTable; this is what a node carries besides.

#include "content/PlaceList.h"

#include <QStringList>
#include <QVariantMap>

namespace content {

struct TextBlockDetails
{
    QString content;
    bool inFirstPage = false; // "Первой странице"
    bool inCatalog = false;   // "Страницах каталога"
    bool inPreview = false;   // "Странице товара"
    bool inTechPage = false;  // "Остальных страницах"
    QString placeCode;
    QString dirName;

    friend bool operator==(const TextBlockDetails &, const TextBlockDetails &) = default;
};

// The columns a node's details are read from (besides the tree's own).
QStringList textBlockColumns();
// A node's row (as core::TreeTable::readFields gives it) as details; empty
// columns read as empty texts and false.
TextBlockDetails textBlockDetailsOf(const QVariantMap &row);
// The details as the values written back into the row.
QVariantMap textBlockValues(const TextBlockDetails &details);

// What a new node's row gets besides its name and `isfolder`: the first
// design set (nothing when the list is empty).
QVariantMap newTextBlockDefaults(const PlaceList &designSets);

} // namespace content

#pragma once

// The section trees on screen (the main window's tree and the section picker):
// the nodes built from the rows of `topic`, and their pictures, one per section
// kind (`istype`: goods section, text page, link, front page), each in an active
// and an inactive (greyed) form.

#include "core/shopdb/SectionTree.h"

#include <QIcon>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace core {

// Item data roles of a section node: the section's `id` and its picture index.
inline constexpr int kSectionIdRole = Qt::UserRole;
inline constexpr int kSectionPictureRole = Qt::UserRole + 1;

// The picture index of a section: 2 x `istype`, plus 1 when the section is
// inactive (not shown on the site).
constexpr int sectionPictureIndex(int kind, bool active)
{
    return 2 * kind + (active ? 0 : 1);
}

// The picture with that index; an empty icon for an index no kind has.
QIcon sectionPicture(int index);

// Empties the tree and adds one node per row, nested as sectionParents() says,
// each with its name, id, picture index and picture. Returns the nodes in row
// order (the tree's display order). The tree is not repainted meanwhile.
QList<QTreeWidgetItem *> fillSectionTree(QTreeWidget *tree, const QList<SectionRow> &rows);

} // namespace core

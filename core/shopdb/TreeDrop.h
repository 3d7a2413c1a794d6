#pragma once

// Where a dragged tree node lands, decided from the place of the pointer inside
// the target's row, without a view: the view measures its row and asks here.

#include "core/shopdb/TreeTable.h"

namespace core {

// The parts of a tree row from left to right.
enum class TreeRowPart { Indentation, ExpandButton, Picture, Caption, Blank };

// The right edges of the row's parts, in the row's own x coordinates (the
// row's left edge is 0), each at least the one before: the indentation to the
// left of the node, the expand button (the last indentation step), the
// picture, the caption. Anything right of the caption is blank.
struct TreeRowGeometry
{
    int indentationEnd = 0;
    int buttonEnd = 0;
    int pictureEnd = 0;
    int captionEnd = 0;
};

TreeRowPart treeRowPartAt(int x, const TreeRowGeometry &row);

// Caption or picture: the dragged node becomes the target's last child;
// indentation: it goes in front of the target; expand button or blank: nothing.
TreeDropKind treeDropKind(TreeRowPart part);

} // namespace core

/*
 * Maps a pointer's x in a tree row to the row part under it, by testing the ascending right edges
 * in order, then maps that part to a drop kind.
 */
#include "core/shopdb/TreeDrop.h"

namespace core {

TreeRowPart treeRowPartAt(int x, const TreeRowGeometry &row)
{
    // A pointer left of the row counts as blank, so it gives no drop.
    if (x < 0)
        return TreeRowPart::Blank;
    if (x < row.indentationEnd)
        return TreeRowPart::Indentation;
    if (x < row.buttonEnd)
        return TreeRowPart::ExpandButton;
    if (x < row.pictureEnd)
        return TreeRowPart::Picture;
    if (x < row.captionEnd)
        return TreeRowPart::Caption;
    return TreeRowPart::Blank;
}

TreeDropKind treeDropKind(TreeRowPart part)
{
    switch (part) {
    case TreeRowPart::Picture:
    case TreeRowPart::Caption:
        return TreeDropKind::LastChild;
    case TreeRowPart::Indentation:
        return TreeDropKind::Before;
    case TreeRowPart::ExpandButton:
    case TreeRowPart::Blank:
        break;
    }
    return TreeDropKind::Nothing;
}

} // namespace core

/*
 * A one-column tree holds the goods card's assignment trees. fill builds items from a flat node
 * list whose parent fields point at earlier nodes, and stores each node's id, name and picture in
 * item data roles. The static helpers read those roles back, with fallbacks for a null item, and
 * setImage keeps the picture role and the icon in step.
 */
#include "catalog/ui/goods/GoodsAssignmentTree.h"

#include <QApplication>
#include <QStyle>

namespace catalog {

GoodsAssignmentTree::GoodsAssignmentTree(const QString &name, QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
}

void GoodsAssignmentTree::setImage(QTreeWidgetItem *item, int image)
{
    // The picture number is stored before the icon is set, so imageOf reads it back. Any value
    // other than Folder or Held, Item included, gets the file icon.
    item->setData(0, ImageRole, image);
    const QStyle *style = QApplication::style();
    switch (image) {
    case Folder:
        item->setIcon(0, style->standardIcon(QStyle::SP_DirIcon));
        break;
    case Held:
        item->setIcon(0, style->standardIcon(QStyle::SP_DialogApplyButton));
        break;
    default:
        item->setIcon(0, style->standardIcon(QStyle::SP_FileIcon));
        break;
    }
}

int GoodsAssignmentTree::imageOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, ImageRole).toInt() : -1;
}

qint64 GoodsAssignmentTree::idOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, IdRole).toLongLong() : 0;
}

void GoodsAssignmentTree::fill(const QList<AssignmentNode> &nodes, qint64 rememberId)
{
    // Signals are blocked so rebuilding fires no currentItemChanged, and painting is paused until
    // every item exists.
    const QSignalBlocker block(this);
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    QTreeWidgetItem *remembered = nullptr;
    for (const AssignmentNode &node : nodes) {
        // node.parent must index a node earlier in the list, because items.at reads only what was
        // already built. A negative parent makes a top-level item.
        auto *item = node.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items.at(node.parent));
        item->setText(0, node.caption());
        item->setData(0, IdRole, node.id);
        item->setData(0, NameRole, node.name);
        setImage(item, node.folder ? Folder : (node.assigned ? Held : Item));
        // Every ancestor of a held node is opened, so each assignment is visible after a refill.
        if (node.assigned)
            for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
        // A rememberId of 0 never matches. Without a match the first item becomes current, and an
        // empty list sets no current item.
        if (rememberId != 0 && node.id == rememberId)
            remembered = item;
        items.append(item);
    }
    if (!remembered && !items.isEmpty())
        remembered = items.first();
    setCurrentItem(remembered);
    setUpdatesEnabled(true);
}

} // namespace catalog

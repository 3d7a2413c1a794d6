#pragma once

// The goods card's assignment trees (characteristics, parameters, discounts):
// one node per row of a tree table, its picture telling whether the goods on
// the card holds it. Each node keeps its id, its picture and its bare name in
// item data (IdRole, ImageRole, NameRole).

#include "catalog/goods/AssignmentTree.h"

#include <QTreeWidget>

namespace catalog {

class GoodsAssignmentTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;
    static constexpr int NameRole = Qt::UserRole + 3;
    // The pictures: a folder, an item, an item the goods holds.
    enum Image { Folder = 0, Item = 2, Held = 3 };

    GoodsAssignmentTree(const QString &name, QWidget *parent);

    // Refills the tree without signals. The folders above held nodes open; the
    // node with `rememberId` (else the first) becomes current.
    void fill(const QList<AssignmentNode> &nodes, qint64 rememberId);

    static void setImage(QTreeWidgetItem *item, int image);
    static int imageOf(const QTreeWidgetItem *item); // -1 without a node
    static qint64 idOf(const QTreeWidgetItem *item); // 0 without a node
    int currentImage() const { return imageOf(currentItem()); }
};

} // namespace catalog

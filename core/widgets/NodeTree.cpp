/*
 * Rebuilds a tree widget from the tree rows of a shop table and returns the item whose id is
 * wantedId, or nullptr when there is none.
 */
#include "core/widgets/NodeTree.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace core {

QTreeWidgetItem *fillNodeTree(QTreeWidget *tree, const QSqlDatabase &db, const QString &table,
                              qint64 wantedId)
{
    // Blocks the tree's signals for the whole clear and refill, so receivers see no intermediate
    // items.
    const QSignalBlocker block(tree);
    tree->clear();
    TreeTable rows(db, *db::findShopTable(table));
    rows.load();
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon item = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.nodes().size());
    QTreeWidgetItem *wanted = nullptr;
    for (qsizetype i = 0; i < rows.nodes().size(); ++i) {
        const TreeNode &node = rows.nodes().at(i);
        const int parent = rows.parentIndex(int(i));
        // A node's parent must come earlier in nodes(), because its item is looked up in items by
        // that index.
        auto *row = parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(parent));
        row->setText(0, node.name);
        row->setIcon(0, node.folder ? folder : item);
        row->setData(0, kNodeIdRole, node.id);
        row->setData(0, kNodeFolderRole, node.folder);
        items.append(row);
        // If several nodes share wantedId, the last of them is returned.
        if (node.id == wantedId)
            wanted = row;
    }
    return wanted;
}

} // namespace core

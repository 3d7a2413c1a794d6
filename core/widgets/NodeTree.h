#pragma once

// A read-only tree of a shop's folder table, as the pickers show it: folders
// with the folder picture, items with the item picture, each item carrying
// its node id and whether it is a folder.

#include <QString>
#include <QtGlobal>

class QSqlDatabase;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {

inline constexpr int kNodeIdRole = Qt::UserRole;
inline constexpr int kNodeFolderRole = Qt::UserRole + 1;

// Clears `tree` and fills it with the nodes of the shop tree table `table`
// (without signals, so no selection change fires half-way). Returns the item
// of `wantedId`, or null when there is none. A failure to read leaves the
// tree empty and is thrown.
QTreeWidgetItem *fillNodeTree(QTreeWidget *tree, const QSqlDatabase &db, const QString &table,
                              qint64 wantedId = 0);

} // namespace core

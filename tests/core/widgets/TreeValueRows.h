#pragma once

// Rows of the shop's configurations and their slots, the tree and value list
// the tree-and-values frame's tests run on.

#include <QSqlDatabase>
#include <QStringList>

namespace treerows {

// The slots of one configuration (the one parameter), key `id`, by position.
QString slotListSql();
// The tree: folder 1 "Компьютеры" holding configurations 2 "Офис" and 3 "Игры".
void setConfigurations(const QSqlDatabase &db);
// Slots of configuration `confId` with `names`, ids firstId, firstId + 1, ...
// and positions 1, 2, ... in that order: each configuration numbers its own.
void addSlots(const QSqlDatabase &db, qint64 confId, qint64 firstId, const QStringList &names);
// The slot names of configuration `confId` by position.
QStringList slotOrder(const QSqlDatabase &db, qint64 confId);

} // namespace treerows

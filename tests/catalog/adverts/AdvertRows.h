#pragma once

// Rows of advert groups, their goods and the goods' advert placements for the
// advert windows' tests.

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace advertrows {

// The advert groups, their goods and the placements emptied, then folder 1
// "Папка" holding groups 2 "Хиты" (goods 1 and 2) and 3 "Новинки"; group 4
// "Пустая" at the top.
bool addGroupTree(const QSqlDatabase &db);
// The goods of group `groupId`, in their order.
QList<qint64> groupGoods(const QSqlDatabase &db, qint64 groupId);

// Goods 1 shows group 2 titled "Старое", at "bottom" in the "d2" form, in 4
// columns, for comparison.
bool addOldPlacement(const QSqlDatabase &db);
// The placements of group `groupId` by goods, each "goods:title:place:columns".
QStringList placements(const QSqlDatabase &db, qint64 groupId);

} // namespace advertrows

#pragma once

// Rows of characteristics, their values and the goods' values for the
// characteristics windows' tests.

#include <QSqlDatabase>
#include <QString>

namespace inforows {

// The characteristics, their values and the goods' values emptied, then
// folder 1 "Цвета" holding 2 "Цвет" and 3 "Размер"; 4 "Материал" at the top.
// "Цвет" has the values 10 "Red", 11 "Синий", 12 "red", 13 "RED" and
// "Размер" 20 "L" (positions 1 to 5). Goods 100 has 12 and 13, goods 101 has
// 11, goods 102 has 13.
bool addColourTree(const QSqlDatabase &db);
// "Материал" (4) gets the values 30 "10", 31 "9", 32 "b", 33 "A", 34 "2.5"
// at positions 6 to 10.
bool addMaterialValues(const QSqlDatabase &db);

// The characteristics, their values, the goods and the goods' values emptied,
// then 1 "Цвет" with the values 10 "Красный" and 11 "Синий", and folder 2
// "Прочее"; goods 100, 101 and 102, of which 101 has "Красный".
bool addColourAndThreeGoods(const QSqlDatabase &db);
// Removing goods' values fails from now on.
bool refuseRemovingGoodsValues(const QSqlDatabase &db);

// The number of values of all characteristics.
int valueCount(const QSqlDatabase &db);
// The positions of the values of characteristic `id` in order, joined by ",".
QString valuePositions(const QSqlDatabase &db, qint64 id);
// The characteristic a value of this name belongs to (0 when there is none).
qint64 characteristicOfValue(const QSqlDatabase &db, const QString &valueName);
// The characteristic value `valueId` belongs to.
qint64 characteristicOfValueId(const QSqlDatabase &db, qint64 valueId);
// The characteristic of the one value goods `goodsId` has.
qint64 characteristicOfGoods(const QSqlDatabase &db, qint64 goodsId);
// Every goods' value as "goods:value", by goods then value, joined by " ".
QString goodsValues(const QSqlDatabase &db);

} // namespace inforows

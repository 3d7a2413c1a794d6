#pragma once

// Rows of parameters and their values for the parameters windows' tests.

#include <QSqlDatabase>
#include <QString>

namespace paramrows {

// The parameters and their values emptied, then folder 1 "Одежда" holding
// 2 "Размер" (column 2) and, at the top, 3 "Упаковка" (a list, physical type
// 3). "Размер" has the values 10 "M" (sum 5) and 11 "S"; "Упаковка" has 12
// "Коробка" (1.5 %, sum 10); positions 1 to 3.
bool addClothesTree(const QSqlDatabase &db);
// The percent of value `id`.
bool setPercent(const QSqlDatabase &db, qint64 id, double percent);

// "column width" of parameter `id`.
QString columnAndWidth(const QSqlDatabase &db, qint64 id);
// "percent sum" of the value named `name`.
QString amounts(const QSqlDatabase &db, const QString &name);
// The number of values of all parameters.
int valueCount(const QSqlDatabase &db);

} // namespace paramrows

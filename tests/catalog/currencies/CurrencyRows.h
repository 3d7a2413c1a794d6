#pragma once

// Rows of currencies for the catalogue windows' tests.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace currencyrows {

// Empties the currencies the new shop brings.
bool clear(const QSqlDatabase &db);
// Currency 1 "руб" at rate 1, at position 5.
bool addRouble(const QSqlDatabase &db);
// The currencies' names in the order of their positions.
QStringList names(const QSqlDatabase &db);
// The rate of the currency named `name`.
double rate(const QSqlDatabase &db, const QString &name);

} // namespace currencyrows

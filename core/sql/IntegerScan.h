#pragma once

// Reading the integer columns of many rows at the cost of stepping the
// statement: for scans of a whole table (a search over every placement of the
// goods) where QSqlQuery's per-row conversion would cost more than SQLite's
// own work.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace core::db {

// Runs `sql` with `values` bound in order to its parameters and calls `row`
// with the first `columns` result columns of every row read as integers (NULL
// reads 0). Throws platform::Failure on an SQL error.
void scanIntegerRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int columns,
                     const std::function<void(const qint64 *values)> &row);

} // namespace core::db

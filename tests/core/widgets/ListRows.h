#pragma once

// Rows of the shop's supplier list, the ordered list the list frame's tests
// run on.

#include <QSqlDatabase>
#include <QStringList>

namespace listrows {

// The supplier list as the suppliers window reads it, key `id`, by position.
QString supplierListSql();
// Replaces the suppliers with `names`, ids and positions 1, 2, ... in that order.
void setSuppliers(const QSqlDatabase &db, const QStringList &names);
// The suppliers' names by position.
QStringList supplierOrder(const QSqlDatabase &db);

} // namespace listrows

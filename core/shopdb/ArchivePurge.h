#pragma once

#include <QDateTime>
#include <QSqlDatabase>

namespace core {

// The start-up purge of the orders archive: every archived order dated earlier
// than `now` minus `days` days goes, with all its basket lines and all its
// customer field values. One transaction, one statement per table, so a failure
// leaves the archive as it was and the time does not grow with the table size
// times the order count. An order without a date counts as older than any limit,
// as it always did.
//
// Returns the number of orders deleted. Throws platform::Failure on an SQL error
// (after rolling back).
int purgeArchivedOrders(QSqlDatabase db, int days, const QDateTime &now);

} // namespace core

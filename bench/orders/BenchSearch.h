#pragma once

class QSqlDatabase;

namespace bench {

// The order search on the generated shop's placed orders; prints one line per
// criterion. Returns the number of figures that missed their targets.
int benchOrderSearch(const QSqlDatabase &db);

} // namespace bench

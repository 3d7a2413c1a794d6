#pragma once

#include "bench/ShopGenerator.h"

#include <QString>

#include <vector>

namespace bench {

// The raw cost of writing what the generator wrote: for each table filled, the
// same number of rows with the same number of columns of the same SQLite storage
// types and the same primary key, written into a new plain SQLite file through
// the C API with one prepared statement per table, in one transaction, with the
// shop connection's locking and journal settings. The values are fixed texts of
// typical length and row numbers, so the work per row is binding and stepping
// only: what SQLite itself costs.
struct BareRun
{
    std::vector<double> seconds; // per table, in the order given
    double total = 0;            // all tables, the commit included
};

// Throws platform::Failure when the file cannot be created or a statement fails.
BareRun bareInsert(const QString &databaseFile, const std::vector<TableFill> &tables);

} // namespace bench

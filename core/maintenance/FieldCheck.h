#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QString>

// The field check: every table of the shop database is read whole, and a value
// that cannot be read as its column's kind (a date that is no date, a number
// column holding text) is emptied, the row kept. SQLite stores whatever it is
// given, so a row written by hand, by an old import or by a damaged file can hold
// such values; left alone they break the grids, the exports and the upload.
namespace core::maintenance {

// Clears the log, writes "== Error fields testing ==" and, per table of the
// database in name order, "+ Testing table: " and its name. Tables of the shop's
// definition are checked column by column (one statement per table that reads
// every row and empties the unreadable values: NULL, or 0 / "" in a required
// column); other tables are read to prove they can be. A table named "Backup"
// (any letter case) is someone's copy kept beside the shop's tables: it is
// neither read nor changed, and not logged.
//
// The check is one transaction (a savepoint inside the caller's). A table that
// cannot be read ends it: the abort line and the database's error text are
// logged, the values emptied in the tables before are restored, and
// platform::Failure is thrown. Returns the number of rows in which a value was
// emptied.
int checkFields(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress = {});

} // namespace core::maintenance

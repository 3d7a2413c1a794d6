#pragma once

#include "core/base/OperationLog.h"

#include <QSqlDatabase>

// The data check: the field check, the orphan cleanup and the repair of repeated
// positions, as one unit of work. The data optimisation command, the source-picture
// collection and the catalogue imports run it before their work.
namespace core::maintenance {

// Runs the three steps in one transaction: afterwards the database holds no
// unreadable values, none of the orphans the cleanup statements remove and no
// repeated positions in the tables of the repair list. Each step clears the log
// and writes its lines, so after success the log holds the position repair.
// When a step fails, everything is rolled back (the shop stays as it was), the
// log holds the failing step's lines ending with the abort line and the error,
// and platform::Failure is thrown; the caller shows the log. SQLite writes a
// committed transaction to disk itself, so no flush of table buffers follows.
void runDataCheck(const QSqlDatabase &db, LogSink &log, const Progress &progress = {});

} // namespace core::maintenance

#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QSqlDatabase>

// The data check: the field check, the orphan cleanup and the repair of repeated
// positions. The data optimisation command, the source-picture collection and the
// catalogue imports run it before their work.
namespace core::maintenance {

// Runs the three steps in order, each kept on its own: the field check is one
// transaction, every cleanup statement is one, and every table's position repair
// is one. A step that fails ends as that step ends on failure (the field check
// at the table it could not read, the cleanup at the failing statement, the
// repair of one table only) and the later steps still run, so one damaged table
// does not hold back the rest of the check. Each step clears the log and writes
// its lines, so after success the log holds the position repair and nothing is
// thrown. SQLite writes a committed transaction to disk itself, so no flush of
// table buffers follows.
//
// When any step failed, the log is refilled at the end with the lines of every
// failed step (its heading, its lines up to the abort line and the error text),
// and platform::Failure is thrown after all steps ran, so the caller shows the
// log; what the steps that succeeded did stays done.
void runDataCheck(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress = {});

} // namespace core::maintenance

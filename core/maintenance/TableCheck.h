#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QSqlDatabase>

// The table check and repair of the shop database, in process: SQLite's
// integrity check, a rebuild of every index (REINDEX) and a rebuild of the whole
// file (VACUUM). It stands where an outside table checker ran on the old table
// files: after a crash, and on the user's demand.
namespace core::maintenance {

// Clears the log, writes "== Проверка целостности таблиц ==" and one "+ SQL: " line
// per statement with what the integrity check reported when it was not "ok".
// When the first check finds damage, the check runs again after the rebuild.
// Needs the connection free: no open transaction and no statement still reading
// (the windows close their tables first), since VACUUM cannot run otherwise.
// Throws platform::Failure, after the abort line and the error in the log, when
// a statement fails or the damage remains after the rebuild.
void checkShopTables(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress = {});

} // namespace core::maintenance

#pragma once

// The shop's data check that both catalogue imports (KX5 and tab-separated)
// run before they change anything: the field check, the orphan cleanup and
// the position repair of core/maintenance/DataCheck.h, so that the import
// meets sound tables.

#include <QSqlDatabase>

namespace exchange {

// Throws platform::Failure when a step of the check failed: its message is
// the check's log (the failed steps' lines) above the failure, as the import
// window shows it; the steps that succeeded stay done.
void checkDataBeforeImport(const QSqlDatabase &db);

} // namespace exchange

#include "core/maintenance/DataCheck.h"

#include "core/sql/Transaction.h"
#include "core/maintenance/FieldCheck.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/maintenance/PositionRepair.h"

namespace core::maintenance {

void runDataCheck(const QSqlDatabase &db, LogSink &log, const Progress &progress)
{
    db::Transaction transaction(db);
    checkFields(db, log, progress);
    runCleanupStatements(db, log, progress);
    repairAllPositions(db, log, progress);
    transaction.commit();
}

} // namespace core::maintenance

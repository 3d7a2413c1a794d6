/*
 * Runs the shop's data check with its log held in memory, so that a failure reaches the caller
 * with the logged lines above its message.
 */
#include "exchange/ImportDataCheck.h"

#include "core/base/OperationLog.h"
#include "core/maintenance/DataCheck.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace exchange {

void checkDataBeforeImport(const QSqlDatabase &db)
{
    core::StringListLog log;
    try {
        core::maintenance::runDataCheck(db, log);
    } catch (const platform::Failure &failure) {
        throw platform::Failure(log.lines().join(u'\n') + u"\n\n"_s + failure.message());
    }
}

} // namespace exchange

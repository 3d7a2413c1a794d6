#include "core/maintenance/DataCheck.h"

#include "core/maintenance/FieldCheck.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/maintenance/PositionRepair.h"
#include "platform/Failure.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

// Passes every line on to the log and keeps the lines of the current step
// (a step starts by clearing the log), so a failed step's lines survive the
// clearing done by the steps after it.
class StepLog : public LogSink
{
public:
    explicit StepLog(LogSink &target) : m_target(target) {}
    void clear() override
    {
        m_target.clear();
        m_lines.clear();
    }
    void add(const QString &line) override
    {
        m_target.add(line);
        m_lines.append(line);
    }
    const QStringList &lines() const { return m_lines; }

private:
    LogSink &m_target;
    QStringList m_lines;
};

} // namespace

void runDataCheck(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    StepLog stepLog(log);
    QStringList failedLines;
    QStringList errors;
    const auto runStep = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const platform::Failure &failure) {
            QStringList lines = stepLog.lines();
            // A failure before the step's own handling (the table list could
            // not be read) still shows where the step stopped.
            if (!lines.contains(abortLine()))
                lines << abortLine() << failure.message();
            failedLines += lines;
            errors.append(failure.message());
        }
    };
    runStep([&] { checkFields(db, stepLog, progress); });
    runStep([&] { runCleanupStatements(db, stepLog, progress); });
    runStep([&] { repairAllPositions(db, stepLog, progress); });
    if (errors.isEmpty())
        return;
    log.clear();
    for (const QString &line : std::as_const(failedLines))
        log.add(line);
    throw platform::Failure(errors.join(u'\n'));
}

} // namespace core::maintenance

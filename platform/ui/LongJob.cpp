/*
 * Implements the pacing behind LongJob: due() lets a report through at most once per intervalMs,
 * except the first and a forced one. progress() and pump() both ask due() before they touch the
 * bar, the handler or the event loop. The abort flag is only read here, so a job stops at the
 * first report after abort().
 */
#include "platform/ui/LongJob.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <limits>

namespace platform {

LongJob::LongJob(Options options) : m_options(std::move(options)), m_bar(m_options.bar)
{
    if (m_options.busyCursor)
        m_cursor.emplace();
    m_sinceReport.start();
}

LongJob::~LongJob()
{
    if (m_bar && m_options.hideBarAtEnd)
        m_bar->hide();
}

bool LongJob::due(bool force)
{
    // The first report always passes, because m_reported is still false; after that only a forced
    // one or one after intervalMs does.
    if (!force && m_reported && m_sinceReport.elapsed() < m_options.intervalMs)
        return false;
    m_reported = true;
    m_sinceReport.restart();
    return true;
}

void LongJob::letEventsThrough()
{
    QCoreApplication::processEvents(m_options.userInput ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
}

bool LongJob::progress(qint64 done, qint64 total)
{
    // Forced only when a known total is reached, so the bar always shows the last step even if it
    // falls inside the interval.
    if (!due(total > 0 && done >= total))
        return !m_aborted;
    if (m_bar) {
        // A bar counts in int: large totals are scaled down to fit.
        const qint64 scale = total > std::numeric_limits<int>::max() ? total / std::numeric_limits<int>::max() + 1 : 1;
        m_bar->setMaximum(total > 0 ? int(total / scale) : 0);
        m_bar->setValue(total > 0 ? int(qMin(done, total) / scale) : 0);
        m_bar->show();
    }
    if (m_options.onProgress)
        m_options.onProgress(done, total);
    letEventsThrough();
    return !m_aborted;
}

bool LongJob::pump()
{
    if (due(false))
        letEventsThrough();
    return !m_aborted;
}

Progress LongJob::reporter()
{
    return [this](qint64 done, qint64 total) { return progress(done, total); };
}

} // namespace platform

#pragma once

// The one way a window runs a long job in its own thread (the programs start no
// threads of their own): for the job's length the busy cursor is on; progress
// goes to a bar (or a handler) at most every 50 ms, and pending events are let
// through at the same pace, so the window repaints and a "Cancel" click reaches
// abort() without the job paying for an event loop per row. Logic takes the
// job's reporter() as its progress callback: it returns false once the user
// aborted, and the logic stops there.
//
//     platform::LongJob job({.bar = PBProgress});
//     connect(BCancel, &QPushButton::clicked, this, [&job] { job.abort(); });
//     logic::run(db, job.reporter());
//
// The bar is shown while the job runs and hidden again when it ends.

#include "platform/Progress.h"
#include "platform/ui/BusyCursor.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <optional>

class QProgressBar;

namespace platform {

struct LongJobOptions
{
    // The bar that shows the progress; may be null (see onProgress).
    QProgressBar *bar = nullptr;
    // Also (or instead) told the progress, at the same pace as the bar.
    std::function<void(qint64 done, qint64 total)> onProgress;
    // Lets mouse and keys through (a "Cancel" button); off, only paint and
    // timer events pass, so nothing else in the window can start meanwhile.
    bool userInput = true;
    // Shows the wait cursor for the job's length.
    bool busyCursor = true;
    // Hides the bar when the job ends.
    bool hideBarAtEnd = true;
    // The least time between two reports, in milliseconds.
    int intervalMs = 50;
};

class LongJob
{
public:
    using Options = LongJobOptions;

    LongJob() : LongJob(LongJobOptions()) {}
    explicit LongJob(Options options);
    ~LongJob();
    LongJob(const LongJob &) = delete;
    LongJob &operator=(const LongJob &) = delete;

    // Reports `done` of `total` (total <= 0: unknown, the bar runs busy). Shown
    // at most every intervalMs, and always when done reaches total. Returns
    // false once the job was aborted.
    bool progress(qint64 done, qint64 total);
    // Lets pending events through when the interval has passed, for steps that
    // have nothing to count. Returns false once the job was aborted.
    bool pump();

    // Sets the abort flag (a "Cancel" button's handler); the job stops at its
    // next report.
    void abort() { m_aborted = true; }
    bool aborted() const { return m_aborted; }

    // progress() as the callback logic takes (platform/Progress.h).
    Progress reporter();

private:
    bool due(bool force);
    void letEventsThrough();

    Options m_options;
    QPointer<QProgressBar> m_bar;
    std::optional<BusyCursor> m_cursor;
    QElapsedTimer m_sinceReport;
    bool m_aborted = false;
    bool m_reported = false;
};

} // namespace platform

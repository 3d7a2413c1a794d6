#pragma once

// The one progress callback of the programs' logic: a job reports `done` of
// `total` (total <= 0: not known yet) and learns whether to keep going. A
// false answer asks the job to stop at that point; a job that cannot stop
// part-way (an archive being written) goes on and only reports. A window puts
// a platform::LongJob behind it (its reporter()), which moves the bar, lets
// events through and answers false once the user aborted.
//
// Jobs call it often (per row of a long walk); the callee throttles, so a
// call costs a clock read, not a repaint.

#include <QtGlobal>

#include <functional>

namespace platform {

using Progress = std::function<bool(qint64 done, qint64 total)>;

// Reports through `progress` when there is one; true means keep going (also
// when nobody listens).
inline bool report(const Progress &progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

// The progress of one step of a larger job: the step's own `done` of `total`
// is reported as the share from..to of the whole job's `wholeTotal` (the
// snapshot of a backup takes its first tenth, the archive the rest). The
// whole's answer is the step's. Empty when `whole` is.
inline Progress progressPart(Progress whole, qint64 from, qint64 to, qint64 wholeTotal)
{
    if (!whole)
        return {};
    return [whole = std::move(whole), from, to, wholeTotal](qint64 done, qint64 total) {
        const double share = total > 0 ? double(qBound<qint64>(0, done, total)) / double(total) : 0.0;
        return whole(from + qint64(double(to - from) * share), wholeTotal);
    };
}

} // namespace platform

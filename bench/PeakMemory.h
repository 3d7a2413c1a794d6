#pragma once

// The peak resident memory of this process, and of its children, read from
// the kernel.

#include <QtGlobal>

namespace bench {

// The peak resident memory of this process, in megabytes, since the last
// restartPeakMemory() (or since the start): each step of a benchmark restarts
// it before it runs and reads it after, so that the figure beside a line is
// that step's own peak and not the largest one before it.
void restartPeakMemory();
double peakMemoryMb();
// The peak resident memory of another running process of this user (a child
// started by the benchmark), in megabytes; read it before the process ends.
// 0 when the process is gone.
double processPeakMemoryMb(qint64 pid);

} // namespace bench

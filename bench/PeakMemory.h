#pragma once

// The peak resident memory of this process, read from the kernel.

namespace bench {

// The peak resident memory of this process, in megabytes, since the last
// restartPeakMemory() (or since the start): each step of a benchmark restarts
// it before it runs and reads it after, so that the figure beside a line is
// that step's own peak and not the largest one before it.
void restartPeakMemory();
double peakMemoryMb();
// The resident memory now, in megabytes: what a step's peak rose from.
double residentMemoryMb();

} // namespace bench

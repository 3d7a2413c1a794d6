#pragma once

// The verdict of every figure that has a target. Each such line prints "OK" or
// "MISS" through `verdict`, which also counts the misses of the run, so that the
// benchmark's exit status says whether every target held: a script or a person
// running `make bench` sees a miss without reading every line.
//
// Beside the word stands the peak resident memory of the process since the line
// before (or since the start), "OK  (peak 125 MB)": each verdict restarts the
// kernel's high-water mark, so a figure is its own step's peak and a shop four
// times larger shows what every step costs in memory, not only in time.

namespace bench {

// "OK" when `met`, else "MISS" (counted), with the peak memory since the last
// verdict. The text lives until the next call: one verdict per printed line.
const char *verdict(bool met);
// The same for a step measured before its lines are printed: `stepPeakMb` is
// the peak read right after that step (restartPeakMemory() before it,
// peakMemoryMb() after), printed instead of the peak since the last verdict.
const char *verdict(bool met, double stepPeakMb);
// The misses counted so far in this process.
int missCount();
// Prints the closing line ("All targets met: yes" or the number missed) and
// returns the exit status: `status` when it is already non-zero, else 1 when a
// target was missed, else 0.
int finishWithVerdicts(int status = 0);

} // namespace bench

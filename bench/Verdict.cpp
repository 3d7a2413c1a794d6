/*
 * Keeps one process-wide miss counter that each failed verdict raises and finishWithVerdicts turns
 * into the exit status; every verdict also restarts the peak-memory mark.
 */
#include "bench/Verdict.h"

#include "bench/PeakMemory.h"

#include <cstdio>

namespace bench {

namespace {

int &misses()
{
    static int count = 0;
    return count;
}

} // namespace

const char *verdict(bool met, double stepPeakMb)
{
    if (!met)
        ++misses();
    static char text[48];
    std::snprintf(text, sizeof text, "%s  (peak %.0f MB)", met ? "OK" : "MISS", stepPeakMb);
    restartPeakMemory();
    return text;
}

const char *verdict(bool met)
{
    return verdict(met, peakMemoryMb());
}

int missCount()
{
    return misses();
}

int finishWithVerdicts(int status)
{
    if (misses() == 0)
        std::printf("All targets met: yes\n");
    else
        std::printf("All targets met: NO (%d missed)\n", misses());
    std::fflush(stdout);
    // A non-zero status passed in wins over the miss count.
    if (status != 0)
        return status;
    return misses() == 0 ? 0 : 1;
}

} // namespace bench

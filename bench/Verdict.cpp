#include "bench/Verdict.h"

#include <cstdio>

namespace bench {

namespace {

int &misses()
{
    static int count = 0;
    return count;
}

} // namespace

const char *verdict(bool met)
{
    if (!met)
        ++misses();
    return met ? "OK" : "MISS";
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
    if (status != 0)
        return status;
    return misses() == 0 ? 0 : 1;
}

} // namespace bench

#pragma once

// The start-up benchmark's probe (bench_shop --startup). When the program runs
// with VB_STARTUP_PROBE set, it ends at the first rest of its event loop once
// its start-up is done and no modal window is open, after writing the
// processor time it took since it was executed (user and system, every thread,
// the dynamic linker's work before main included) as one line to standard
// output: "startup-cpu-ms <milliseconds>", after a line with its peak resident
// memory, "startup-peak-kb <kilobytes>" (the kernel's high-water mark of this
// program's own memory; getrusage's would also hold the size of the process
// that started it, as it was when it forked). The process ends at once, without
// closing its windows, so the figure holds start-up only; the benchmark puts
// back what an abnormal end leaves. Without the variable it does nothing.
//
// Header only: the benchmark's minimal Qt program, which links Qt Widgets
// alone, uses the same probe.

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace platform {

// The high-water mark of this process's resident memory (VmHWM), in kilobytes; 0 when unknown.
inline long residentPeakKb()
{
    long kb = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                break;
        }
        std::fclose(status);
    }
    return kb;
}

// `started` tells whether the program's start-up is done (the main window is
// shown and, in Vendbase, the shop is open). Call it before the event loop runs.
inline void probeStartup(std::function<bool()> started)
{
    if (!qEnvironmentVariableIsSet("VB_STARTUP_PROBE"))
        return;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    // The loop is about to wait: every event the start-up posted has been handled.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     [started = std::move(started)] {
                         if (QApplication::activeModalWidget() || !started())
                             return;
                         rusage usage{};
                         getrusage(RUSAGE_SELF, &usage);
                         const double ms = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
                         std::printf("startup-peak-kb %ld\nstartup-cpu-ms %.1f\n", residentPeakKb(), ms);
                         std::fflush(stdout);
                         std::_Exit(0);
                     });
}

} // namespace platform

#include "bench/PeakMemory.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

// A field of /proc/self/status ("VmHWM", "VmRSS") in megabytes.
double statusMb(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = field + ':';
    // A file of /proc reports no size, so atEnd() holds from the start: read
    // it whole, to its real end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

void restartPeakMemory()
{
    // "5" sets the kernel's high-water mark of resident memory back to what is
    // resident now.
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMemoryMb()
{
    return statusMb("VmHWM");
}

double residentMemoryMb()
{
    return statusMb("VmRSS");
}

} // namespace bench

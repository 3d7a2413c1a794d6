#pragma once

// What the stand-in process holds at its peak, read from /proc, for the tests
// that show a request or statement costs it no more than a bound.

#include <QFile>
#include <QString>

namespace demotest {

// The stand-in's peak memory since start(), from /proc: the peak is set back
// to what the process holds at start() and read again by riseMb().
class PeakMemory
{
public:
    explicit PeakMemory(qint64 pid) : m_proc(QStringLiteral("/proc/%1/").arg(pid)) {}

    // Only where the peak can be set back: a peak left from an earlier case
    // would hide any rise below it, and every bound would pass unmeasured.
    bool available() const
    {
        QFile clear(m_proc + QStringLiteral("clear_refs"));
        return peakKb() >= 0 && clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && clear.write("5") == 1;
    }
    void start()
    {
        QFile clear(m_proc + QStringLiteral("clear_refs"));
        if (clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            clear.write("5");
        clear.close();
        m_start = peakKb();
    }
    // Megabytes the peak grew by since start().
    qint64 riseMb() const { return (peakKb() - m_start) / 1024; }

private:
    qint64 peakKb() const
    {
        QFile status(m_proc + QStringLiteral("status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    QString m_proc;
    qint64 m_start = 0;
};

} // namespace demotest

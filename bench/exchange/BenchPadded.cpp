#include "bench/exchange/BenchPadded.h"
#include "bench/Verdict.h"

#include "exchange/common/TabText.h"
#include "exchange/kx5/Kx5Reader.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
qint64 statusBytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw platform::Failure(u"cannot write "_s + path);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"cannot read "_s + path);
    return file.readAll();
}

void measureChild(const char *what, const QString &kind, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--peak"_s, kind, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::printf("%-52s failed: %s\n", what, child.readAllStandardError().constData());
        return;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const qint64 growth = figures.value(0).toLongLong();
    // The reading runs in the child, so the line shows the child's peak, not this process's.
    const double childPeakMb = double(figures.value(1).toLongLong()) / 1048576.0;
    const qint64 size = QFile(path).size();
    const double perByte = double(growth) / double(size);
    std::printf("%-52s %8.1f MB file, peak +%8.1f MB: %5.2f bytes per byte of file (target 4: %s)\n", what,
                double(size) / 1e6, double(growth) / 1e6, perByte, bench::verdict(perByte < 4, childPeakMb));
}

} // namespace

int peakOfReading(const QStringList &arguments)
{
    const QString kind = arguments.value(0);
    const QString path = arguments.value(1);
    // The peak is counted from here: "5" sets it to what is resident now.
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    qint64 sink = 0;
    if (kind == u"kx5"_s) {
        const exchange::kx5::Kx5File file = exchange::kx5::readKx5File(path);
        sink = file.goods.size();
    } else {
        const exchange::TabLinesReading read = exchange::readTabLinesFile(path);
        if (!read.ok())
            throw platform::Failure(read.error);
        // The import's walk: every line cut into its cells, one at a time.
        read.lines.forEach(1, [&](qsizetype, QStringView line) {
            sink += exchange::splitTabCells(line).size();
            return true;
        });
    }
    // The growth, then the peak itself for the parent's verdict line.
    const qint64 peak = statusBytes("VmHWM");
    std::printf("%lld %lld\n", static_cast<long long>(peak - before + (sink < 0 ? 1 : 0)),
                static_cast<long long>(peak));
    return 0;
}

void benchPaddedMemory(const QString &workDir, const QString &kx5File, const QString &tsvFile)
{
    const QByteArray kx5 = readBytes(kx5File);
    const QByteArray tsv = readBytes(tsvFile);
    // Blanks between the elements: "><" stands only between two tags, as a
    // "<" in a value or a text is always written as a reference.
    // Sixty blanks a gap, fewer where that would pass the size the import
    // reads at all (a large shop's file), so the file measured is one it reads.
    const qint64 gaps = qMax<qint64>(1, kx5.count("><"));
    const qint64 room = (exchange::kx5::kMaxFileBytes - kx5.size()) / gaps - 2;
    QByteArray padded = kx5;
    padded.replace("><", QByteArray(">\r\n" + QByteArray(int(std::clamp<qint64>(room, 0, 60)), ' ') + "<"));
    const QString kx5Padded = workDir + u"/padded-kx5.xml"_s;
    writeBytes(kx5Padded, padded);
    QByteArray blankLines = tsv;
    blankLines.replace("\r\n", QByteArray("\r\n").repeated(31));
    const QString tsvBlank = workDir + u"/padded-blank-lines.txt"_s;
    writeBytes(tsvBlank, blankLines);
    QByteArray shortLines;
    shortLines.reserve(tsv.size());
    while (shortLines.size() < tsv.size())
        shortLines.append("1\n");
    const QString tsvShort = workDir + u"/padded-short-lines.txt"_s;
    writeBytes(tsvShort, shortLines);

    measureChild("Peak memory, KX5 file as written", u"kx5"_s, kx5File);
    measureChild("Peak memory, KX5 file padded between elements", u"kx5"_s, kx5Padded);
    measureChild("Peak memory, TXT file as written", u"tsv"_s, tsvFile);
    measureChild("Peak memory, TXT file padded with blank lines", u"tsv"_s, tsvBlank);
    measureChild("Peak memory, TXT file of the shortest lines", u"tsv"_s, tsvShort);
}

} // namespace bench

// The memory a KX5 file costs to read, against the file's size, for the
// shapes a file from outside may take: many bare elements cost the most per
// byte of file, as each becomes an element of the model. Each file is read in
// a forked child, whose peak resident memory above what it held before the
// read, less that of a child reading a small file of the same shape, is the
// cost.

#include "exchange/kx5/Kx5Reader.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;

namespace {

// A field of /proc/self/status in bytes ("VmHWM:", "VmRSS:"), -1 when unknown.
qint64 statusBytes(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    qint64 bytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, std::strlen(field)) == 0) {
            bytes = std::atoll(line + std::strlen(field)) * 1024;
            break;
        }
    }
    std::fclose(status);
    return bytes;
}

// The rise of the peak while a child reads the file; -1 when the child could
// not measure it, -2 when a read threw. The child reads a small file of the
// same shape first, so that the code and the buffers every read needs once
// are in memory before the peak is counted.
qint64 peakRiseOfReading(const QString &path, const QString &warmUp)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        qint64 rise = -1;
        bool warm = true;
        try {
            (void)readKx5File(warmUp);
        } catch (...) {
            warm = false;
        }
        // Memory the parent freed (earlier tests) would otherwise be reused
        // here without the peak rising: it is given back first.
        malloc_trim(0);
        // "5" sets the peak to what is resident now.
        FILE *clear = std::fopen("/proc/self/clear_refs", "w");
        if (!warm) {
            rise = -2;
        } else if (clear) {
            std::fputs("5", clear);
            std::fclose(clear);
            clear = nullptr;
            const qint64 before = statusBytes("VmRSS:");
            try {
                const Kx5File file = readKx5File(path);
                rise = statusBytes("VmHWM:") - before;
                // The model is whole when the peak is read.
                if (file.root.isEmpty())
                    rise = -2;
            } catch (...) {
                rise = -2;
            }
        }
        if (clear)
            std::fclose(clear);
        const ssize_t written = write(pipeEnds[1], &rise, sizeof rise);
        _exit(written == sizeof rise ? 0 : 1);
    }
    close(pipeEnds[1]);
    qint64 rise = -1;
    if (child < 0 || read(pipeEnds[0], &rise, sizeof rise) != sizeof rise)
        rise = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return rise;
}

struct Shape
{
    const char *what;
    QByteArray head;    // up to the repeated element
    QByteArray element; // repeated until the file has its size
    QByteArray tail;
    double bound; // bytes of memory per byte of file
};

QString writeShape(const QString &path, const Shape &shape, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<KX5 version=\"2.1\"><GoodsList>" +
               shape.head);
    const QByteArray run = shape.element.repeated(qsizetype(64 << 10) / shape.element.size());
    for (qint64 written = 0; written < size; written += run.size())
        file.write(run);
    file.write(shape.tail + "</GoodsList></KX5>\n");
    return file.error() == QFileDevice::NoError ? path : QString();
}

TEST(Kx5ReaderMemory, AFileOfBareElementsCostsASmallMultipleOfItsSize)
{
    if (statusBytes("VmHWM:") < 0 || !QFile::exists(u"/proc/self/clear_refs"_s))
        GTEST_SKIP() << "no peak memory to read here";
    const QString dir = testsupport::freshDir(u"kx5memory"_s);
    const Shape shapes[] = {
        {"sections", "<Catalogue>", "<Topic/>\n", "</Catalogue>", 4},
        {"currencies", "<Currencies>", "<Currency/>\n", "</Currencies>", 4},
        {"suppliers", "<Providers>", "<Provider/>", "</Providers>", 4},
        {"a list the import does not read", "<Other>", "<Thing/>\n", "</Other>", 4},
        {"values of one characteristic", "<Feature><Info id=\"1\">", "<Value/>\n", "</Info></Feature>", 4},
        {"values with their attributes", "<Feature><Info id=\"1\">",
         "<Value id=\"12345\" name=\"\xc7\xed\xe0\xf7\xe5\xed\xe8\xe5\" pos=\"7\"/>\n", "</Info></Feature>",
         4},
        {"traits of one goods", "<Store><Goods id=\"1\"><GoodsFeature>", "<Trait/>\n",
         "</GoodsFeature></Goods></Store>", 4},
        {"places of one goods", "<Store><Goods id=\"1\"><GoodsCatalogue>", "<Place/>\n",
         "</GoodsCatalogue></Goods></Store>", 4},
        {"children of one section", "<Catalogue><Topic id=\"1\">", "<x/>\n", "</Topic></Catalogue>", 4},
        {"goods", "<Store>", "<Goods/>\n", "</Store>", 4},
        {"goods with a bare picture", "<Store>", "<Goods><Icon/></Goods>\n", "</Store>", 4},
        {"pictures of one description", "<Store><Goods id=\"1\"><Appendix><Images>", "<Image/>\n",
         "</Images></Appendix></Goods></Store>", 4},
        {"goods with a bare description", "<Store>", "<Goods><Appendix/></Goods>\n", "</Store>", 4},
        // Text of the storefront's pages as a description holds it: markup
        // written as references, Russian letters, Windows line ends.
        {"the text of one description", "<Store><Goods id=\"1\"><Appendix><Description>",
         "&lt;p&gt;\xd2\xe5\xea\xf1\xf2 \xee\xef\xe8\xf1\xe0\xed\xe8\xff &amp; "
         "\xf6\xe5\xed\xe0&lt;/p&gt;\r\n",
         "</Description></Appendix></Goods></Store>", 4},
        {"other children of one description", "<Store><Goods id=\"1\"><Appendix>", "<x/>\n",
         "</Appendix></Goods></Store>", 4},
    };
    for (const Shape &shape : shapes) {
        // Large enough that what any read costs (its pieces, the parser's
        // buffers) is small beside the file: at a few megabytes that fixed
        // part alone swings the figure by a whole byte per byte on a busy machine.
        for (const qint64 size : {qint64(24) << 20}) {
            SCOPED_TRACE(std::string(shape.what) + ", " + std::to_string(size >> 20) + " MB");
            const QString path = writeShape(dir + u"/shape.xml"_s, shape, size);
            const QString warmUp = writeShape(dir + u"/small.xml"_s, shape, 1);
            ASSERT_FALSE(path.isEmpty());
            ASSERT_FALSE(warmUp.isEmpty());
            const qint64 fileSize = QFile(path).size();
            // What any read costs, whatever the file: a child reading the
            // small file of the shape again.
            const qint64 baseline = peakRiseOfReading(warmUp, warmUp);
            const qint64 rise = peakRiseOfReading(path, warmUp);
            ASSERT_GE(baseline, 0) << "the child could not read the small file or its peak";
            ASSERT_GE(rise, 0) << "the child could not read the file or its peak";
            const double perByte = double(rise - baseline) / double(fileSize);
            std::printf("  %-36s %5.1f MB: %5.2f bytes of memory per byte of file\n", shape.what,
                        double(fileSize) / (1 << 20), perByte);
            EXPECT_LE(perByte, shape.bound);
        }
    }
}

} // namespace

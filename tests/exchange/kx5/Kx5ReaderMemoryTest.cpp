// The memory a KX5 file costs to read, and to read and check, against the
// file's size, for the shapes a file from outside may take: many bare
// elements cost the most per byte of file, as each becomes an element of the
// model, and each is also a fault or three of the check. Each file is read in
// a forked child, whose peak resident memory above what it held before the
// read, less that of a child reading a small file of the same shape, is the
// cost.

#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5Reader.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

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

// What a child measured: the rise of its peak while the work ran on the
// file (-1 when it could not be measured, -2 when the work threw or failed),
// and what the work found.
template <typename Found> struct Measured
{
    qint64 rise = -1;
    Found found{};
};

// Runs `work(path)` in a forked child and measures the rise of its peak.
// `work` gives what it found (trivially copyable, sent back through a pipe),
// nothing when it failed; it holds all it made until it returns, so the peak
// is that of the whole work. The child works on a small file of the same shape
// first, so that the code and the buffers every run needs once are in memory
// before the peak is counted.
template <typename Work>
auto peakRiseInChild(const QString &path, const QString &warmUp, const Work &work)
    -> Measured<typename std::invoke_result_t<Work, const QString &>::value_type>
{
    using Found = typename std::invoke_result_t<Work, const QString &>::value_type;
    static_assert(std::is_trivially_copyable_v<Found>);
    Measured<Found> measured;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return measured;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        bool warm = true;
        try {
            warm = work(warmUp).has_value();
        } catch (...) {
            warm = false;
        }
        // Memory the parent freed (earlier tests) would otherwise be reused
        // here without the peak rising: it is given back first.
        malloc_trim(0);
        // "5" sets the peak to what is resident now.
        FILE *clear = std::fopen("/proc/self/clear_refs", "w");
        if (!warm) {
            measured.rise = -2;
        } else if (clear) {
            std::fputs("5", clear);
            std::fclose(clear);
            clear = nullptr;
            const qint64 before = statusBytes("VmRSS:");
            try {
                if (const std::optional<Found> found = work(path)) {
                    measured.rise = statusBytes("VmHWM:") - before;
                    measured.found = *found;
                } else {
                    measured.rise = -2;
                }
            } catch (...) {
                measured.rise = -2;
            }
        }
        if (clear)
            std::fclose(clear);
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(pipeEnds[1]);
    if (child < 0 || read(pipeEnds[0], &measured, sizeof measured) != sizeof measured)
        measured = {};
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return measured;
}

// The rise of the peak while a child reads the file; -1 when the child could
// not measure it, -2 when a read threw.
qint64 peakRiseOfReading(const QString &path, const QString &warmUp)
{
    const auto readModel = [](const QString &file) -> std::optional<bool> {
        const Kx5File model = readKx5File(file);
        // The model is whole when the peak is read.
        if (model.root.isEmpty())
            return std::nullopt;
        return true;
    };
    return peakRiseInChild(path, warmUp, readModel).rise;
}

struct Shape
{
    const char *what;
    QByteArray head;    // up to the repeated element
    QByteArray element; // repeated until the file has its size
    QByteArray tail;
    double bound; // bytes of memory per byte of file
    // Written as often as the element before the tail, for a shape whose
    // element opens one more level each time.
    QByteArray closing = {};
};

// Writes the shape's element over and over until the file has about `size`
// bytes; `elements`, when given, is told how many were written.
QString writeShape(const QString &path, const Shape &shape, qint64 size, qint64 *elements = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<KX5 version=\"2.1\"><GoodsList>" +
               shape.head);
    const qsizetype perRun = qsizetype(64 << 10) / (shape.element.size() + shape.closing.size());
    const QByteArray run = shape.element.repeated(perRun);
    qint64 count = 0;
    for (qint64 written = 0; written < size; written += run.size() + shape.closing.size() * perRun) {
        file.write(run);
        count += perRun;
    }
    if (!shape.closing.isEmpty()) {
        const QByteArray closingRun = shape.closing.repeated(perRun);
        for (qint64 closed = 0; closed < count; closed += perRun)
            file.write(closingRun);
    }
    if (elements)
        *elements = count;
    file.write(shape.tail + "</GoodsList></KX5>\n");
    return file.error() == QFileDevice::NoError ? path : QString();
}

TEST(Kx5ReaderMemory, AFileOfBareElementsCostsASmallMultipleOfItsSize)
{
    if (testsupport::kAddressSanitized)
        GTEST_SKIP() << testsupport::kInflatedMemory;
    if (statusBytes("VmHWM:") < 0 || !QFile::exists(u"/proc/self/clear_refs"_s))
        GTEST_SKIP() << "no peak memory to read here";
    const QString dir = testsupport::freshDir(u"kx5memory"_s);
    const QByteArray kOpen = QByteArray("<a>").repeated(40);
    const QByteArray kClose = QByteArray("</a>").repeated(40);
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
        // A picture name the reader refuses (an empty one is no file name) on
        // every element that holds a picture: the refusal costs the element
        // nothing beyond its picture.
        {"goods with a refused picture name", "<Store>", "<Goods><Icon icon_file=\"\"/></Goods>\n",
         "</Store>", 4},
        {"sections with a refused picture name", "<Catalogue>", "<Topic><Icon icon_file=\"\"/></Topic>\n",
         "</Catalogue>", 4},
        {"values with a refused picture name", "<Feature><Info id=\"1\">",
         "<Value><Icon icon_file=\"\"/></Value>\n", "</Info></Feature>", 4},
        {"pictures with a refused name", "<Store><Goods id=\"1\"><Appendix><Images>",
         "<Image><Icon icon_file=\"\"/></Image>\n", "</Images></Appendix></Goods></Store>", 4},
        {"goods with refused source and frame", "<Store>",
         "<Goods><Icon base_file=\"x\" border_file=\"/\"/></Goods>\n", "</Store>", 4},
        // Bare elements nested deeper than any file of the format, wherever
        // the reader meets them: each level is too large for a piece.
        {"nested deep in a list not read", "<Other>" + kOpen, "<x/>\n", kClose + "</Other>", 4},
        {"nested deep in a goods", "<Store><Goods id=\"1\">" + kOpen, "<x/>\n", kClose + "</Goods></Store>",
         4},
        {"nested deep in a list of traits", "<Store><Goods id=\"1\"><GoodsFeature>" + kOpen, "<x/>\n",
         kClose + "</GoodsFeature></Goods></Store>", 4},
        {"nested deep in pictures of a description", "<Store><Goods id=\"1\"><Appendix><Images>" + kOpen,
         "<x/>\n", kClose + "</Images></Appendix></Goods></Store>", 4},
        {"nested deep in the text of a description", "<Store><Goods id=\"1\"><Appendix><Description>" + kOpen,
         "<x/>\n", kClose + "</Description></Appendix></Goods></Store>", 4},
        // Kept by the model as the parser writes it, not only checked.
        {"nested deep in a description", "<Store><Goods id=\"1\"><Appendix>" + kOpen, "<x/>\n",
         kClose + "</Appendix></Goods></Store>", 4},
        // Every element a level deeper than the one before.
        {"a list not read nesting ever deeper", "<Other>", "<a>", "</Other>", 4, "</a>"},
        {"a description nesting ever deeper", "<Store><Goods id=\"1\"><Appendix>", "<a>",
         "</Appendix></Goods></Store>", 4, "</a>"},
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
            std::printf("  %-42s %5.1f MB: %5.2f bytes of memory per byte of file\n", shape.what,
                        double(fileSize) / (1 << 20), perByte);
            EXPECT_LE(perByte, shape.bound);
        }
    }
}

// A file of millions of faulty elements: the check keeps the lines of the
// first faults and counts the others, so reading and checking the file costs
// a small multiple of its size, and the count is every fault of the file.
TEST(Kx5CheckMemory, AFileOfFaultyElementsIsCheckedInASmallMultipleOfItsSizeAndItsFaultsCounted)
{
    if (testsupport::kAddressSanitized)
        GTEST_SKIP() << testsupport::kInflatedMemory;
    if (statusBytes("VmHWM:") < 0 || !QFile::exists(u"/proc/self/clear_refs"_s))
        GTEST_SKIP() << "no peak memory to read here";
    const QString dir = testsupport::freshDir(u"kx5checkmemory"_s);
    const struct
    {
        Shape shape;
        qint64 faultsEach; // lines the check gives each element
    } cases[] = {
        // "id" and "name".
        {{"goods", "<Store>", "<Goods/>\n", "</Store>", 4}, 2},
        // "id", "parent_id" and "name".
        {{"sections", "<Catalogue>", "<Topic/>\n", "</Catalogue>", 4}, 3},
        {{"values of one characteristic", "<Feature><Info id=\"1\" parent_id=\"0\" name=\"a\">", "<Value/>\n",
          "</Info></Feature>", 4},
         2},
        // "icon_file", "id" and "name".
        {{"goods with a bare picture", "<Store>", "<Goods><Icon/></Goods>\n", "</Store>", 4}, 3},
        // "id", "name" and "template_type": the shape the reader holds at its dearest.
        {{"goods with a bare description", "<Store>", "<Goods><Appendix/></Goods>\n", "</Store>", 4}, 3},
        // "icon_file" (refused, so missing), "id" and "name".
        {{"goods with a refused picture name", "<Store>", "<Goods><Icon icon_file=\"\"/></Goods>\n",
          "</Store>", 4},
         3},
        // "icon_file", the refused "base_file" and "border_file", "id" and "name".
        {{"goods with refused source and frame", "<Store>",
          "<Goods><Icon base_file=\"x\" border_file=\"/\"/></Goods>\n", "</Store>", 4},
         5},
        // "id", "name" and the "icon_file" of each value's picture.
        {{"values with a refused picture name", "<Feature><Info id=\"1\" parent_id=\"0\" name=\"a\">",
          "<Value><Icon icon_file=\"\"/></Value>\n", "</Info></Feature>", 4},
         3},
        // Only "topic_id" of each place.
        {{"places of one goods", "<Store><Goods id=\"1\" name=\"g\"><GoodsCatalogue>", "<Place/>\n",
          "</GoodsCatalogue></Goods></Store>", 4},
         1},
    };
    struct Found
    {
        qsizetype kept;
        qint64 notKept;
    };
    const auto readAndCheck = [](const QString &path) -> std::optional<Found> {
        const Kx5File file = readKx5File(path);
        const Kx5CheckLog log = checkKx5File(file);
        return Found{log.lines.size(), log.notKept};
    };
    for (const auto &[shape, faultsEach] : cases) {
        // The reader's size: smaller, what earlier tests left in the heap moves
        // the figure by most of a byte per byte. Unbounded lines would cost
        // tens of bytes per byte.
        const qint64 size = qint64(24) << 20;
        SCOPED_TRACE(shape.what);
        qint64 elements = 0;
        const QString path = writeShape(dir + u"/shape.xml"_s, shape, size, &elements);
        const QString warmUp = writeShape(dir + u"/small.xml"_s, shape, 1);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_FALSE(warmUp.isEmpty());
        const qint64 fileSize = QFile(path).size();
        const Measured<Found> baseline = peakRiseInChild(warmUp, warmUp, readAndCheck);
        const Measured<Found> measured = peakRiseInChild(path, warmUp, readAndCheck);
        ASSERT_GE(baseline.rise, 0) << "the child could not check the small file or its peak";
        ASSERT_GE(measured.rise, 0) << "the child could not check the file or its peak";
        const double perByte = double(measured.rise - baseline.rise) / double(fileSize);
        std::printf("  %-36s %5.1f MB: %5.2f bytes of memory per byte of file, %lld faults\n", shape.what,
                    double(fileSize) / (1 << 20), perByte,
                    qint64(measured.found.kept) + measured.found.notKept);
        EXPECT_LE(perByte, shape.bound);
        EXPECT_EQ(measured.found.kept, kKeptFaultLines);
        EXPECT_EQ(measured.found.notKept, faultsEach * elements - kKeptFaultLines);
    }
}

} // namespace

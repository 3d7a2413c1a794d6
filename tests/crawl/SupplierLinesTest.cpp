// The line-by-line reader of supplier files: breaks that fall on the edge of a
// read block, lines longer than a block, and text refused after the first block.
#include "crawl/pricelist/SupplierLines.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct Read
{
    QList<QByteArray> lines;
    QString error;
};

Read readAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    crawl::SupplierLines reader(buffer);
    Read result;
    QByteArrayView line;
    while (reader.next(line))
        result.lines.append(line.toByteArray());
    result.error = reader.error();
    return result;
}

constexpr qsizetype kBlock = 64 * 1024;

TEST(SupplierLines, BreaksAndLinesAcrossReadBlocks)
{
    const QByteArray filler(kBlock - 1, 'a');
    const QByteArray longLine(3 * kBlock + 17, 'b');
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"CR LF split by the block edge", filler + "\r\nx", {filler, "x"}},
        {"CR alone at the block edge", filler + "\ry\r", {filler, "y"}},
        {"an empty line after CR LF at the edge", filler + "\r\n\r\nz", {filler, "", "z"}},
        {"a line longer than a block", "1\n" + longLine + "\r\n2", {"1", longLine, "2"}},
        {"a final break adds no line", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readAll(c.bytes);
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_EQ(read.lines.size(), c.lines.size());
        for (qsizetype i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(read.lines[i], c.lines[i]) << i;
    }
}

TEST(SupplierLines, RefusedText)
{
    EXPECT_TRUE(readAll("\xEF\xBB\xBF" "a\r\n").error.contains(QStringLiteral("UTF-8")));
    // A NUL byte far into the file still refuses it.
    const Read nul = readAll(QByteArray(5 * kBlock, 'a') + '\0');
    EXPECT_FALSE(nul.error.isEmpty());
    // A line above the bound, without reading it whole first.
    const Read tooLong = readAll("ok\r\n" + QByteArray(crawl::kMaxLineBytes + 1, 'x'));
    EXPECT_EQ(tooLong.lines, QList<QByteArray>{"ok"});
    EXPECT_TRUE(tooLong.error.startsWith(QStringLiteral("Строка 2 длиннее"))) << tooLong.error.toStdString();
    // Exactly at the bound is a line.
    EXPECT_TRUE(readAll(QByteArray(crawl::kMaxLineBytes, 'x')).error.isEmpty());
}

} // namespace

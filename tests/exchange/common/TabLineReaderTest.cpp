// The line-by-line reader of tab-separated files: breaks that fall on the edge of a
// read block, lines longer than a block, and text refused after the first block.
#include "exchange/common/TabLineReader.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct Read
{
    QList<QByteArray> lines;
    QString error;
};

// A bound on the line as Vendcrawl sets it.
constexpr qsizetype kMaxLine = 1024 * 1024;

Read readAll(const QByteArray &bytes, qsizetype maxLine = kMaxLine)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    exchange::TabLineReader reader(buffer, maxLine);
    Read result;
    QByteArrayView line;
    while (reader.next(line))
        result.lines.append(line.toByteArray());
    result.error = reader.error();
    return result;
}

constexpr qsizetype kBlock = 64 * 1024;

TEST(TabLineReader, BreaksAndLinesAcrossReadBlocks)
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

TEST(TabLineReader, RefusedText)
{
    EXPECT_TRUE(readAll("\xEF\xBB\xBF" "a\r\n").error.contains(QStringLiteral("UTF-8")));
    // A NUL byte far into the file still refuses it.
    const Read nul = readAll(QByteArray(5 * kBlock, 'a') + '\0');
    EXPECT_FALSE(nul.error.isEmpty());
    // A line above the bound, without reading it whole first.
    const Read tooLong = readAll("ok\r\n" + QByteArray(kMaxLine + 1, 'x'));
    EXPECT_EQ(tooLong.lines, QList<QByteArray>{"ok"});
    EXPECT_TRUE(tooLong.error.startsWith(QStringLiteral("Строка 2 длиннее"))) << tooLong.error.toStdString();
    // Exactly at the bound is a line.
    EXPECT_TRUE(readAll(QByteArray(kMaxLine, 'x')).error.isEmpty());
    // Without a bound, any line is read.
    const Read unbounded = readAll(QByteArray(2 * kMaxLine, 'x') + "\ny", 0);
    EXPECT_TRUE(unbounded.error.isEmpty());
    EXPECT_EQ(unbounded.lines, (QList<QByteArray>{QByteArray(2 * kMaxLine, 'x'), "y"}));
}

} // namespace

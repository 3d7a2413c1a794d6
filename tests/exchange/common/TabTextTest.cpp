/*
 * Checks that tab-separated text splits into lines at CR LF, CR or LF, and that bytes which are
 * not single-byte text (byte-order marks, NUL bytes) are refused with no lines. Each parameterised
 * case goes both to decodeTabText as bytes and, through a temporary file, to readTabLinesFile. The
 * compact line store that readTabLinesFile returns must give the same lines through forEach, count
 * and firstLines. Separate tests check how splitTabCells cuts a line at tabs up to
 * kTabTextMaxCells, and that readTabTextFile refuses a missing file.
 */
#include "exchange/common/TabText.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One input for the line tests: the raw bytes, the lines they must give and whether they must be
// refused. The name becomes the gtest case name.
struct LinesCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines; // expected; ignored when refused
    // Defaults to false, so accepted cases can leave it out of their brace initialiser.
    bool refused = false;
};

class TabTextLines : public testing::TestWithParam<LinesCase>
{
};

TEST_P(TabTextLines, SplitAtEveryKindOfBreakAndRefuseWhatIsNotSingleByteText)
{
    const LinesCase &c = GetParam();
    const exchange::TabText text = exchange::decodeTabText(c.bytes);
    // ok() is negated and compared with refused; the decoder's error text is streamed so that a
    // failing case shows its reason.
    EXPECT_EQ(!text.ok(), c.refused) << text.error.toStdString();
    // A refused decode must also leave lines empty, not hold a partial result.
    if (!c.refused)
        EXPECT_EQ(text.lines, c.lines);
    else
        EXPECT_TRUE(text.lines.isEmpty());

    // The compact reading of the same bytes from a file gives the same lines.
    QTemporaryDir dir;
    // The bytes go to the file unchanged, so the file reader sees exactly the same input, NUL
    // bytes and marks included.
    QFile file(dir.filePath(u"list.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    // The file reading must refuse exactly the cases the byte decoding refuses.
    const exchange::TabLinesReading read = exchange::readTabLinesFile(file.fileName());
    EXPECT_EQ(!read.ok(), c.refused) << read.error.toStdString();
    if (c.refused)
        return;
    QStringList lines;
    // forEach numbers lines from 1 here. The lambda checks that each number is the count collected
    // so far plus one, so no line is skipped or repeated, and it returns true to go on.
    read.lines.forEach(1, [&](qsizetype number, QStringView line) {
        EXPECT_EQ(number, lines.size() + 1);
        lines.append(line.toString());
        return true;
    });
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(read.lines.count(), c.lines.size());
    // mid(0, 2) gives fewer than two when the case has fewer lines: one for OnlyABreak, none for
    // Empty.
    EXPECT_EQ(read.lines.firstLines(2), c.lines.mid(0, 2));
}

// With (1 << 20) - 1 bytes of x, the CR of BreakAcrossPieces is byte number 1 << 20 and its LF the
// next one. NulInALaterPiece puts its NUL right after 1 << 20 bytes of text. The last lambda turns
// each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextLines,
    testing::Values(
        LinesCase{"CrLf", "a\tb\r\nc\r\n", {u"a\tb"_s, u"c"_s}},
        LinesCase{"Cr", "a\tb\rc\r", {u"a\tb"_s, u"c"_s}},
        LinesCase{"Lf", "a\tb\nc\n", {u"a\tb"_s, u"c"_s}},
        LinesCase{"Mixed", "a\r\nb\rc\nd", {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        LinesCase{"NoFinalBreak", "a\r\nb", {u"a"_s, u"b"_s}},
        LinesCase{"EmptyMiddleLineKept", "a\r\n\r\nb\r\n", {u"a"_s, QString(), u"b"_s}},
        LinesCase{"OnlyABreak", "\r\n", {QString()}},
        LinesCase{"Empty", "", {}},
        LinesCase{"Cyrillic", "\xCF\xEE\xE4 \xE7\xE0\xEA\xE0\xE7", {u"Под заказ"_s}},
        LinesCase{"Utf8Bom", "\xEF\xBB\xBF" "a\r\n", {}, true},
        LinesCase{"Utf16LeBom", QByteArray("\xFF\xFE" "a\0", 4), {}, true},
        LinesCase{"Utf16BeBom", QByteArray("\xFE\xFF\0a", 4), {}, true},
        LinesCase{"NulByte", QByteArray("a\0b", 3), {}, true},
        // The file is read in pieces: a CR LF across two of them is one break.
        LinesCase{"BreakAcrossPieces", QByteArray((1 << 20) - 1, 'x') + "\r\ny\r\n\r\n",
                  {QString((1 << 20) - 1, u'x'), u"y"_s, QString()}},
        LinesCase{"NulInALaterPiece", QByteArray(1 << 20, 'x') + QByteArray("\0", 1), {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

// splitTabCells gives one cell more than there are tabs, so an empty line is one empty cell. A
// line of the numbers 1 to 1001 is cut to kTabTextMaxCells cells ending at 1000, so the limit is
// 1000 and the last number is dropped.
TEST(TabTextCells, OneMoreCellThanTabsUpToTheLimit)
{
    EXPECT_EQ(exchange::splitTabCells(u"").size(), 1);
    // Spaces stay inside a cell, and the empty cell between two tabs is kept: " a ", "", "b".
    const QList<QStringView> cells = exchange::splitTabCells(u" a \t\tb");
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0], u" a ");
    EXPECT_TRUE(cells[1].isEmpty());
    EXPECT_EQ(cells[2], u"b");

    QStringList many;
    for (int i = 1; i <= 1001; ++i)
        many.append(QString::number(i));
    const QString line = many.join(u'\t');
    const QList<QStringView> limited = exchange::splitTabCells(line);
    ASSERT_EQ(limited.size(), exchange::kTabTextMaxCells);
    EXPECT_EQ(limited.last(), u"1000");
}

TEST(TabTextFile, MissingFileIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    // A file that does not exist comes back not ok rather than throwing.
    const exchange::TabText missing = exchange::readTabTextFile(dir.filePath(u"none.txt"_s));
    EXPECT_FALSE(missing.ok());

    QFile file(dir.filePath(u"list.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two rows ended by CR LF; the final break adds no empty line, as in the CrLf case.
    file.write("A-1\t100\r\nA-2\t200\r\n");
    file.close();
    const exchange::TabText read = exchange::readTabTextFile(file.fileName());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.lines, (QStringList{u"A-1\t100"_s, u"A-2\t200"_s}));
}

} // namespace

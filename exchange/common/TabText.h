#pragma once

// Goods and price lists as suppliers' tools write them: Windows-1251 text, one
// row per line, cells separated by TAB characters, taken exactly as they stand
// (no trimming, no quoting). Both the catalogue's tab-separated import and the
// price-list updater read their files through here.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace exchange {

struct TabText
{
    // The lines without their breaks. A line ends at CR LF, CR or LF; a break at
    // the very end adds no line, an empty line elsewhere is kept.
    QStringList lines;
    // Empty when the file was read; otherwise why it was refused, in a line of
    // its own that a message can show under its heading.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Files above this size are refused before they are read: a price list is
// text, and a larger file is almost surely a wrong choice.
inline constexpr qint64 kTabTextMaxBytes = 256LL * 1024 * 1024;
// Cells after this many in one line are ignored.
inline constexpr int kTabTextMaxCells = 1000;

// Decodes and splits the bytes. Text with a UTF-8 or UTF-16 byte-order mark, or
// with NUL bytes, is refused: it is not the single-byte text these files are,
// and reading it as such would import garbage.
TabText decodeTabText(const QByteArray &bytes);

// Reads the file and decodes it as above; a file that cannot be opened or read,
// or that is larger than kTabTextMaxBytes, is refused with the reason.
TabText readTabTextFile(const QString &path);

struct TabLinesReading;

// A file's lines held compactly, for files that may be large: the decoded text
// once, each line ended by one LF, and no string per line; a line is a view
// into the text while the value lives. The text takes two bytes a character
// (reserved once from the file's size, so it never grows by copying), which
// with the reading buffer (TabLineReader.h) keeps the memory of a file of any
// shape (blank lines, short lines) within about twice its size.
class TabLines
{
public:
    // The lines as numbered in the file, from 1 (an empty line counts).
    qsizetype count() const { return m_count; }

    // Calls `visit(number, line)` for each line from number `first` on, in
    // file order, until it returns false.
    template <typename Visit>
    void forEach(qsizetype first, Visit &&visit) const
    {
        const QStringView text(m_text);
        qsizetype start = 0;
        for (qsizetype number = 1; number <= m_count; ++number) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            if (number >= first && !visit(number, text.mid(start, end - start)))
                return;
            start = end + 1;
        }
    }

    // The first `count` lines as strings (a preview).
    QStringList firstLines(qsizetype count) const;

    // Builds the lines from decoded text, by the rules of TabText.
    static TabLines fromText(QStringView text);

private:
    friend TabLinesReading readTabLinesFile(const QString &path);
    QString m_text;
    qsizetype m_count = 0;
};

struct TabLinesReading
{
    TabLines lines;
    QString error; // as TabText::error
    bool ok() const { return error.isEmpty(); }
};

// Reads the file line by line into TabLines, refusing what decodeTabText
// refuses and files above kTabTextMaxBytes.
TabLinesReading readTabLinesFile(const QString &path);

// The lines of already decoded text, by the same rules.
QStringList splitTabLines(QStringView text);

// The cells of one line, as views into it (the caller keeps the line alive):
// one more cell than the line has TABs, at most kTabTextMaxCells.
QList<QStringView> splitTabCells(QStringView line);

} // namespace exchange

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

// The lines of already decoded text, by the same rules.
QStringList splitTabLines(QStringView text);

// The cells of one line, as views into it (the caller keeps the line alive):
// one more cell than the line has TABs, at most kTabTextMaxCells.
QList<QStringView> splitTabCells(QStringView line);

} // namespace exchange

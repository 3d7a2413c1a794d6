#pragma once

// A tab-separated file read a block at a time and handed out line by line, so
// that reading never holds the file whole (the catalogue's import keeps its
// lines packed, Vendcrawl reads its files unattended, on a timer, whatever
// size they have grown to). The rules are those of TabText.h: a line ends at
// CR LF, CR or LF, a break at the very end adds no line; text with a UTF-8 or
// UTF-16 byte-order mark or with NUL bytes is refused with its words.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

class QIODevice;

namespace exchange {

class TabLineReader
{
public:
    // The device is open for reading and outlives the reader. A line longer
    // than `maxLineBytes` (when above 0) is refused without being read whole.
    explicit TabLineReader(QIODevice &device, qsizetype maxLineBytes = 0);

    // The next line without its break, in the file's bytes; false at the end
    // of the file or when the text is refused (error() then says why). The
    // view stays valid until the next call.
    bool next(QByteArrayView &line);
    // Bytes consumed so far.
    qint64 position() const { return m_consumed; }
    QString error() const { return m_error; }

private:
    bool fill();
    bool refuse(const QString &why);
    bool tooLong(qsizetype bytes) const;
    bool refuseLong();

    QIODevice &m_device;
    qsizetype m_maxLineBytes;
    QByteArray m_buffer;
    qsizetype m_start = 0; // first byte not handed out yet
    qint64 m_consumed = 0;
    qint64 m_lines = 0;
    bool m_atEnd = false;
    bool m_first = true;
    bool m_skipLf = false; // the last line ended with CR: a LF that follows belongs to it
    QString m_error;
};

// The code page as a table of characters by byte, for decoding a line into a
// buffer kept from line to line instead of a new string each time.
const std::array<char16_t, 256> &codePageTable();

// Appends the line's characters to `text`.
void appendDecoded(QString &text, QByteArrayView bytes);

} // namespace exchange

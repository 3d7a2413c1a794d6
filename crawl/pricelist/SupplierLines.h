#pragma once

// A supplier's tab-separated file read a block at a time and handed out line
// by line, so that reading never holds the file whole (Vendcrawl reads its
// files unattended, on a timer, whatever size they have grown to). The rules
// are those of the shared tab-separated reader (exchange/common/TabText.h): a
// line ends at CR LF, CR or LF, a break at the very end adds no line; text with
// a UTF-8 or UTF-16 byte-order mark or with NUL bytes is refused with that
// reader's own words.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace crawl {

// A line longer than this is refused: no price list has one, and a bound on the
// line keeps every buffer of the reader small.
inline constexpr qsizetype kMaxLineBytes = 1024 * 1024;

class SupplierLines
{
public:
    // The device is open for reading and outlives the reader.
    explicit SupplierLines(QIODevice &device);

    // The next line without its break; false at the end of the file or when
    // the text is refused (error() then says why). The view stays valid until
    // the next call.
    bool next(QByteArrayView &line);
    // Bytes consumed so far.
    qint64 position() const { return m_consumed; }
    QString error() const { return m_error; }

private:
    bool fill();
    bool refuse(const QString &why);

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_start = 0; // first byte not handed out yet
    qint64 m_consumed = 0;
    qint64 m_lines = 0;
    bool m_atEnd = false;
    bool m_first = true;
    bool m_skipLf = false; // the last line ended with CR: a LF that follows belongs to it
    QString m_error;
};

} // namespace crawl

/*
 * Reads a device in 64 KB blocks into one buffer and hands out lines as views into it. When next()
 * finds no break, it calls fill(), which drops the bytes already handed out and then appends a
 * block. The buffer therefore holds the unfinished line plus at most one block. Every refusal goes
 * through refuse(), which ends the reading.
 */
#include "exchange/common/TabLineReader.h"

#include "exchange/common/TabText.h"
#include "platform/Win1251.h"

#include <QIODevice>

#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

constexpr qsizetype kBlockBytes = 64 * 1024;

bool hasUnicodeMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

TabLineReader::TabLineReader(QIODevice &device, qsizetype maxLineBytes)
    : m_device(device), m_maxLineBytes(maxLineBytes)
{
}

bool TabLineReader::refuse(const QString &why)
{
    m_error = why;
    m_atEnd = true;
    // Clearing the buffer and setting m_atEnd makes every later fill() and next() return false at
    // once.
    m_buffer.clear();
    m_start = 0;
    return false;
}

// Appends the next block; false at the end of the file or on a failure.
bool TabLineReader::fill()
{
    if (m_atEnd)
        return false;
    if (m_start > 0) {
        // Dropping the handed-out prefix keeps the buffer from growing with the file. It moves the
        // bytes, which is why an earlier line view dies here.
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + kBlockBytes);
    const qint64 got = m_device.read(m_buffer.data() + had, kBlockBytes);
    if (got < 0) {
        const QString why = m_device.errorString();
        return refuse(why.isEmpty() ? u"Ошибка чтения файла."_s : why);
    }
    m_buffer.resize(had + qsizetype(got));
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    const QByteArrayView added(m_buffer.constData() + had, qsizetype(got));
    // The shared reader's words for text that is not single-byte.
    if (m_first) {
        m_first = false;
        // The buffer starts empty, so at the first fill it begins with the file's first bytes.
        // Only then is a mark looked for.
        if (hasUnicodeMark(m_buffer))
            return refuse(decodeTabText(m_buffer.left(3)).error);
    }
    // Every new block is searched for NUL, so a NUL deep in the file ends the reading only after
    // the earlier lines were handed out.
    if (std::memchr(added.data(), 0, std::size_t(added.size())))
        return refuse(decodeTabText(QByteArray(1, '\0')).error);
    return true;
}

bool TabLineReader::tooLong(qsizetype bytes) const
{
    return m_maxLineBytes > 0 && bytes > m_maxLineBytes;
}

bool TabLineReader::refuseLong()
{
    return refuse(u"Строка %1 длиннее %2 КБ."_s.arg(m_lines + 1).arg(m_maxLineBytes / 1024));
}

bool TabLineReader::next(QByteArrayView &line)
{
    if (!m_error.isEmpty())
        return false;
    qsizetype searchFrom = m_start;
    for (;;) {
        // A CR ending the previous line may have been the last byte of a block, and its LF is
        // dropped once bytes are there. For "a\r\nb" the first call gives "a" with m_start at 2,
        // and the second skips the LF and gives "b".
        if (m_skipLf && m_start < m_buffer.size()) {
            m_skipLf = false;
            if (m_buffer.at(m_start) == '\n') {
                ++m_start;
                ++m_consumed;
            }
            searchFrom = m_start;
        }
        const char *data = m_buffer.constData();
        qsizetype end = searchFrom;
        while (end < m_buffer.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (end < m_buffer.size()) {
            line = QByteArrayView(data + m_start, end - m_start);
            if (tooLong(line.size()))
                return refuseLong();
            m_skipLf = data[end] == '\r';
            m_consumed += end + 1 - m_start;
            m_start = end + 1;
            ++m_lines;
            return true;
        }
        // Checking before reading more refuses a line with no break as soon as its unfinished part
        // passes the limit.
        if (tooLong(end - m_start))
            return refuseLong();
        const qsizetype scanned = end - m_start;
        if (!fill()) {
            if (!m_error.isEmpty())
                return false;
            // The last line has no break.
            if (m_start >= m_buffer.size())
                return false;
            line = QByteArrayView(m_buffer.constData() + m_start, m_buffer.size() - m_start);
            m_consumed += line.size();
            m_start = m_buffer.size();
            ++m_lines;
            return true;
        }
        // fill() left m_start at 0, so the search resumes after the bytes already scanned instead
        // of rescanning the line.
        searchFrom = m_start + scanned;
    }
}

const std::array<char16_t, 256> &codePageTable()
{
    // Built once, on first use, by decoding all 256 byte values in one call; C++ makes this static
    // initialisation thread-safe.
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = platform::Win1251::decode(all);
        std::array<char16_t, 256> result{};
        for (int i = 0; i < 256; ++i)
            result[std::size_t(i)] = decoded.at(i).unicode();
        return result;
    }();
    return table;
}

void appendDecoded(QString &text, QByteArrayView bytes)
{
    const std::array<char16_t, 256> &table = codePageTable();
    const qsizetype had = text.size();
    // The string is resized once per line, and each byte then goes through the table straight into
    // the string's storage.
    text.resize(had + bytes.size());
    char16_t *out = reinterpret_cast<char16_t *>(text.data()) + had;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = table[std::uint8_t(bytes[i])];
}

} // namespace exchange

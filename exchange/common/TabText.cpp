/*
 * Turns Windows-1251 bytes into lines and cells. decodeTabText and readTabTextFile give one string
 * per line. readTabLinesFile streams the file through TabLineReader into a single TabLines text,
 * with an LF after each line, and forEach walks that text back. Refusals use the words of
 * refusedText.
 */
#include "exchange/common/TabText.h"

#include "exchange/common/TabLineReader.h"
#include "platform/Win1251.h"

#include <QFile>

namespace exchange {

namespace {

QString refusedText(const QByteArray &bytes)
{
    // The marks are checked before NUL bytes, so UTF-16 text, which is full of NULs, is reported
    // as UTF-16. An empty result means the bytes are accepted.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("Файл записан в кодировке UTF-8, а ожидается текст Windows-1251.");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("Файл записан в кодировке UTF-16, а ожидается текст Windows-1251.");
    if (bytes.contains('\0'))
        return QStringLiteral("Файл содержит нулевые байты: это не текстовый файл.");
    return {};
}

} // namespace

QStringList splitTabLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        // CR LF is one break: "a\r\n\nb\r" gives "a", "" and "b", and the final CR adds no line.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start).toString());
    return lines;
}

QList<QStringView> splitTabCells(QStringView line)
{
    QList<QStringView> cells;
    qsizetype start = 0;
    // The loop stops once 999 cells are taken. The last cell then ends at the next TAB, and
    // anything after it is dropped. A lone "\t" gives two empty cells.
    for (qsizetype i = 0; i < line.size() && cells.size() < kTabTextMaxCells - 1; ++i) {
        if (line[i] == u'\t') {
            cells.append(line.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last cell ends at the next TAB, or at the end of the line.
    const qsizetype end = line.indexOf(u'\t', start);
    cells.append(line.mid(start, (end < 0 ? line.size() : end) - start));
    return cells;
}

TabText decodeTabText(const QByteArray &bytes)
{
    TabText result;
    result.error = refusedText(bytes);
    if (result.ok())
        result.lines = splitTabLines(platform::Win1251::decode(bytes));
    return result;
}

TabText readTabTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = file.errorString()};
    // The size is checked before readAll(), so an oversized file is never loaded.
    if (file.size() > kTabTextMaxBytes)
        return {.error = QStringLiteral("Файл больше %1 МБ.").arg(kTabTextMaxBytes / (1024 * 1024))};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {.error = file.errorString()};
    return decodeTabText(bytes);
}

QStringList TabLines::firstLines(qsizetype count) const
{
    QStringList lines;
    // Returning number < count stops the walk once count lines are taken.
    forEach(1, [&](qsizetype number, QStringView line) {
        lines.append(line.toString());
        return number < count;
    });
    return lines;
}

TabLines TabLines::fromText(QStringView text)
{
    TabLines lines;
    // Each break of one or two characters becomes one LF, and only a final line without a break
    // gains a character, so the size plus one always suffices.
    lines.m_text.reserve(text.size() + 1);
    for (const QString &line : splitTabLines(text)) {
        lines.m_text.append(line);
        lines.m_text.append(u'\n');
        ++lines.m_count;
    }
    return lines;
}

TabLinesReading readTabLinesFile(const QString &path)
{
    TabLinesReading result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = file.errorString()};
    if (file.size() > kTabTextMaxBytes)
        return {.error = QStringLiteral("Файл больше %1 МБ.").arg(kTabTextMaxBytes / (1024 * 1024))};
    // One byte is one character, and a break at least one byte: the text
    // never needs more than this.
    QString &text = result.lines.m_text;
    text.reserve(file.size());
    TabLineReader reader(file);
    QByteArrayView line;
    while (reader.next(line)) {
        appendDecoded(text, line);
        text.append(u'\n');
        ++result.lines.m_count;
    }
    // On refusal the lines already read are dropped and only the error comes back.
    if (!reader.error().isEmpty())
        return {.error = reader.error()};
    return result;
}

} // namespace exchange

/*
 * Translates between the editors' controls and what the editing area reports. It looks up align
 * keywords in a fixed table, tests command status codes, parses border and size texts leniently,
 * and packs colours.
 */
#include "core/htmltext/EditorControls.h"

#include <array>

namespace core::htmltext {

namespace {

constexpr std::array<AlignEntry, 10> kAlign{{
    {u"По умолчанию", u""},
    {u"Влево", u"left"},
    {u"Вправо", u"right"},
    {u"Вверх", u"top"},
    {u"Вниз", u"bottom"},
    {u"Посредине", u"middle"},
    {u"Точно посредине", u"absmiddle"},
    {u"Точно вниз", u"absbottom"},
    {u"Базовая линия", u"baseline"},
    {u"Вверх текста", u"texttop"},
}};

} // namespace

std::span<const AlignEntry> alignEntries()
{
    return kAlign;
}

int alignIndex(const QString &value)
{
    if (value.isEmpty())
        return 0;
    // The search starts at 1 because entry 0 has an empty keyword, and an empty value was handled
    // above. For example, "Right" matches "right" and gives 2.
    for (std::size_t i = 1; i < kAlign.size(); ++i) {
        if (value.compare(QString::fromUtf16(kAlign[i].keyword), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

QString alignKeyword(int index)
{
    // A negative index, 0 and anything from 10 up all give the empty text, so no align attribute
    // is written.
    if (index <= 0 || std::size_t(index) >= kAlign.size())
        return {};
    return QString::fromUtf16(kAlign[std::size_t(index)].keyword);
}

bool isCommandEnabled(int status)
{
    return status != StatusNotSupported && status != StatusDisabled;
}

bool isCommandPressed(int status)
{
    return status == StatusLatched;
}

int borderValue(const QString &border)
{
    bool ok = false;
    const int value = border.trimmed().toInt(&ok);
    return ok ? value : 0;
}

int fontSizeEntry(const QString &size)
{
    bool ok = false;
    const int value = size.trimmed().toInt(&ok);
    // "5" gives 4. "0", "8" and "x" give 2, the "3" entry. Surrounding spaces are trimmed first.
    return (ok && value >= 1 && value <= 7) ? value - 1 : 2;
}

quint32 colorRef(const QColor &color)
{
    // Alpha is dropped. For example, QColor(255, 128, 0) gives 0x0080FF, and colorFromRef turns
    // that back into the same colour.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QColor colorFromRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

} // namespace core::htmltext

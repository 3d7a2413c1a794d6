/*
 * Converts between the stored colour number (red in the low byte) and QColor, and parses Shop.ini
 * numbers. iniInt and iniColor both go through parseIniNumber and return their fallback when it
 * yields nothing or the value is outside their own range.
 */
#include "core/pictures/IconColors.h"

#include <limits>

namespace core::pictures {

QColor colorFromRef(ColorRef ref)
{
    // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the masks drop the top byte.
    return QColor(int(ref & 0xffu), int((ref >> 8) & 0xffu), int((ref >> 16) & 0xffu));
}

ColorRef refFromColor(const QColor &color)
{
    // Converting with toRgb first lets a colour held in another spec, such as HSV, still give its
    // red, green and blue parts.
    const QColor rgb = color.toRgb();
    return ColorRef(rgb.red()) | (ColorRef(rgb.green()) << 8) | (ColorRef(rgb.blue()) << 16);
}

std::optional<qint64> parseIniNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    if (trimmed.startsWith(u'$')) {
        const QStringView digits = QStringView(trimmed).mid(1);
        // toLongLong would also take a sign or "0x" here; the hex form has neither.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return std::nullopt;
        value = digits.toLongLong(&ok, 16);
    } else {
        value = trimmed.toLongLong(&ok, 10);
        // Decimal takes any value from the lowest signed to the highest unsigned 32-bit value, so
        // both "-3" and "4294967295" parse.
        if (ok && (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max()))
            ok = false;
    }
    if (!ok)
        return std::nullopt;
    return value;
}

int iniInt(const QString &text, int fallback)
{
    const auto value = parseIniNumber(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return int(*value);
}

ColorRef iniColor(const QString &text, ColorRef fallback)
{
    const auto value = parseIniNumber(text);
    // A negative number falls back, while "$FF123456" becomes 0x00123456 once the unused top byte
    // is masked off.
    if (!value || *value < 0)
        return fallback;
    return ColorRef(*value) & 0x00ffffffu;
}

} // namespace core::pictures

#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace core::pictures {

// Colours are stored (icons.color_back, icons.color_trans, Shop.ini) as 32-bit
// numbers with red in the lowest byte, blue in the third, the top byte unused.
// These are the only conversions between that form and QColor.
using ColorRef = std::uint32_t;

QColor colorFromRef(ColorRef ref);
ColorRef refFromColor(const QColor &color);

// A whole number as Shop.ini holds it: decimal ("16777215", "-3") or, after a
// leading "$", hexadecimal ("$00FFFFFF"). Blanks around it are ignored. Nothing
// when the text is not such a number (or does not fit 32 bits).
std::optional<qint64> parseIniNumber(const QString &text);

// The number, or `fallback` when the text does not parse.
int iniInt(const QString &text, int fallback);
ColorRef iniColor(const QString &text, ColorRef fallback);

} // namespace core::pictures

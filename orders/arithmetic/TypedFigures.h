#pragma once

// How the order windows read what the user typed into a figure and how they
// show a figure: money in the Russian form with two decimals, a payment rate
// with four. A text that is no number counts as 0, without a message.

#include "core/base/Money.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace orders {

// A typed amount (core::Money::parseTyped): the Russian form first ("12,5",
// "1 234,56"), else the "." form ("12.5"), which users type as often. Anything
// else is 0.
// Not rounded: the caller keeps it at the precision of its field.
core::Money typedAmount(QStringView text);

// A typed amount kept at the field's precision (two decimals, a rate four;
// halves to the even neighbour): "12,555" in a money field is 12.56.
inline core::Money typedFigure(QStringView text, int decimals)
{
    return typedAmount(text).roundedTo(decimals);
}

// A typed whole number (partner id, quantity); 0 when the text is no integer.
qint64 typedInteger(QStringView text);

// The text a money field shows ("1005,00") and the text of a rate ("1,0050").
inline QString figureText(core::Money value)
{
    return value.toLocaleText(2);
}
inline QString rateText(core::Money value)
{
    return value.toLocaleText(4);
}

// A money column as stored, read back at its scale (2 or 4); NULL reads 0.
core::Money storedAmount(const QVariant &value, int scale);

} // namespace orders

/*
 * Converts typed texts and stored column values into Money and integers. Typed text that fails to
 * parse gives a default Money or 0, and a NULL stored value gives a default Money.
 */
#include "orders/arithmetic/TypedFigures.h"

namespace orders {

using core::Money;

Money typedAmount(QStringView text)
{
    return Money::parseTyped(text).value_or(Money());
}

qint64 typedInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

Money storedAmount(const QVariant &value, int scale)
{
    return value.isNull() ? Money() : Money::fromStorage(value.toDouble(), scale);
}

} // namespace orders

#pragma once

// The one order of the catalogue's sorts (goods of a section by article or
// name, values of a characteristic, parameters by name): texts that read as a
// number come first, by exact value; the other texts follow in Russian
// alphabetical order, ignoring letter case. Descending reverses the order
// within each group, never the groups. Equal keys keep their order.

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace catalog {

// The value of a text that reads as a number, in ten-thousandths: an optional
// sign, one to six digits, optionally "." and one to four digits (what a
// decimal of ten digits with four after the point holds). Anything else ("2,5",
// "1e3", "1234567", "", " 1") is a text.
std::optional<qint64> sortNumber(QStringView text);

// The indexes of `keys` in sorted order (a stable permutation).
QList<qsizetype> sortedOrder(const QStringList &keys, bool descending);

} // namespace catalog

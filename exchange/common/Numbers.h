#pragma once

// Numbers and prices as other programs write them into price lists and goods
// files: blanks or dots between thousands, a comma or a point as the decimal
// mark, a currency name behind the number ("1 234,50 руб."). The readers are
// pure functions: what cannot be read becomes 0 or no currency, never an error,
// and the computer's regional settings play no part.

#include "core/base/Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace exchange {

// The number in a cell: ASCII digits are kept, the first comma or full stop of
// the cell is the decimal point, every other character is dropped (so the
// result is never negative). More than four decimals round half to even; a
// value that is still above the largest money value gives 0, as does a cell
// without digits.
core::Money ParseNumber(QStringView text);

struct PriceText
{
    core::Money value;
    // What follows the last character kept for the number, without blanks and
    // TABs; the whole cell so when nothing was kept; empty when nothing follows.
    QString currency;
    friend bool operator==(const PriceText &, const PriceText &) = default;
};
PriceText ParsePriceWithCurrency(QStringView text);

// The shop's currencies by name, for the price readers: each name without its
// blanks and TABs, compared without regard to letter case by Unicode's rules
// (Latin and Cyrillic alike, whatever the machine's locale). When two names
// meet on one key, the first one given keeps it, so the caller passes the rows
// in the order of their `id`.
class CurrencyNames
{
public:
    struct Row
    {
        QString name;
        qint64 id = 0;
    };
    CurrencyNames() = default;
    explicit CurrencyNames(const QList<Row> &rows);

    // The currency id of a currency text; 0 for an empty text or no match.
    qint64 idOf(const QString &currencyText) const;

private:
    QHash<QString, qint64> m_byKey;
};

struct PriceWithCurrencyId
{
    core::Money value;
    qint64 currencyId = 0;
    friend bool operator==(const PriceWithCurrencyId &, const PriceWithCurrencyId &) = default;
};
// ParsePriceWithCurrency followed by the look-up of its currency text.
PriceWithCurrencyId PriceCurrNormal(QStringView text, const CurrencyNames &currencies);

// A count typed in a cell (a quantity, an order step, a minimum order): a
// whole number, an optional sign after optional leading blanks, below 0 too
// (kept as the supplier wrote it). A cell that is no such number (a trailing
// blank, letters, nothing) reads as 0. A whole number that does not fit the
// storefront's 32-bit columns is `refused`: the caller leaves the line out and
// says so in its log, as reading it as 0 would hide the goods.
struct CountCell
{
    qint64 value = 0;
    bool refused = false;
    friend bool operator==(const CountCell &, const CountCell &) = default;
};
CountCell ParseCount(QStringView text);
inline constexpr qint64 kLargestCount = 2147483647;
inline constexpr qint64 kSmallestCount = -kLargestCount - 1;

} // namespace exchange

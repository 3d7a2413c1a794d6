#include "exchange/common/Numbers.h"

#include <algorithm>
#include <limits>

namespace exchange {
namespace {

// The number read in one pass over the cell, without copying its digits: a
// price list has a hundred thousand of them.
struct NumberScan
{
    __int128 integer = 0;      // the integer digits, while they can still fit
    int significant = 0;       // integer digits after the leading zeros
    std::int64_t fraction = 0; // the first kDecimals fraction digits
    int fractionCount = 0;
    int next = 0;              // the first fraction digit after those
    bool restNonZero = false;  // a non-zero digit after that one
    qsizetype lastKept = -1;   // position of the last digit or decimal point kept
};

NumberScan scanNumber(QStringView text)
{
    NumberScan scan;
    bool seenPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            const int digit = c - u'0';
            if (!seenPoint) {
                if (scan.significant > 0 || digit != 0) {
                    if (scan.significant <= 19)
                        scan.integer = scan.integer * 10 + digit;
                    ++scan.significant;
                }
            } else {
                ++scan.fractionCount;
                if (scan.fractionCount <= core::Money::kDecimals)
                    scan.fraction = scan.fraction * 10 + digit;
                else if (scan.fractionCount == core::Money::kDecimals + 1)
                    scan.next = digit;
                else
                    scan.restNonZero = scan.restNonZero || digit != 0;
            }
            scan.lastKept = i;
        } else if ((c == u',' || c == u'.') && !seenPoint) {
            seenPoint = true;
            scan.lastKept = i;
        }
    }
    return scan;
}

// The digits as ten-thousandths, rounded half to even; 0 when the rounded
// value does not fit the money type.
core::Money moneyOfDigits(const NumberScan &scan)
{
    // More than 19 significant digits cannot fit whatever the fraction.
    if (scan.significant > 19)
        return {};
    __int128 raw = scan.integer;
    const int kept = std::min(scan.fractionCount, core::Money::kDecimals);
    std::int64_t fraction = scan.fraction;
    for (int i = kept; i < core::Money::kDecimals; ++i)
        fraction *= 10;
    for (int i = 0; i < core::Money::kDecimals; ++i)
        raw *= 10;
    raw += fraction;
    if (scan.fractionCount > core::Money::kDecimals) {
        if (scan.next > 5 || (scan.next == 5 && (scan.restNonZero || raw % 2 == 1)))
            ++raw;
    }
    if (raw > std::numeric_limits<std::int64_t>::max())
        return {};
    return core::Money::fromRaw(std::int64_t(raw));
}

QString withoutBlanks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            result.append(c);
    }
    return result;
}

} // namespace

core::Money ParseNumber(QStringView text)
{
    return moneyOfDigits(scanNumber(text));
}

PriceText ParsePriceWithCurrency(QStringView text)
{
    const NumberScan scan = scanNumber(text);
    PriceText price{moneyOfDigits(scan), {}};
    if (scan.lastKept + 1 < text.size())
        price.currency = withoutBlanks(text.sliced(scan.lastKept + 1));
    return price;
}

CurrencyNames::CurrencyNames(const QList<Row> &rows)
{
    for (const Row &row : rows) {
        const QString key = withoutBlanks(row.name).toCaseFolded();
        if (!m_byKey.contains(key))
            m_byKey.insert(key, row.id);
    }
}

qint64 CurrencyNames::idOf(const QString &currencyText) const
{
    if (currencyText.isEmpty())
        return 0;
    return m_byKey.value(currencyText.toCaseFolded(), 0);
}

PriceWithCurrencyId PriceCurrNormal(QStringView text, const CurrencyNames &currencies)
{
    const PriceText price = ParsePriceWithCurrency(text);
    return {price.value, currencies.idOf(price.currency)};
}

CountCell ParseCount(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return {};
    qint64 value = 0;
    bool beyond = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        // Past the largest count the digits still have to be digits.
        if (!beyond) {
            value = value * 10 + (c - u'0');
            beyond = value > -kSmallestCount;
        }
    }
    if (negative)
        value = -value;
    if (beyond || value > kLargestCount || value < kSmallestCount)
        return {0, true};
    return {value, false};
}

} // namespace exchange

#include "exchange/common/Numbers.h"

#include <limits>

namespace exchange {
namespace {

struct NumberScan
{
    QString integerDigits;
    QString fractionDigits;
    qsizetype lastKept = -1; // position of the last digit or decimal point kept
};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

NumberScan scanNumber(QStringView text)
{
    NumberScan scan;
    bool seenPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            (seenPoint ? scan.fractionDigits : scan.integerDigits).append(c);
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
    QStringView integer(scan.integerDigits);
    while (!integer.isEmpty() && integer.front() == u'0')
        integer = integer.sliced(1);
    // More than 19 significant digits cannot fit whatever the fraction.
    if (integer.size() > 19)
        return {};
    __int128 raw = 0;
    for (QChar c : integer)
        raw = raw * 10 + (c.unicode() - u'0');
    const QStringView fraction(scan.fractionDigits);
    for (int i = 0; i < core::Money::kDecimals; ++i)
        raw = raw * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    if (fraction.size() > core::Money::kDecimals) {
        const int next = fraction.at(core::Money::kDecimals).unicode() - u'0';
        bool restNonZero = false;
        for (qsizetype i = core::Money::kDecimals + 1; i < fraction.size(); ++i)
            restNonZero = restNonZero || fraction.at(i) != u'0';
        if (next > 5 || (next == 5 && (restNonZero || raw % 2 == 1)))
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

} // namespace exchange

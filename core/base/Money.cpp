#include "core/base/Money.h"

#include "platform/Failure.h"

#include <QChar>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace core {

namespace {

using Wide = __int128;

constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void throwOverflow()
{
    throw platform::Failure(QStringLiteral("Переполнение при денежном вычислении"));
}

[[noreturn]] void throwDivisionByZero()
{
    throw platform::Failure(QStringLiteral("Деление на ноль"));
}

bool fits(Wide value)
{
    return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

std::int64_t checked(Wide value)
{
    if (!fits(value))
        throwOverflow();
    return static_cast<std::int64_t>(value);
}

// numerator / denominator, to the nearest integer, halves to the even one.
Wide divideRounded(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator; // truncates towards zero
    const Wide remainder = numerator % denominator; // has the numerator's sign
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

bool isGroupBlank(char16_t c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a plain decimal number and rounds it, half to even, to `decimals`
// decimals; the result is in ten-thousandths. Group blanks are accepted only
// between two digits of the whole part.
std::optional<std::int64_t> parseDecimal(std::u16string_view text, char16_t separator, bool groups, int decimals)
{
    auto isSpace = [](char16_t c) { return QChar(c).isSpace(); };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The whole part is bounded well above the range, so the sum below never
    // leaves 128 bits; a longer number is out of range anyway.
    constexpr Wide kLimit = Wide(std::numeric_limits<std::int64_t>::max()) * 10;
    Wide scaled = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isDigit(c)) {
            scaled = scaled * 10 + (c - u'0');
            if (scaled > kLimit)
                return std::nullopt;
            anyDigit = true;
        } else if (groups && isGroupBlank(c) && i > 0 && isDigit(text[i - 1]) && i + 1 < text.size()
                   && isDigit(text[i + 1])) {
            continue;
        } else {
            break;
        }
    }

    int fractionDigits = 0;
    int roundingDigit = 0;
    bool sticky = false; // a non-zero digit after the rounding digit
    if (i < text.size() && text[i] == separator) {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const int digit = text[i] - u'0';
            if (fractionDigits < decimals) {
                scaled = scaled * 10 + digit;
                ++fractionDigits;
            } else if (fractionDigits == decimals) {
                roundingDigit = digit;
                ++fractionDigits;
            } else if (digit != 0) {
                sticky = true;
            }
            anyDigit = true;
        }
    }
    if (!anyDigit || i != text.size())
        return std::nullopt;

    for (; fractionDigits < decimals; ++fractionDigits)
        scaled *= 10;
    if (roundingDigit > 5 || (roundingDigit == 5 && (sticky || (scaled & 1) != 0)))
        ++scaled;
    scaled *= kPowersOfTen[Money::kDecimals - decimals];
    if (negative)
        scaled = -scaled;
    if (!fits(scaled))
        return std::nullopt;
    return static_cast<std::int64_t>(scaled);
}

std::u16string_view asView(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : decimals > Money::kDecimals ? Money::kDecimals : decimals;
}

// The text of a value in ten-thousandths with exactly `decimals` decimals, or
// only the decimals needed when `decimals` is negative.
QString formatRaw(std::int64_t raw, QChar separator, int decimals)
{
    const bool negative = raw < 0;
    // Through unsigned arithmetic, so the most negative value has a magnitude.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const std::uint64_t whole = magnitude / Money::kScale;
    std::uint64_t fraction = magnitude % Money::kScale;

    QString text;
    if (negative)
        text += QLatin1Char('-');
    text += QString::number(whole);

    int digits = Money::kDecimals;
    if (decimals < 0) {
        while (digits > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
    } else {
        // The caller rounded the value already, so only zeros are cut here.
        for (; digits > decimals; --digits)
            fraction /= 10;
    }
    if (digits > 0) {
        text += separator;
        text += QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    }
    return text;
}

} // namespace

Money Money::fromUnits(std::int64_t units)
{
    return Money(checked(Wide(units) * kScale));
}

std::optional<Money> Money::parseXml(QStringView text)
{
    if (const auto raw = parseDecimal(asView(text), u'.', false, kDecimals))
        return Money(*raw);
    return std::nullopt;
}

std::optional<Money> Money::parseLocale(QStringView text)
{
    if (const auto raw = parseDecimal(asView(text), u',', true, kDecimals))
        return Money(*raw);
    return std::nullopt;
}

std::optional<Money> Money::parseTyped(QStringView text)
{
    if (const auto value = parseLocale(text))
        return value;
    return parseXml(text);
}

Money Money::operator-() const
{
    return Money(checked(-Wide(m_raw)));
}

Money operator+(Money a, Money b)
{
    return Money(checked(Wide(a.m_raw) + b.m_raw));
}

Money operator-(Money a, Money b)
{
    return Money(checked(Wide(a.m_raw) - b.m_raw));
}

Money operator*(Money a, Money b)
{
    return Money(checked(divideRounded(Wide(a.m_raw) * b.m_raw, Money::kScale)));
}

Money operator*(Money a, std::int64_t factor)
{
    return Money(checked(Wide(a.m_raw) * factor));
}

Money operator/(Money a, Money b)
{
    if (b.m_raw == 0)
        throwDivisionByZero();
    return Money(checked(divideRounded(Wide(a.m_raw) * Money::kScale, b.m_raw)));
}

Money operator/(Money a, std::int64_t divisor)
{
    if (divisor == 0)
        throwDivisionByZero();
    return Money(checked(divideRounded(a.m_raw, divisor)));
}

Money Money::roundedTo(int decimals) const
{
    const std::int64_t unit = kPowersOfTen[kDecimals - clampDecimals(decimals)];
    if (unit == 1)
        return *this;
    return Money(checked(divideRounded(m_raw, unit) * unit));
}

Money Money::percentOf(Money sum) const
{
    // As every amount in memory: the product sum x percent keeps four decimals,
    // the share (that product / 100) keeps four decimals, and the stored cents
    // round that share once more; each time to the nearest, halves to even. So
    // 0.03 % of 16.67 is 0.0050 in memory and 0.00 in a money column.
    const Wide product = divideRounded(Wide(sum.m_raw) * m_raw, kScale);
    const Wide share = divideRounded(product, 100);
    const Wide cents = divideRounded(share, kScale / 100);
    return Money(checked(cents * (kScale / 100)));
}

QString Money::toXmlText() const
{
    return formatRaw(m_raw, QLatin1Char('.'), -1);
}

QString Money::toLocaleText(int decimals) const
{
    const int kept = clampDecimals(decimals);
    return formatRaw(roundedTo(kept).m_raw, QLatin1Char(','), kept);
}

QString Money::toGroupedText(int decimals) const
{
    QString text = toLocaleText(decimals);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype wholeEnd = comma < 0 ? text.size() : comma;
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype at = wholeEnd - 3; at > first; at -= 3)
        text.insert(at, QLatin1Char(' '));
    return text;
}

QString Money::storedGroupedText(double stored, int decimals)
{
    try {
        return fromStorage(stored, decimals).toGroupedText(decimals);
    } catch (const platform::Failure &) {
        return QString::number(stored, 'g', 17);
    }
}

QString Money::toShortLocaleText() const
{
    return formatRaw(m_raw, QLatin1Char(','), -1);
}

double Money::toStorage(int scale) const
{
    // An integer below 2^53 and 10000 are both exact doubles, and the division
    // is correctly rounded, so this is the double nearest to the decimal value.
    return static_cast<double>(roundedTo(scale).m_raw) / static_cast<double>(kScale);
}

Money Money::fromStorage(double value, int scale)
{
    if (!std::isfinite(value))
        throwOverflow();
    // Fixed notation with the fewest digits that read back as the same double;
    // the largest finite double needs 309 digits, the smallest about 330.
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        throwOverflow();
    char16_t wide[sizeof buffer];
    const std::size_t length = static_cast<std::size_t>(end - buffer);
    for (std::size_t i = 0; i < length; ++i)
        wide[i] = static_cast<unsigned char>(buffer[i]);
    const auto raw = parseDecimal(std::u16string_view(wide, length), u'.', false, clampDecimals(scale));
    if (!raw)
        throwOverflow();
    return Money(*raw);
}

} // namespace core

#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace core {

// An amount of money in fixed point: a 64-bit count of ten-thousandths, so four
// fractional digits are exact. Nothing here computes in floating point.
//
// Range: -922 337 203 685 477.5808 to 922 337 203 685 477.5807. A result outside
// it (sum, difference, product, quotient, negation, a parsed or stored value) is
// never wrapped silently: the operation throws platform::Failure("Переполнение
// при денежном вычислении"). Division by zero throws platform::Failure("Деление
// на ноль"); callers that must show "0" instead (the calculator) catch it.
//
// Rounding is always to the nearest, halves to the even neighbour:
//   - products and quotients keep four decimals, rounded from the exact value;
//   - sums, differences and products by an integer are exact;
//   - a money column of the shop database keeps two decimals (roundedToCents:
//     19.99 x 1.5 = 29.985 is stored as 29.98), rates and multipliers four;
//   - a percentage of a sum is worked out as amounts in memory are (product and
//     quotient each to four decimals), then kept to two decimals (percentOf).
class Money
{
public:
    static constexpr std::int64_t kScale = 10000; // ten-thousandths per unit
    static constexpr int kDecimals = 4;

    constexpr Money() = default;

    // From a count of ten-thousandths: fromRaw(12345) is 1.2345.
    static constexpr Money fromRaw(std::int64_t raw) { return Money(raw); }
    // From whole units: fromUnits(15) is 15. Throws when out of range.
    static Money fromUnits(std::int64_t units);

    // The machine form of the storefront's XML and of request values: optional
    // "-" (or "+"), digits, optionally "." and more digits ("1500", "-12.5",
    // ".5", "5."). No group separators, no exponent, no blanks inside; blanks
    // around the number are ignored. More than four decimals round half to even.
    // Anything else, or a value out of range, gives nothing.
    static std::optional<Money> parseXml(QStringView text);

    // What a Russian user types: "1234,56", "-0,5", and, as group separators in
    // the whole part only, blanks, no-break spaces and narrow no-break spaces
    // between digits ("1 234,56"). A "." is not a decimal separator here.
    // Otherwise as parseXml.
    static std::optional<Money> parseLocale(QStringView text);

    // What a user types into an amount field, whatever separator he reached
    // for: the Russian form first ("1 234,56"), then the machine form with a
    // "." ("1234.56"; no group blanks there). The one reader of typed amounts.
    static std::optional<Money> parseTyped(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) { return a.m_raw <=> b.m_raw; }

    Money operator-() const;
    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }

    // Rounded to four decimals.
    friend Money operator*(Money a, Money b);
    friend Money operator/(Money a, Money b);
    friend Money operator/(Money a, std::int64_t divisor);
    // Exact.
    friend Money operator*(Money a, std::int64_t factor);
    friend Money operator*(std::int64_t factor, Money a) { return a * factor; }

    // Rounded to 0..4 decimals (values outside are clamped to that range).
    Money roundedTo(int decimals) const;
    Money roundedToCents() const { return roundedTo(2); }

    // This many percent of the sum as a two-decimal amount:
    // Money::fromUnits(15).percentOf(sum) is 15 % of sum. The steps round as
    // the shop's arithmetic does: sum x percent to four decimals, / 100 to four
    // decimals, then to two (0.03 % of 16.67: 0.5001, 0.0050, 0.00).
    Money percentOf(Money sum) const;

    // "." separator, no group separators, leading "-", only the decimals needed:
    // "1500", "12.5", "0.0001", "-3.25", zero gives "0".
    QString toXmlText() const;

    // The Russian form shown in edits and grids: "," separator and exactly
    // `decimals` decimals (0..4, rounded half to even): "1234,56", "-0,50".
    // There are no group separators on purpose: the same text goes into edits
    // that are read back with parseLocale and into texts other programs read.
    QString toLocaleText(int decimals = 2) const;

    // As toLocaleText, with a blank between groups of three digits of the whole
    // part, the form grids and report totals show ("###,###,###,##0.00"):
    // "1 234 567,89", "-1 000,0000". For display only; never read back.
    QString toGroupedText(int decimals = 2) const;
    // The grouped form of what a REAL column of that scale holds, as grids,
    // footers and reports show it: fromStorage(stored, decimals) grouped
    // (29.979999999999997 shows "29,98"). A value no amount can hold (not
    // finite, beyond the range) shows as the plain number instead of throwing
    // while a grid paints.
    static QString storedGroupedText(double stored, int decimals = 2);

    // The Russian form with only the decimals needed (the calculator's):
    // "12,5", "3", "0,0001".
    QString toShortLocaleText() const;

    // For a REAL column of the given scale (2 or 4): the value rounded to the
    // scale, as the nearest double (so it compares equal to the literal 29.98 in
    // SQL). Exact up to 2^53 ten-thousandths (about 900 billion units).
    double toStorage(int scale) const;

    // What a REAL column holds, read back rounded to the column's scale (2 or 4).
    // The double is taken as the shortest decimal that reads back as the same
    // double, and that decimal is rounded half to even: 29.979999999999997 gives
    // 29.98, the SQL product 19.99 * 1.5 gives 29.98. Throws for NaN, infinity
    // or a value out of range.
    static Money fromStorage(double value, int scale);

private:
    explicit constexpr Money(std::int64_t raw) : m_raw(raw) {}

    std::int64_t m_raw = 0;
};

} // namespace core

/*
 * Exercises the fixed-point amount type: arithmetic with half-to-even rounding to four decimals,
 * rounding to fewer decimals, the machine, locale and grouped text forms, the three parsers, and
 * conversion to and from stored doubles. Every amount is built from machine text by m and compared
 * for equality, so each expectation is an exact count of ten-thousandths. The parameterized suites
 * hold tables of operands and results, and the PrintTo overloads let a failure name its case.
 * Errors are compared through failureOf, which returns the message of the thrown failure.
 */
#include "core/base/Money.h"

#include "tests/core/base/MoneyTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <limits>

using core::Money;
using moneytesting::failureOf;
using moneytesting::m;
using moneytesting::q;

namespace {

// The raw extremes of the range; in machine text they are 922337203685477.5807 and
// -922337203685477.5808, as the text table below checks.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Two operands and the expected result, all in machine text; they are parsed only inside the test,
// so a mistyped literal throws there and fails that one case.
struct BinaryCase
{
    const char *a;
    const char *b;
    const char *expected;
};

// Found by argument-dependent lookup, so a failing case prints its three texts instead of the
// struct's bytes.
void PrintTo(const BinaryCase &c, std::ostream *out)
{
    *out << c.a << ", " << c.b << " -> " << c.expected;
}

class MoneyProduct : public testing::TestWithParam<BinaryCase>
{};

TEST_P(MoneyProduct, RoundsToFourDecimalsHalfToEven)
{
    const BinaryCase &c = GetParam();
    // The product is checked in both orders, so a tie must round the same way whichever operand
    // comes first.
    EXPECT_EQ(m(c.a) * m(c.b), m(c.expected));
    EXPECT_EQ(m(c.b) * m(c.a), m(c.expected));
}

// The last case gives 900000000000000, near the top of the range, while its raw values multiplied
// come to 9e22, far beyond 64 bits; it passes only if that product is never formed in a plain
// 64-bit integer.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyProduct,
                         testing::Values(BinaryCase{"1.5", "0.0001", "0.0002"},   // 0.00015: up to the even 2
                                         BinaryCase{"2.5", "0.0001", "0.0002"},   // 0.00025: down to the even 2
                                         BinaryCase{"-1.5", "0.0001", "-0.0002"}, // negative ties mirror
                                         BinaryCase{"-2.5", "0.0001", "-0.0002"},
                                         BinaryCase{"0.0001", "0.5", "0"},
                                         BinaryCase{"0.0003", "0.5", "0.0002"},
                                         BinaryCase{"1.2345", "1.0001", "1.2346"}, // 1.23462345
                                         BinaryCase{"1.2345", "1.2345", "1.524"},  // 1.52399025
                                         BinaryCase{"-1.2345", "1.2345", "-1.524"},
                                         BinaryCase{"19.99", "1.5", "29.985"},
                                         BinaryCase{"900000000", "1000000", "900000000000000"}));

class MoneyQuotient : public testing::TestWithParam<BinaryCase>
{};

TEST_P(MoneyQuotient, RoundsToFourDecimalsHalfToEven)
{
    const BinaryCase &c = GetParam();
    // The sign follows the operands, and the tie rule holds for negatives: 0.0005 / -2 is exactly
    // -0.00025, which goes to the even -0.0002.
    EXPECT_EQ(m(c.a) / m(c.b), m(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyQuotient,
                         testing::Values(BinaryCase{"1", "3", "0.3333"}, BinaryCase{"2", "3", "0.6667"},
                                         BinaryCase{"-2", "3", "-0.6667"}, BinaryCase{"2", "-3", "-0.6667"},
                                         BinaryCase{"0.0001", "2", "0"}, BinaryCase{"0.0003", "2", "0.0002"},
                                         BinaryCase{"-0.0003", "2", "-0.0002"}, BinaryCase{"0.0005", "-2", "-0.0002"},
                                         BinaryCase{"10", "0.0003", "33333.3333"},
                                         BinaryCase{"2.25", "0.15", "15"}));

// An integer may stand on either side of the operator and is taken as a whole amount, not as raw
// ten-thousandths: 19.99 * 3 is 59.97.
TEST(Money, IntegerFactorsAndDivisors)
{
    EXPECT_EQ(m("19.99") * 3, m("59.97"));
    EXPECT_EQ(-2 * m("0.0001"), m("-0.0002"));
    EXPECT_EQ(m("0.0005") / 2, m("0.0002")); // 0.00025
    EXPECT_EQ(m("0.0007") / 2, m("0.0004")); // 0.00035
    EXPECT_EQ(m("-0.0007") / 2, m("-0.0004"));
    EXPECT_EQ(m("10") / 3, m("3.3333"));
}

TEST(Money, SumsAreExactAndCompare)
{
    // Exact because amounts are whole ten-thousandths; the same sum in doubles does not compare
    // equal to 0.3.
    EXPECT_EQ(m("0.1") + m("0.2"), m("0.3"));
    EXPECT_EQ(m("0.0001") - m("0.0002"), m("-0.0001"));
    EXPECT_EQ(-m("12.5"), m("-12.5"));
    // A default-constructed amount is zero, so the running total starts at nothing: 1.25 - 0.5
    // gives 0.75.
    Money total;
    total += m("1.25");
    total -= m("0.5");
    EXPECT_EQ(total, m("0.75"));
    EXPECT_LT(m("-0.0001"), Money());
    EXPECT_GT(m("1.0001"), m("1"));
    // One unit is 10000 raw, so fromUnits(15) and fromRaw(150000) are the same amount.
    EXPECT_EQ(Money::fromUnits(15), Money::fromRaw(150000));
}

TEST(Money, DivisionByZeroAndOverflowFail)
{
    const QString zero = q("Деление на ноль");
    const QString overflow = q("Переполнение при денежном вычислении");
    // Dividing by a zero amount and by the integer 0 give the same message.
    EXPECT_EQ(failureOf([] { return m("1") / Money(); }), zero);
    EXPECT_EQ(failureOf([] { return m("1") / 0; }), zero);
    EXPECT_EQ(failureOf([] { return Money::fromRaw(kMax) + Money::fromRaw(1); }), overflow);
    EXPECT_EQ(failureOf([] { return Money::fromRaw(kMin) - Money::fromRaw(1); }), overflow);
    // Negating the lowest raw value has no positive counterpart in 64 bits, so it overflows, while
    // negating the highest gives kMin + 1.
    EXPECT_EQ(failureOf([] { return -Money::fromRaw(kMin); }), overflow);
    // 1000000000 * 1000000 is 1e15 units, past the top of about 9.22e14, even though each operand
    // is in range.
    EXPECT_EQ(failureOf([] { return m("1000000000") * m("1000000"); }), overflow);
    EXPECT_EQ(failureOf([] { return Money::fromRaw(kMax) * 2; }), overflow);
    // 1000000000000 / 0.0001 is 1e16 units, so a small divisor can overflow a quotient as well.
    EXPECT_EQ(failureOf([] { return m("1000000000000") / m("0.0001"); }), overflow);
    // fromUnits checks its range too: 1e15 units cannot be held as raw ten-thousandths.
    EXPECT_EQ(failureOf([] { return Money::fromUnits(1000000000000000); }), overflow);
    // The edges of the range themselves are fine.
    EXPECT_EQ(Money::fromRaw(kMax) - Money::fromRaw(kMax), Money());
    EXPECT_EQ(-Money::fromRaw(kMax), Money::fromRaw(kMin + 1));
}

// A value, the number of decimals to keep, and the expected result, with value and result in
// machine text.
struct RoundCase
{
    const char *value;
    int decimals;
    const char *expected;
};

void PrintTo(const RoundCase &c, std::ostream *out)
{
    *out << c.value << " to " << c.decimals << " -> " << c.expected;
}

class MoneyRounding : public testing::TestWithParam<RoundCase>
{};

TEST_P(MoneyRounding, HalfToEven)
{
    const RoundCase &c = GetParam();
    // roundedToCents must agree with roundedTo(2) on every two-decimal case in the table.
    EXPECT_EQ(m(c.value).roundedTo(c.decimals), m(c.expected));
    if (c.decimals == 2) {
        EXPECT_EQ(m(c.value).roundedToCents(), m(c.expected));
    }
}

// Ties go to the even last digit in both signs: 29.985 and 29.975 both give 29.98; 0.1251 lies
// past the tie and goes up to 0.13; 29.9849 lies short of it and stays at 29.98.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyRounding,
                         testing::Values(RoundCase{"29.985", 2, "29.98"}, RoundCase{"29.975", 2, "29.98"},
                                         RoundCase{"-29.985", 2, "-29.98"}, RoundCase{"-29.975", 2, "-29.98"},
                                         RoundCase{"0.125", 2, "0.12"}, RoundCase{"0.135", 2, "0.14"},
                                         RoundCase{"0.1251", 2, "0.13"}, RoundCase{"29.9849", 2, "29.98"},
                                         RoundCase{"-0.0049", 2, "0"}, RoundCase{"2.5", 0, "2"},
                                         RoundCase{"3.5", 0, "4"}, RoundCase{"-2.5", 0, "-2"},
                                         RoundCase{"0.45", 1, "0.4"}, RoundCase{"0.55", 1, "0.6"},
                                         RoundCase{"1.2345", 4, "1.2345"}, RoundCase{"1.2345", 3, "1.234"}));

// percentOf keeps the exact product only to four decimals and then rounds to cents, so a product a
// little above a half-cent can be stored as an exact tie and then go to the even cent, unlike one
// rounding of the exact value.
TEST(Money, PercentOfRoundsToFourDecimalsThenToCents)
{
    struct Case
    {
        const char *percent;
        const char *sum;
        const char *expected;
    };
    const Case cases[] = {
        {"15", "100", "15"},
        {"33.3333", "100", "33.33"},
        {"5", "0.1", "0"},        // 0.005: down to the even 0
        {"5", "0.3", "0.02"},     // 0.015: up to the even 2
        {"5", "0.5", "0.02"},     // 0.025: down to the even 2
        {"5", "-0.3", "-0.02"},
        {"0.03", "16.67", "0"},   // 0.005001: 0.0050 in memory, then down to the even 0
        {"1.4951", "1", "0.02"},  // 0.014951: 0.0150 in memory, then up to the even 2
        {"0.5001", "-1", "0"},
        {"12.5", "0.1", "0.01"},  // 0.0125
        {"100", "1234.5678", "1234.57"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m(c.percent).percentOf(m(c.sum)), m(c.expected)) << c.percent << "% of " << c.sum;
}

// The machine text is the shortest form: trailing zeros and a bare point are dropped, and a
// negative keeps its sign down to a single ten-thousandth.
TEST(Money, XmlText)
{
    struct Case
    {
        Money value;
        const char *text;
    };
    const Case cases[] = {
        {Money::fromUnits(1500), "1500"},     {Money::fromRaw(125000), "12.5"},
        {Money::fromRaw(1), "0.0001"},        {Money(), "0"},
        {Money::fromRaw(-32500), "-3.25"},    {Money::fromRaw(-1), "-0.0001"},
        {Money::fromRaw(1005000), "100.5"},   {Money::fromRaw(kMax), "922337203685477.5807"},
        {Money::fromRaw(kMin), "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.toXmlText(), QString::fromLatin1(c.text));
        // Reading back each text must give the same amount, the two range extremes included.
        EXPECT_EQ(Money::parseXml(c.value.toXmlText()), c.value) << c.text;
    }
}

TEST(Money, LocaleText)
{
    // The locale form uses a comma, two decimals by default and no grouping, so 1500 shows as
    // 1500,00.
    EXPECT_EQ(m("1234.56").toLocaleText(), q("1234,56"));
    EXPECT_EQ(m("-0.5").toLocaleText(), q("-0,50"));
    // The default two decimals round half-to-even, as roundedTo does: 29.985 shows as 29,98.
    EXPECT_EQ(m("29.985").toLocaleText(), q("29,98"));
    // An amount that rounds to zero shows without a sign even when it was negative.
    EXPECT_EQ(m("-0.004").toLocaleText(), q("0,00")); // no "-0,00"
    EXPECT_EQ(m("2.5").toLocaleText(0), q("2"));
    EXPECT_EQ(m("0.0001").toLocaleText(4), q("0,0001"));
    EXPECT_EQ(m("1500").toLocaleText(), q("1500,00"));
    // The short form drops trailing zeros, down to none, and still shows all four decimals when
    // they are needed.
    EXPECT_EQ(m("12.5").toShortLocaleText(), q("12,5"));
    EXPECT_EQ(m("3").toShortLocaleText(), q("3"));
    EXPECT_EQ(m("-0.0001").toShortLocaleText(), q("-0,0001"));
    // At four decimals the locale text reads back through parseLocale to the same amount.
    EXPECT_EQ(Money::parseLocale(m("-1234.5678").toLocaleText(4)), m("-1234.5678"));
}

// The form grids, footers, reports and the price-list updater show: groups of
// three split by a plain space, "," before the decimals.
TEST(Money, GroupedText)
{
    const struct
    {
        const char *amount;
        int decimals;
        const char16_t *text;
    } amounts[] = {
        {"1234567.891", 2, u"1 234 567,89"},
        {"-100", 2, u"-100,00"},
        {"-1000", 4, u"-1 000,0000"},
        {"999", 0, u"999"},
        {"70000000000000.07", 2, u"70 000 000 000 000,07"},
        {"-1234.5", 2, u"-1 234,50"},
        {"1234.5", 4, u"1 234,5000"},
    };
    // Grouping counts from the units digit leftwards, and the minus sign is not counted as a
    // digit, so -1000 shows as -1 000,0000.
    for (const auto &c : amounts)
        EXPECT_EQ(m(c.amount).toGroupedText(c.decimals), QStringView(c.text)) << c.amount;

    // What a REAL money column holds, read at its scale; a value no amount can
    // hold shows as the plain number.
    const struct
    {
        // Stored values are read at two decimals, so 29.979999999999997 shows as 29,98; 1e300 and
        // infinity fall back to the plain text of the double.
        double stored;
        const char16_t *text;
    } stored[] = {
        {1234567.89, u"1 234 567,89"},
        {0, u"0,00"},
        {-0.5, u"-0,50"},
        {100, u"100,00"},
        {1000, u"1 000,00"},
        {29.979999999999997, u"29,98"},
        {-1234.5, u"-1 234,50"},
        {999999999999.99, u"999 999 999 999,99"},
        {1e300, u"1.0000000000000001e+300"},
        {std::numeric_limits<double>::infinity(), u"inf"},
    };
    for (const auto &c : stored)
        EXPECT_EQ(Money::storedGroupedText(c.stored), QStringView(c.text)) << c.stored;
}

// The expected value is raw ten-thousandths written as decimal text and read with std::stoll, so
// both 64-bit extremes can appear in the tables.
struct ParseCase
{
    const char *text;
    const char *expected; // nullptr: refused
};

void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class MoneyParseXml : public testing::TestWithParam<ParseCase>
{};

TEST_P(MoneyParseXml, ReadsTheMachineForm)
{
    const ParseCase &c = GetParam();
    const auto value = Money::parseXml(q(c.text));
    // A null expected value means the parser must return no value; otherwise the exact raw amount.
    if (c.expected)
        EXPECT_EQ(value, Money::fromRaw(std::stoll(c.expected))) << c.text;
    else
        EXPECT_FALSE(value.has_value()) << c.text;
}

// Expected values are in ten-thousandths.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyParseXml,
    testing::Values(ParseCase{"1500", "15000000"}, ParseCase{"12.50", "125000"}, ParseCase{"-0.0001", "-1"},
                    ParseCase{" 7 ", "70000"}, ParseCase{".5", "5000"}, ParseCase{"5.", "50000"},
                    ParseCase{"+3", "30000"}, ParseCase{"-0", "0"}, ParseCase{"0.00005", "0"},
                    ParseCase{"0.00015", "2"}, ParseCase{"0.000051", "1"}, ParseCase{"-0.00015", "-2"},
                    ParseCase{"1.99999", "20000"}, ParseCase{"922337203685477.5807", "9223372036854775807"},
                    ParseCase{"-922337203685477.5808", "-9223372036854775808"}, ParseCase{"", nullptr},
                    ParseCase{"-", nullptr}, ParseCase{".", nullptr}, ParseCase{"1,5", nullptr},
                    ParseCase{"1 500", nullptr}, ParseCase{"1e5", nullptr}, ParseCase{"abc", nullptr},
                    ParseCase{"12.5.1", nullptr}, ParseCase{"--1", nullptr}, ParseCase{"1-", nullptr},
                    ParseCase{"922337203685477.5808", nullptr},
                    ParseCase{"99999999999999999999999999999", nullptr}));

class MoneyParseLocale : public testing::TestWithParam<ParseCase>
{};

// The locale parser takes a comma and allows single group separators, which may be a plain,
// no-break or narrow no-break space.
TEST_P(MoneyParseLocale, ReadsWhatTheUserTypes)
{
    const ParseCase &c = GetParam();
    const auto value = Money::parseLocale(q(c.text));
    if (c.expected)
        EXPECT_EQ(value, Money::fromRaw(std::stoll(c.expected))) << c.text;
    else
        EXPECT_FALSE(value.has_value()) << c.text;
}

// A dot, a doubled blank, a blank before the comma or inside the decimals, a blank after the sign
// and a trailing currency letter are all refused.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyParseLocale,
                         testing::Values(ParseCase{"1234,56", "12345600"}, ParseCase{"1 234,56", "12345600"},
                                         ParseCase{"1\u00A0234,56", "12345600"},
                                         ParseCase{"-1\u202F234\u00A0567,8", "-12345678000"},
                                         ParseCase{",5", "5000"}, ParseCase{"0,00015", "2"},
                                         ParseCase{" 12 ", "120000"}, ParseCase{"1.5", nullptr},
                                         ParseCase{"1  234", nullptr}, ParseCase{"1 234 ,5", nullptr},
                                         ParseCase{"1 234,5 6", nullptr}, ParseCase{"- 1", nullptr},
                                         ParseCase{",", nullptr}, ParseCase{"12,5р", nullptr}));

class MoneyParseTyped : public testing::TestWithParam<ParseCase>
{};

// Either separator is read, but group blanks are accepted only with a comma, and mixing "." and
// "," is refused.
TEST_P(MoneyParseTyped, ReadsEitherSeparator)
{
    const ParseCase &c = GetParam();
    const auto value = Money::parseTyped(q(c.text));
    if (c.expected)
        EXPECT_EQ(value, Money::fromRaw(std::stoll(c.expected))) << c.text;
    else
        EXPECT_FALSE(value.has_value()) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyParseTyped,
                         testing::Values(ParseCase{"1.5", "15000"}, ParseCase{"1,5", "15000"},
                                         ParseCase{"1000.50", "10005000"}, ParseCase{"1 000,50", "10005000"},
                                         ParseCase{"1 000.50", nullptr}, ParseCase{"-0.25", "-2500"},
                                         ParseCase{" 7 ", "70000"}, ParseCase{"1,000.50", nullptr},
                                         ParseCase{"1.5,0", nullptr}, ParseCase{"12.5р", nullptr},
                                         ParseCase{"", nullptr}, ParseCase{"abc", nullptr}));

TEST(Money, FromStorageRoundsToTheColumnScale)
{
    // The volatile reads keep the products below from being folded at compile time, so fromStorage
    // gets doubles as they come out of run-time arithmetic.
    volatile double price = 19.99; // computed at run time, as SQL would
    volatile double factor = 1.5;
    volatile double tenth = 0.1;
    struct Case
    {
        double stored;
        int scale;
        const char *expected;
    };
    // Each double goes to the column's scale with half-to-even ties: 0.125 gives 0.12, -0.0 and
    // 1e-300 give zero, and 900000000000000 still fits.
    const Case cases[] = {
        {29.979999999, 2, "29.98"},
        {29.98, 2, "29.98"},
        {price * factor, 2, "29.98"},
        {tenth + 0.2, 2, "0.3"},
        {-29.985, 2, "-29.98"},
        {0.125, 2, "0.12"},
        {0.135, 2, "0.14"},
        {0.125001, 2, "0.13"}, // rounded once, not first to four decimals
        {1.23456, 4, "1.2346"},
        {1.23455, 4, "1.2346"}, // the decimal 1.23455 is a tie, up to the even 6
        {-0.0, 2, "0"},
        {1e-300, 4, "0"},
        {900000000000000.0, 2, "900000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::fromStorage(c.stored, c.scale), m(c.expected)) << c.stored;

    const QString overflow = q("Переполнение при денежном вычислении");
    // NaN, infinity and 1e20, which no scale can hold, all report overflow rather than yielding
    // some amount.
    EXPECT_EQ(failureOf([] { return Money::fromStorage(std::nan(""), 2); }), overflow);
    EXPECT_EQ(failureOf([] { return Money::fromStorage(HUGE_VAL, 2); }), overflow);
    EXPECT_EQ(failureOf([] { return Money::fromStorage(1e20, 2); }), overflow);
}

TEST(Money, ToStorageIsTheRoundedValueAsTheNearestDouble)
{
    // toStorage first rounds to the scale half-to-even, then gives the nearest double: 29.985 and
    // 29.975 both become 29.98.
    EXPECT_EQ(m("29.985").toStorage(2), 29.98);
    EXPECT_EQ(m("29.975").toStorage(2), 29.98);
    EXPECT_EQ(m("1.23456").toStorage(4), 1.2346);
    EXPECT_EQ(m("-0.135").toStorage(2), -0.14);
    // For each text the storage double must be exactly std::stod of the same text and must read
    // back unchanged at scale 2.
    for (const char *text : {"0.01", "0.07", "1234567.89", "-99.99", "0.3", "123456789012.34"}) {
        EXPECT_EQ(Money::fromStorage(m(text).toStorage(2), 2), m(text)) << text;
        EXPECT_EQ(m(text).toStorage(2), std::stod(text)) << text;
    }
}

} // namespace

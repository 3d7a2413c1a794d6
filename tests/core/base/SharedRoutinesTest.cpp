/*
 * Tests the shared routines: URL encoding into the single-byte code page, splitting into a
 * caller's slot list, replacement, blank and slash handling, server date text, amount conversion,
 * conditional failures and running a program to completion. Amounts come from the money helpers
 * and errors are compared by failure message. The process tests run standard shell tools and read
 * back their exit codes or the fixed texts of the thrown failures.
 */
#include "core/base/SharedRoutines.h"

#include "platform/Win1251.h"
#include "tests/core/base/MoneyTesting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using moneytesting::failureOf;
using moneytesting::m;
using moneytesting::q;

namespace {

// Letters, digits and -._!*'()$@ pass unchanged, a blank becomes "+", and every other byte is
// escaped as "%" with two uppercase hex digits.
TEST(UrlEncode, EncodesRequestValuesAsTheStorefrontReadsThem)
{
    struct Case
    {
        QString text;
        const char *encoded;
    };
    const Case cases[] = {
        {q("a b&c"), "a+b%26c"},
        {platform::Win1251::decode(QByteArray("\xA8\xE6")), "%A8%E6"},
        {q("-._!*'()$@"), "-._!*'()$@"},
        {q("~"), "%7E"},
        {q("\t"), "%09"},
        {q("АZz09"), "%C0Zz09"},
        {q("+/%=?#\"\\"), "%2B%2F%25%3D%3F%23%22%5C"},
        {q("\r\n"), "%0D%0A"},
        {q("€"), "%88"},
        // Outside the code page: the "&#N;" a browser would send, then encoded.
        {q("☺"), "%26%239786%3B"},
        {q("a😀"), "a%26%23128512%3B"},
        {QString(), ""},
        {QString::fromUtf16(u"ab\0cd", 5), "ab"}, // stops at NUL
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlEncode(c.text), QString::fromLatin1(c.encoded)) << c.encoded;
}

TEST(UrlEncode, EncodesEveryHighByte)
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += char(b);
    const QByteArray encoded = UrlEncodeBytes(bytes);
    // Every byte from 0x80 up takes three characters, so none passes unescaped.
    ASSERT_EQ(encoded.size(), 128 * 3);
    EXPECT_TRUE(encoded.startsWith("%80%81"));
    EXPECT_TRUE(encoded.endsWith("%FE%FF"));
    // The bytes after an embedded NUL are not encoded.
    EXPECT_EQ(UrlEncodeBytes(QByteArray("x\0y", 3)), QByteArray("x"));
}

struct SplitCase
{
    const char *text;
    int slotCount;
    int count;
    // Every slot's expected content after the call, in order, so its size also checks that the
    // list was not resized.
    std::vector<const char *> parts; // all slots, in order
};

void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" into " << c.slotCount << " slots";
}

class SplitStringCases : public testing::TestWithParam<SplitCase>
{};

TEST_P(SplitStringCases, FillsTheSlotsAndCountsEveryPart)
{
    const SplitCase &c = GetParam();
    // Each slot starts as "junk", so every slot must be overwritten, empty ones past the last part
    // included.
    QList<QString> slotList(c.slotCount, QStringLiteral("junk")); // left over from a previous call
    EXPECT_EQ(core::SplitString(q(c.text), QLatin1Char(';'), slotList), c.count);
    ASSERT_EQ(slotList.size(), qsizetype(c.parts.size()));
    for (qsizetype i = 0; i < slotList.size(); ++i)
        EXPECT_EQ(slotList[i], q(c.parts[size_t(i)])) << "slot " << i;
}

// The count is the number of parts in the text, not of slots filled: "" counts 1, ";" counts 2,
// and "a;b" counts 2 with no slots.
INSTANTIATE_TEST_SUITE_P(Cases, SplitStringCases,
                         testing::Values(SplitCase{"a;;b;", 4, 4, {"a", "", "b", ""}},
                                         SplitCase{"", 4, 1, {"", "", "", ""}},
                                         SplitCase{"abc", 3, 1, {"abc", "", ""}},
                                         SplitCase{";", 2, 2, {"", ""}},
                                         SplitCase{"один;два", 2, 2, {"один", "два"}},
                                         // More parts than slots: the rest is dropped, the count is exact.
                                         SplitCase{"a;b;c;d;e", 3, 5, {"a", "b", "c"}},
                                         SplitCase{"a;b", 0, 2, {}}));

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        const char *replacement;
        const char *result;
    };
    // Matches do not overlap and inserted text is not searched again, so "aaa" with "a" to "aa"
    // gives six letters; an empty pattern leaves the text, and matching is case-sensitive.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "", "x", "aaa"},
        {"aaaa", "aa", "a", "aa"},
        {"abcabc", "bc", "", "aa"},
        {"Aa", "a", "x", "Ax"},
        {"abc", "z", "y", "abc"},
        {"Цена: %PRICE% руб.", "%PRICE%", "10", "Цена: 10 руб."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAll(q(c.text), q(c.pattern), q(c.replacement)), q(c.result)) << c.text;
}

TEST(TextRoutines, BlanksControlsAndSlashes)
{
    // Only tab, line feed and carriage return become blanks here; the character 0x01 is kept.
    EXPECT_EQ(ControlCharsToSpaces(q("a\tb\nc\rd\x01 e")), q("a b c d\x01 e"));
    // Spaces and tabs are removed while the no-break space stays.
    EXPECT_EQ(StripBlanks(q(" a\tb c \u00A0")), q("abc\u00A0"));
    EXPECT_EQ(SlashToBackslash(q("Files/descr_img/1.jpg")), q("Files\\descr_img\\1.jpg"));
}

TEST(DateTimeToServerText, DateAloneAtMidnight)
{
    const QDate day(2009, 3, 7);
    struct Case
    {
        QDateTime value;
        const char *text;
    };
    // The time is left off only when hours, minutes and seconds are all zero; an invalid value
    // gives the fixed date text in the table.
    const Case cases[] = {
        {QDateTime(day, QTime(14, 5, 9)), "2009-03-07 14:05:09"},
        {QDateTime(day, QTime(0, 0)), "2009-03-07"},
        {QDateTime(day, QTime(0, 0, 1)), "2009-03-07 00:00:01"},
        {QDateTime(day, QTime(0, 0, 0, 500)), "2009-03-07"}, // milliseconds are not looked at
        {QDateTime(day, QTime(23, 59, 59)), "2009-03-07 23:59:59"},
        {QDateTime(), "1899-12-30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateTimeToServerText(c.value), q(c.text));
}

TEST(ConvertAmount, RateZeroCountsAsOne)
{
    // With a zero rate the amount comes back unchanged whether dividing or multiplying.
    EXPECT_EQ(ConvertAmount(m("10"), Money(), false), m("10"));
    EXPECT_EQ(ConvertAmount(m("10"), Money(), true), m("10"));
    // The flag divides by the rate instead of multiplying, with money rounding: 10 / 3 gives
    // 3.3333 and 20 / 3 gives 6.6667.
    EXPECT_EQ(ConvertAmount(m("10"), m("3"), true), m("3.3333"));
    EXPECT_EQ(ConvertAmount(m("20"), m("3"), true), m("6.6667"));
    EXPECT_EQ(ConvertAmount(m("19.99"), m("1.5"), false), m("29.985"));
    EXPECT_EQ(ConvertAmount(m("0.0003"), m("0.5"), false), m("0.0002"));
    EXPECT_EQ(ConvertAmount(m("-10"), m("3"), true), m("-3.3333"));
}

TEST(RaiseUnless, ThrowsTheMessageOnlyWhenFalse)
{
    EXPECT_NO_THROW(RaiseUnless(true, q("не должно")));
    // The failure carries exactly the given text.
    EXPECT_EQ(failureOf([] { RaiseUnless(false, q("Таблица не найдена")); }), q("Таблица не найдена"));
}

TEST(RunAndWait, ReturnsTheExitCode)
{
    // The exit code comes back as an unsigned value, up to any code the program sets.
    EXPECT_EQ(RunAndWait(q("/bin/true"), {}), 0u);
    EXPECT_EQ(RunAndWait(q("/bin/false"), {}), 1u);
    EXPECT_EQ(RunAndWait(q("/bin/sh"), {q("-c"), q("exit 77")}), 77u);
}

TEST(RunAndWait, HandsArgumentsOverUnsplitAndUnexpanded)
{
    // $1 must arrive as one argument with its blank and its "$HOME" untouched.
    const QString script = q("[ \"$1\" = 'a b $HOME;x' ] && [ $# -eq 1 ]");
    // Arguments reach the program as separate entries with no shell splitting or expansion; the
    // script succeeds only if $1 is the whole text and the count is one.
    EXPECT_EQ(RunAndWait(q("/bin/sh"), {q("-c"), script, q("sh"), q("a b $HOME;x")}), 0u);
}

TEST(RunAndWait, ProgramWaitingForInputGetsNone)
{
    // cat ends at the end of its input; on a pipe nobody writes it would wait
    // for ever, so that case is refused at once instead of hanging the test.
    EXPECT_EQ(RunAndWait(q("/bin/sh"), {q("-c"), q("[ ! -p /dev/stdin ] && cat")}), 0u);
}

TEST(RunAndWait, FailuresCarryTheirTexts)
{
    // A missing program and an empty path both give the same failure text.
    EXPECT_EQ(failureOf([] { RunAndWait(q("/nonexistent/DBUtil"), {}); }), q("Error during CreateProcess"));
    EXPECT_EQ(failureOf([] { RunAndWait(QString(), {}); }), q("Error during CreateProcess"));
    // A process killed by a signal has no normal exit code, so it gives the exit-code failure text
    // instead of a number.
    EXPECT_EQ(failureOf([] { RunAndWait(q("/bin/sh"), {q("-c"), q("kill -9 $$")}); }),
              q("Error in GetExitCodeProcess"));
}

} // namespace

/*
 * Checks that applyProgramLocale switches number formats and Qt's standard texts to Russian, and
 * that russianCountForm picks the right noun form for a count.
 */
#include "platform/ProgramLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

TEST(ProgramLocale, RussianFormsAndRussianStandardButtons)
{
    // English is made the default first, so Russian results can only come from applyProgramLocale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(platform::applyProgramLocale(*QCoreApplication::instance()));
    // Thousands are grouped with a non-breaking space and the decimal mark is a comma.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1\u00A0234,50"));
    // The text Qt puts on the Yes button of a message box.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
}

TEST(ProgramLocale, TheNounAfterANumberTakesItsRussianForm)
{
    // Counts whose last two digits are 11 to 14 take "many". Otherwise a last digit of 1 takes
    // "one", 2 to 4 take "few", and anything else takes "many": 5591904 ends in 04 and gives
    // "few", 8388106 ends in 06 and gives "many".
    const struct
    {
        qint64 count;
        const char *form;
    } cases[] = {{0, "many"},      {1, "one"},       {2, "few"},   {4, "few"},   {5, "many"},
                 {11, "many"},     {12, "many"},     {14, "many"}, {21, "one"},  {22, "few"},
                 {111, "many"},    {112, "many"},    {101, "one"}, {104, "few"}, {1000, "many"},
                 {5591904, "few"}, {8388106, "many"}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::russianCountForm(c.count, QStringLiteral("one"), QStringLiteral("few"),
                                             QStringLiteral("many")),
                  QString::fromLatin1(c.form))
            << c.count;
}

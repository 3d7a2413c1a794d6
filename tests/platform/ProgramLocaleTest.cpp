#include "platform/ProgramLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

TEST(ProgramLocale, RussianFormsAndRussianStandardButtons)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(platform::applyProgramLocale(*QCoreApplication::instance()));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1\u00A0234,50"));
    // The text Qt puts on the Yes button of a message box.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
}

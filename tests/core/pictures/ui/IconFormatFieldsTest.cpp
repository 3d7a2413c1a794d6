// The settings fields both picture makers show: what they are shown is what
// they give back, and centring turns the position off.
#include "core/pictures/ui/IconFormatFields.h"

#include "tests/support/FindChild.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::pictures::IconFormatFields;
using core::pictures::IconSettings;
using testsupport::child;

namespace {

TEST(IconFormatFields, GiveBackTheSettingsShownAndCentringTurnsThePositionOff)
{
    QWidget owner;
    // The limits are wide (size and position up to 10000, margin down to -1000) so that none of
    // the placed values, including the negative x and margin, gets clamped on the way in.
    IconFormatFields fields(&owner, u"Разместить по центру"_s,
                            {.size = 10000, .position = 10000, .marginLow = -1000, .marginHigh = 10000});
    const IconSettings placed{.width = 640, .height = 480, .x = -12, .y = 30, .center = false,
                              .frameFile = u"/frames/a.bmp"_s, .transColor = 0x0000ff00,
                              .backColor = 0x00abcdef, .margin = -7, .quality = 91};
    // apply followed by settings must give back exactly what was applied. With center false, both
    // position spin boxes stay enabled.
    fields.apply(placed);
    EXPECT_EQ(fields.settings(), placed);
    EXPECT_TRUE(child<QSpinBox>(&owner, "SEIconX")->isEnabled());
    EXPECT_TRUE(child<QSpinBox>(&owner, "SEIconY")->isEnabled());

    // A click on the centre box sets center in the settings and disables both position spin boxes.
    child<QCheckBox>(&owner, "CBCenter")->click();
    EXPECT_TRUE(fields.settings().center);
    EXPECT_FALSE(child<QSpinBox>(&owner, "SEIconX")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>(&owner, "SEIconY")->isEnabled());
}

} // namespace

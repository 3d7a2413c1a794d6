#include "platform/ui/ColorBox.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorBox, StandardColourIsSelectedAndAnOtherOneTakesTheSingleCustomEntry)
{
    platform::ColorBox box;
    const int standardCount = box.count();

    box.setColor(QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(box.color(), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(box.count(), standardCount);

    box.setColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.color(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.count(), standardCount + 1);

    // A second custom colour replaces the first instead of growing the list,
    // and "Другой..." stays the last entry.
    box.setColor(QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(box.color(), QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(box.count(), standardCount + 1);
    EXPECT_EQ(box.itemText(box.count() - 1), QStringLiteral("Другой..."));
}

} // namespace

/*
 * Checks the version text constant and a positive build number.
 */
#include "Version.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Version, ProgramVersionIsTheDatabaseVersion)
{
    EXPECT_STREQ(vb::kVersionText, "5.4.0");
    EXPECT_GE(vb::kBuildNumber, 1);
}

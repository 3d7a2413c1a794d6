#pragma once

// The agent's window against one stand-in storefront shared by a suite's
// tests: started once for the suite, reset before each test.

#include "tests/storefront/client/StandIn.h"
#include "tests/watch/ui/WatchFixture.h"

namespace watchtest {

class WatchStandInFixture : public WatchFixture
{
protected:
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(testsupport::StandInOptions{}); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }
    void SetUp() override
    {
        WatchFixture::SetUp();
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
};

} // namespace watchtest

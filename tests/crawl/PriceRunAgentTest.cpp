// Vendcrawl's run state without its window: one run at a time, "Прервать!"
// and "Закрыть" during a run, the wait before the next run and its countdown.
#include "crawl/PriceRunAgent.h"

#include "crawl/profiles/PriceProfile.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using crawl::PriceRunAgent;
using State = crawl::PriceRunAgent::State;

namespace {

class RunAgent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profile.uptime = 45;
        agent.start();
    }

    bool countingDown() const { return agent.countdownTimer()->isActive(); }

    // A run that ends as the storefront answered its last request.
    void runOnce(const std::optional<QString> &lastError)
    {
        ASSERT_TRUE(agent.beginRun());
        agent.endRun(lastError, profile);
    }

    crawl::PriceProfile profile;
    PriceRunAgent agent;
};

TEST_F(RunAgent, OneRunAtATimeAndABeginStopsTheCountdown)
{
    runOnce(QString());
    ASSERT_EQ(agent.state(), State::Waiting);
    ASSERT_TRUE(countingDown());

    ASSERT_TRUE(agent.beginRun());
    EXPECT_EQ(agent.state(), State::Running);
    EXPECT_TRUE(agent.running());
    EXPECT_FALSE(countingDown()) << "no run is due while one is in progress";

    // A second start (the tray's "Старт!" during the run) changes nothing.
    agent.setSending(true);
    EXPECT_FALSE(agent.beginRun());
    EXPECT_EQ(agent.state(), State::Running);
    EXPECT_TRUE(agent.sending());
    agent.setSending(false);

    // An Abort that stopped an earlier run does not stop the next one.
    EXPECT_FALSE(agent.abort());
    agent.endRun(std::nullopt, profile);
    ASSERT_TRUE(agent.beginRun());
    EXPECT_TRUE(agent.keepGoing());
}

TEST_F(RunAgent, AbortDuringARunStopsItAtItsNextCheckAndStartsNoCountdown)
{
    struct Case
    {
        const char *what;
        bool sending;
        State atOnce; // the state the window shows when "Прервать!" is pressed
    };
    const Case cases[] = {
        {"while the files are read", false, State::Idle},
        {"while a request is on its way", true, State::Running},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        agent.start();
        ASSERT_TRUE(agent.beginRun());
        agent.setSending(c.sending);
        EXPECT_EQ(agent.abort(), c.sending) << "the user is told only when a request must complete";
        EXPECT_EQ(agent.state(), c.atOnce);
        EXPECT_FALSE(agent.keepGoing());
        EXPECT_TRUE(agent.running()) << "the run itself has not stopped yet";
        EXPECT_FALSE(agent.beginRun()) << "no second run while the first one stops";

        agent.setSending(false);
        agent.endRun(QString(), profile);
        EXPECT_EQ(agent.state(), State::Idle);
        EXPECT_FALSE(agent.running());
        EXPECT_FALSE(countingDown());
    }
}

TEST_F(RunAgent, AbortWhileWaitingStopsTheCountdown)
{
    runOnce(QString());
    ASSERT_TRUE(countingDown());
    EXPECT_FALSE(agent.abort());
    EXPECT_EQ(agent.state(), State::Idle);
    EXPECT_FALSE(countingDown());
}

TEST_F(RunAgent, CloseDuringARunWaitsForItsEndAndStopsIt)
{
    EXPECT_FALSE(agent.closeAfterRun()) << "no run: the program may end at once";
    EXPECT_FALSE(agent.closeRequested());

    ASSERT_TRUE(agent.beginRun());
    EXPECT_TRUE(agent.closeAfterRun());
    EXPECT_TRUE(agent.closeRequested());
    EXPECT_FALSE(agent.keepGoing());
    agent.endRun(QString(), profile);
    EXPECT_EQ(agent.state(), State::Idle) << "a closing program counts nothing down";
    EXPECT_FALSE(countingDown());

    agent.end();
    EXPECT_TRUE(agent.ended());
    EXPECT_FALSE(countingDown());
}

TEST_F(RunAgent, TheNextRunWaitsTheProfilesPeriodOrAMinuteAfterTheLastRequestFailed)
{
    struct Case
    {
        const char *what;
        std::optional<QString> lastError;
        int seconds;
    };
    // Each case follows the one before: a run that made no request leaves
    // the last request's outcome as it was.
    const Case cases[] = {
        {"every request accepted", QString(), 45 * 60},
        {"the last request failed", u"SHOP_IS_LOCK"_s, 60},
        {"no request after a failed one", std::nullopt, 60},
        {"accepted again", QString(), 45 * 60},
        {"no request after an accepted one", std::nullopt, 45 * 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        runOnce(c.lastError);
        EXPECT_EQ(agent.state(), State::Waiting);
        EXPECT_EQ(agent.secondsToNextRun(), c.seconds);
        EXPECT_TRUE(countingDown());
    }

    // A run skipped when due waits as the last run did.
    runOnce(u"SHOP_IS_LOCK"_s);
    agent.setSecondsToNextRun(1);
    ASSERT_TRUE(agent.countDown());
    agent.skipRun(profile);
    EXPECT_EQ(agent.state(), State::Waiting);
    EXPECT_EQ(agent.secondsToNextRun(), 60);
    EXPECT_TRUE(countingDown());
}

TEST_F(RunAgent, TheCountdownEndsOnItsLastSecondAndStopsItsTimer)
{
    runOnce(QString());
    agent.setSecondsToNextRun(3);
    EXPECT_FALSE(agent.countDown());
    EXPECT_FALSE(agent.countDown());
    EXPECT_EQ(agent.secondsToNextRun(), 1);
    EXPECT_TRUE(countingDown());
    EXPECT_TRUE(agent.countDown());
    EXPECT_FALSE(countingDown()) << "the due run is not started twice";
}

TEST_F(RunAgent, EveryTransitionTellsTheWindowTheStateItEntered)
{
    // The window shows what each transition enters, the same state again
    // included: the start shows Idle even when the agent was Idle already.
    QSignalSpy entered(&agent, &PriceRunAgent::stateEntered);
    agent.start();
    ASSERT_TRUE(agent.beginRun());
    agent.endRun(QString(), profile);
    agent.abort();
    ASSERT_EQ(entered.size(), 4);
    const State expected[] = {State::Idle, State::Running, State::Waiting, State::Idle};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entered[i][0].value<State>(), expected[i]) << i;
}

} // namespace

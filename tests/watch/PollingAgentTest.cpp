// Vendwatch's polling state: one poll at a time, a shop change or "Закрыть"
// given during a poll waits for its end, polls held for a refused password,
// the past period of the visitor log, the countdowns.
#include "watch/PollingAgent.h"

#include "core/channel/ChannelPolicy.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using watch::Poll;
using watch::PollingAgent;
using State = watch::PollingAgent::State;

namespace {

// A fixed moment that every test measures from, so the `logFrom` comparisons are exact.
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0, 0));

// An agent watching a shop whose statistics come every 600 s and whose
// visitor log comes every 40 s, both timers running.
class Agent : public ::testing::Test
{
protected:
    // The order matters: `start` resets the agent, `setShop` chooses shop 7, and `watchFrom` sets
    // 600 s for statistics, 40 s for the log, a time offset of 5 (the value `timePlus` reports)
    // and the log start. Only then does `startPolls` arm both timers.
    void SetUp() override
    {
        agent.start();
        agent.setShop({7, u"/shops/7"_s, u"Мебель"_s, true});
        agent.watchFrom({600, 40, 5}, kNow);
        agent.startPolls();
    }

    // These read the agent's own timers, so each check sees what is really armed.
    bool running(Poll poll) const { return agent.timer(poll)->isActive(); }
    int intervalMs(Poll poll) const { return agent.timer(poll)->interval(); }

    PollingAgent agent;
};

State pollingState(Poll poll)
{
    return poll == Poll::Statistics ? State::PollingStatistics : State::PollingLog;
}

// The cases cover both cross pairs and both same-poll pairs, so a tick of the running poll itself
// is also refused and retried.
TEST_F(Agent, NoPollBeginsWhileAnotherRunsAndTheTickComesAgainSoon)
{
    const struct
    {
        Poll running;
        Poll ticking;
    } cases[] = {{Poll::Log, Poll::Statistics},
                 {Poll::Statistics, Poll::Log},
                 {Poll::Statistics, Poll::Statistics},
                 {Poll::Log, Poll::Log}};
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(testing::Message() << int(first) << " then " << int(second));
        // Re-arms both polls, so each case starts from running timers whatever the case before it
        // left.
        agent.startPolls();
        ASSERT_TRUE(agent.beginPoll(first));
        EXPECT_EQ(agent.state(), pollingState(first));
        EXPECT_TRUE(agent.busy());
        // Beginning a poll stops its own timer, and only `endPoll` arms it again.
        EXPECT_FALSE(running(first)) << "a poll's own timer waits for its end";

        EXPECT_FALSE(agent.beginPoll(second));
        EXPECT_EQ(agent.state(), pollingState(first)) << "nothing runs twice at once";
        EXPECT_TRUE(running(second));
        // A refused tick is retried after 3000 ms, with a countdown of 3 s, whether its interval
        // is 600 s or 40 s.
        EXPECT_EQ(intervalMs(second), 3000);
        EXPECT_EQ(agent.countdown(second), 3);

        agent.endPoll(first);
        EXPECT_EQ(agent.state(), State::Idle);
        EXPECT_TRUE(running(first));
        // `endPoll` re-arms the poll at its full interval: statistics gets 600000 ms and a
        // countdown of 600.
        EXPECT_EQ(intervalMs(first), agent.interval(first) * 1000);
        EXPECT_EQ(agent.countdown(first), agent.interval(first));
        ASSERT_TRUE(agent.beginPoll(second)) << "the retried tick runs once the poll is over";
        agent.endPoll(second);
    }
    // The short retries leave the configured intervals as they were.
    EXPECT_EQ(agent.interval(Poll::Statistics), 600);
    EXPECT_EQ(agent.interval(Poll::Log), 40);
}

TEST_F(Agent, AShopChangeGivenDuringAPollWaitsForItsEndThenStopsBothPolls)
{
    ASSERT_TRUE(agent.beginPoll(Poll::Log));
    // A shop change asked for during a poll is only noted; the agent stays busy until the poll
    // ends.
    agent.changeShopAfterPoll();
    EXPECT_TRUE(agent.busy());
    agent.endPoll(Poll::Log);
    EXPECT_FALSE(agent.busy());
    EXPECT_TRUE(agent.shopChangePending()) << "the next polling tick makes the change";

    // A past period is chosen before leaving, to show that `leaveShop` drops it along with the
    // timers.
    agent.loadHistory(kNow.addDays(-1));
    agent.leaveShop();
    EXPECT_FALSE(agent.shopChangePending());
    EXPECT_FALSE(running(Poll::Statistics));
    EXPECT_FALSE(running(Poll::Log)) << "also the timer armed at the poll's end and by the period";

    agent.setShop({8, u"/shops/8"_s, u"Посуда"_s, false});
    // The third value, -3, comes back from `timePlus`, and the log starts from the moment given
    // here.
    agent.watchFrom({900, 60, -3}, kNow.addSecs(30));
    EXPECT_EQ(agent.shop().id, 8);
    EXPECT_EQ(agent.logFrom(), kNow.addSecs(30));
    EXPECT_EQ(agent.timePlus(), -3);
    EXPECT_FALSE(agent.loadingHistory()) << "the previous shop's past period is not loaded for this one";
}

TEST_F(Agent, CloseGivenDuringAPollWaitsForItsEndAndEndingStopsEverything)
{
    ASSERT_TRUE(agent.beginPoll(Poll::Statistics));
    // Close is noted during the poll and only becomes pending once `endPoll` runs.
    agent.closeAfterPoll();
    agent.endPoll(Poll::Statistics);
    EXPECT_TRUE(agent.closePending()) << "the next main tick closes";
    EXPECT_FALSE(agent.busy());

    // After `end`, the state is `Ended` and no timer runs. A tick refused now arms no retry,
    // unlike a tick refused while another poll runs.
    agent.end();
    EXPECT_EQ(agent.state(), State::Ended);
    EXPECT_FALSE(agent.closePending());
    EXPECT_FALSE(agent.mainTimer()->isActive());
    EXPECT_FALSE(running(Poll::Statistics));
    EXPECT_FALSE(running(Poll::Log));
    EXPECT_FALSE(agent.beginPoll(Poll::Log));
    EXPECT_FALSE(running(Poll::Log)) << "no tick is armed once the work has ended";
}

TEST_F(Agent, PollsHeldForAPasswordStayStoppedUntilResumed)
{
    // The spy counts `pollStateChanged`: one emission for the hold and one for the resume. Later,
    // a hold and then a leave each add one, for four in all.
    QSignalSpy changed(&agent, &PollingAgent::pollStateChanged);
    ASSERT_TRUE(agent.beginPoll(Poll::Statistics));
    // The other poll's tick meanwhile is put off, its retry armed.
    EXPECT_FALSE(agent.beginPoll(Poll::Log));
    EXPECT_TRUE(running(Poll::Log));
    // A hold asked for mid-poll takes effect at the poll's end and also cancels the retry armed
    // for the other poll.
    agent.holdPolls(core::channel::kWrongPassword); // the reply refused the password
    agent.endPoll(Poll::Statistics);
    EXPECT_TRUE(agent.pollsHeld());
    // `holdCause` names the reason as the text "WrongPassword".
    EXPECT_EQ(agent.holdCause(), u"WrongPassword"_s);
    EXPECT_FALSE(agent.countingDown());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(running(Poll::Statistics)) << "the poll's end does not arm it again";
    EXPECT_FALSE(running(Poll::Log)) << "nor does the retry stay armed";

    // Nothing polls by itself while held: no tick, no retry, no period chosen.
    EXPECT_FALSE(agent.beginPoll(Poll::Log));
    EXPECT_FALSE(running(Poll::Log));
    // While held, choosing a period and restarting the log arm nothing. The last period chosen is
    // kept and is loaded once polls resume.
    const QDateTime from = kNow.addSecs(-3600);
    agent.loadHistory(from);
    agent.restartLog(kNow);
    agent.loadHistory(from);
    EXPECT_FALSE(running(Poll::Log));
    EXPECT_EQ(agent.state(), State::Idle);

    // Resuming arms both polls for 3 s, the same short delay as a retry, and `resumePolls` returns
    // true only when something was held.
    ASSERT_TRUE(agent.resumePolls());
    EXPECT_FALSE(agent.pollsHeld());
    EXPECT_EQ(agent.holdCause(), QString());
    EXPECT_TRUE(agent.countingDown());
    EXPECT_EQ(changed.size(), 2);
    for (Poll poll : {Poll::Statistics, Poll::Log}) {
        EXPECT_TRUE(running(poll));
        EXPECT_EQ(intervalMs(poll), 3000);
        EXPECT_EQ(agent.countdown(poll), 3);
    }
    EXPECT_FALSE(agent.resumePolls()) << "nothing was held";
    ASSERT_TRUE(agent.beginPoll(Poll::Log));
    EXPECT_EQ(agent.state(), State::LoadingHistory) << "the period chosen while held is loaded now";
    EXPECT_EQ(agent.logFrom(), from);
    agent.endPoll(Poll::Log);

    // A shop left is held no longer.
    agent.holdPolls(core::channel::kProxyRefused);
    agent.leaveShop();
    EXPECT_FALSE(agent.pollsHeld());
    EXPECT_EQ(changed.size(), 4);

    // An agent that was started but never given a shop cannot resume, because it has nothing to
    // poll.
    PollingAgent unwatched;
    unwatched.start();
    unwatched.holdPolls(core::channel::kPasswordMissing);
    EXPECT_FALSE(unwatched.resumePolls()) << "no shop, no polls";
    EXPECT_FALSE(unwatched.timer(Poll::Log)->isActive());
}

// The countdowns of the shop left mean nothing for the shop being chosen,
// whose password may still be asked before its polls start.
TEST_F(Agent, NothingCountsDownFromLeavingAShopUntilTheNextShopsPollsStart)
{
    QSignalSpy changed(&agent, &PollingAgent::pollStateChanged);
    // The fixture's `startPolls` left the countdowns running; leaving the shop stops them and
    // emits one change without holding the polls.
    ASSERT_TRUE(agent.countingDown());
    agent.leaveShop();
    EXPECT_FALSE(agent.countingDown());
    EXPECT_FALSE(agent.pollsHeld()) << "not held: nothing to say to the user";
    EXPECT_EQ(changed.size(), 1);

    agent.setShop({8, u"/shops/8"_s, u"Посуда"_s, false});
    agent.watchFrom({600, 40, 0}, kNow);
    // Choosing the next shop and its intervals does not restart counting down; only `startPolls`
    // does.
    EXPECT_FALSE(agent.countingDown());
    agent.startPolls();
    EXPECT_TRUE(agent.countingDown());
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(Agent, APastPeriodIsLoadedByTheNextLogPollAlone)
{
    const QDateTime from = kNow.addSecs(-12 * 3600);
    agent.loadHistory(from);
    EXPECT_TRUE(agent.loadingHistory());
    EXPECT_EQ(agent.logFrom(), from);
    // Choosing a period arms the log poll in 3 s, so the past visits load soon.
    EXPECT_TRUE(running(Poll::Log));
    EXPECT_EQ(intervalMs(Poll::Log), 3000);

    ASSERT_TRUE(agent.beginPoll(Poll::Statistics));
    agent.endPoll(Poll::Statistics);
    EXPECT_TRUE(agent.loadingHistory()) << "a statistics poll loads no visits";

    ASSERT_TRUE(agent.beginPoll(Poll::Log));
    EXPECT_EQ(agent.state(), State::LoadingHistory);
    EXPECT_TRUE(agent.loadingHistory());
    // `logLoaded` moves `logFrom` to the moment given and stores the clock difference; here -6 is
    // read back by `diffSeconds`.
    agent.logLoaded(kNow, -6);
    agent.endPoll(Poll::Log);
    EXPECT_FALSE(agent.loadingHistory());
    EXPECT_EQ(agent.logFrom(), kNow);
    EXPECT_EQ(agent.diffSeconds(), -6);

    ASSERT_TRUE(agent.beginPoll(Poll::Log));
    EXPECT_EQ(agent.state(), State::PollingLog) << "the next one announces again";
}

TEST_F(Agent, CountdownsGoDownWhileTheirTimersRun)
{
    // `refreshSoon` sets both countdowns to 3. `countDown` lowers a running poll's countdown by
    // one (3 to 2) and returns true.
    agent.refreshSoon();
    EXPECT_TRUE(agent.countDown(Poll::Statistics));
    EXPECT_EQ(agent.countdown(Poll::Statistics), 2);
    ASSERT_TRUE(agent.beginPoll(Poll::Log));
    // While the log poll runs its timer is stopped, so `countDown` returns false and leaves 3.
    // After `endPoll`, the countdown is back at 40, and one step gives 39.
    EXPECT_FALSE(agent.countDown(Poll::Log)) << "the log poll is under way";
    EXPECT_EQ(agent.countdown(Poll::Log), 3);
    agent.endPoll(Poll::Log);
    EXPECT_TRUE(agent.countDown(Poll::Log));
    EXPECT_EQ(agent.countdown(Poll::Log), 39);

    // Only the statistics poll is moved to 3 s; the log's countdown stays where it was.
    agent.reloadStatisticsSoon();
    EXPECT_EQ(agent.countdown(Poll::Statistics), 3);
    EXPECT_EQ(intervalMs(Poll::Statistics), 3000);
    EXPECT_EQ(agent.countdown(Poll::Log), 39) << "the log's countdown is left alone";
}

TEST(AgentStart, ForgetsTheShopAndWhatWaitedAndTicksFirstOnce)
{
    // A freshly made agent already runs its main timer at 1000 ms. `start` then clears the shop
    // and any shop change or close that was waiting.
    PollingAgent agent;
    EXPECT_TRUE(agent.mainTimer()->isActive());
    EXPECT_EQ(agent.mainTimer()->interval(), 1000);
    agent.setShop({3, u"/shops/3"_s, u"Мебель"_s, false});
    agent.changeShopAfterPoll();
    agent.closeAfterPoll();
    agent.start();
    EXPECT_FALSE(agent.hasShop());
    EXPECT_FALSE(agent.shopChangePending());
    EXPECT_FALSE(agent.closePending());
    EXPECT_EQ(agent.state(), State::Idle);
    // `takeFirstTick` answers true once after `start`, then false.
    EXPECT_TRUE(agent.takeFirstTick());
    EXPECT_FALSE(agent.takeFirstTick());
}

// Whatever the user asks for before a shop is chosen, nothing is armed and no
// poll begins: a request with no shop goes nowhere the user meant.
TEST(AgentWithNoShop, ArmsNoPollAndBeginsNone)
{
    const struct
    {
        const char *what;
        std::function<void(PollingAgent &)> ask;
    } asks[] = {
        {"refresh soon", [](PollingAgent &a) { a.refreshSoon(); }},
        {"statistics soon", [](PollingAgent &a) { a.reloadStatisticsSoon(); }},
        {"a past period", [](PollingAgent &a) { a.loadHistory(kNow.addSecs(-3600)); }},
        {"the log cleared", [](PollingAgent &a) { a.restartLog(kNow); }},
        {"polls started", [](PollingAgent &a) { a.startPolls(); }},
        {"polls resumed", [](PollingAgent &a) { a.resumePolls(); }},
    };
    // Each request runs on a fresh agent with no shop, so one request's leftovers cannot hide
    // another's.
    for (const auto &[what, ask] : asks) {
        SCOPED_TRACE(what);
        PollingAgent agent;
        agent.start();
        ask(agent);
        for (Poll poll : {Poll::Statistics, Poll::Log}) {
            EXPECT_FALSE(agent.timer(poll)->isActive());
            EXPECT_FALSE(agent.beginPoll(poll));
            // Without a shop, a refused `beginPoll` arms no retry, unlike a tick refused during
            // another poll.
            EXPECT_FALSE(agent.timer(poll)->isActive()) << "a refused tick arms no retry";
        }
        EXPECT_EQ(agent.state(), State::Idle);
        EXPECT_FALSE(agent.countingDown());
    }
}

} // namespace

/*
 * Carries out the agent's transitions, which the window calls in turn. The constructor makes three
 * timers owned by the agent and starts only the one-second main timer. The polling timers are
 * armed by startPolls, resumePolls, endPoll, logSoon and the busy retry in beginPoll, and are
 * stopped by beginPoll, holdPolls, leaveShop and end. beginPoll and endPoll bracket each poll: the
 * first moves the state out of Idle and stops that poll's timer, the second returns to Idle and
 * arms it again. Countdowns are plain seconds kept beside the timers, and setPollState is the one
 * place that emits pollStateChanged.
 */
#include "watch/PollingAgent.h"

#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace watch {

PollingAgent::PollingAgent(QObject *parent)
    : QObject(parent)
    , m_mainTimer(new QTimer(this))
    , m_statTimer(new QTimer(this))
    , m_logTimer(new QTimer(this))
{
    setObjectName(u"PollingAgent"_s);
    m_mainTimer->setObjectName(u"TMainTimer"_s);
    // The polling timers get no interval here: each start() in armPolls, endPoll or a retry passes
    // its own period in milliseconds.
    m_mainTimer->setInterval(1000);
    m_statTimer->setObjectName(u"TTimeStat"_s);
    m_logTimer->setObjectName(u"TTimeLog"_s);
    // Main ticks run from construction, but takeFirstTick stays false until start() sets
    // m_firstTick, because the member defaults to false.
    m_mainTimer->start();
}

bool PollingAgent::busy() const
{
    // Idle and Ended are the states in which no request is under way.
    return m_state == State::PollingStatistics || m_state == State::PollingLog || m_state == State::LoadingHistory;
}

QTimer *PollingAgent::timer(Poll poll) const
{
    return poll == Poll::Statistics ? m_statTimer : m_logTimer;
}

// Returns a reference so that callers assign the chosen poll's countdown in place.
int &PollingAgent::countdownOf(Poll poll)
{
    return poll == Poll::Statistics ? m_statCountdown : m_logCountdown;
}

int PollingAgent::interval(Poll poll) const
{
    return poll == Poll::Statistics ? m_statInterval : m_logInterval;
}

int PollingAgent::countdown(Poll poll) const
{
    return poll == Poll::Statistics ? m_statCountdown : m_logCountdown;
}

void PollingAgent::start()
{
    m_state = State::Idle;
    m_shop = {};
    m_firstTick = true;
    m_shopChangePending = false;
    m_closePending = false;
}

bool PollingAgent::takeFirstTick()
{
    // Gives back the old value and clears it: true on the first call after start(), false on every
    // later call until start() runs again.
    return std::exchange(m_firstTick, false);
}

void PollingAgent::leaveShop()
{
    m_statTimer->stop();
    m_logTimer->stop();
    m_shopChangePending = false;
    // Clears any hold left by the previous shop and emits only if countingDown, held or the cause
    // was set before.
    setPollState(false, false, {});
}

void PollingAgent::watchFrom(const ShopWatchSettings &settings, const QDateTime &now)
{
    applySettings(settings);
    m_logFrom = now;
    // A past period chosen for the previous shop must not be loaded for this one.
    m_historyWaiting = false;
}

void PollingAgent::applySettings(const ShopWatchSettings &settings)
{
    m_statInterval = settings.statInterval;
    m_logInterval = settings.logInterval;
    m_timePlus = settings.timePlus;
}

void PollingAgent::startPolls()
{
    if (!hasShop())
        return;
    armPolls();
    setPollState(true, false, {});
}

void PollingAgent::armPolls()
{
    // Intervals are kept in seconds: a 60-second interval starts the timer at 60000 ms.
    m_statTimer->start(m_statInterval * 1000);
    m_logTimer->start(m_logInterval * 1000);
    m_statCountdown = m_statInterval;
    m_logCountdown = m_logInterval;
}

void PollingAgent::setPollState(bool countingDown, bool held, const QString &holdCause)
{
    if (countingDown == m_countingDown && held == m_held && holdCause == m_holdCause)
        return;
    m_countingDown = countingDown;
    m_held = held;
    m_holdCause = holdCause;
    emit pollStateChanged();
}

void PollingAgent::refreshSoon()
{
    if (!hasShop())
        return;
    // setInterval does not start a stopped timer, so a poll under way, whose timer beginPoll
    // stopped, is not brought forward; its endPoll later restarts it at the full interval.
    m_statCountdown = kPollRetrySeconds;
    m_logCountdown = kPollRetrySeconds;
    m_statTimer->setInterval(kPollRetrySeconds * 1000);
    m_logTimer->setInterval(kPollRetrySeconds * 1000);
}

void PollingAgent::reloadStatisticsSoon()
{
    if (!hasShop())
        return;
    m_statCountdown = kPollRetrySeconds;
    m_statTimer->setInterval(kPollRetrySeconds * 1000);
}

void PollingAgent::holdPolls(const QString &cause)
{
    m_statTimer->stop();
    m_logTimer->stop();
    setPollState(false, true, cause);
}

bool PollingAgent::resumePolls()
{
    if (!m_held || !hasShop())
        return false;
    // Armed before the news goes out, so that the countdowns shown are the new ones.
    armPolls();
    // armPolls has just started both timers at their full intervals; this shortens both to
    // kPollRetrySeconds, so with 60 and 300 both countdowns show 3.
    refreshSoon();
    setPollState(true, false, {});
    return true;
}

bool PollingAgent::beginPoll(Poll poll)
{
    // A tick that comes while the polls are held (a timer armed before the
    // hold) neither polls nor arms a retry: a password question cancelled a
    // moment ago is not asked again by the other poll. With no shop there is
    // nobody to ask.
    if (m_state == State::Ended || m_held || !hasShop())
        return false;
    if (busy()) {
        // For example, a statistics tick during a visitor-log poll sets the statistics countdown
        // to 3 and restarts its timer at 3000 ms, then returns false.
        countdownOf(poll) = kPollRetrySeconds;
        timer(poll)->start(kPollRetrySeconds * 1000);
        return false;
    }
    if (poll == Poll::Statistics)
        m_state = State::PollingStatistics;
    else
        m_state = std::exchange(m_historyWaiting, false) ? State::LoadingHistory : State::PollingLog;
    // With the timer stopped, countDown returns false for this poll and no second tick can arrive
    // until endPoll.
    timer(poll)->stop();
    return true;
}

void PollingAgent::endPoll(Poll poll)
{
    // While held, the timer stays stopped, but the countdown below is still reset to the full
    // interval.
    if (!m_held)
        timer(poll)->start(interval(poll) * 1000);
    countdownOf(poll) = interval(poll);
    m_state = State::Idle;
    if (poll == Poll::Log)
        m_historyWaiting = false;
}

bool PollingAgent::countDown(Poll poll)
{
    if (!timer(poll)->isActive())
        return false;
    // nextCountdown takes the absolute value of one less: 5 becomes 4, and 0 becomes 1 rather than
    // -1.
    countdownOf(poll) = nextCountdown(countdownOf(poll));
    return true;
}

void PollingAgent::logLoaded(const QDateTime &end, int diffSeconds)
{
    m_logFrom = end;
    m_diffSeconds = diffSeconds;
}

void PollingAgent::loadHistory(const QDateTime &from)
{
    m_logFrom = from;
    m_historyWaiting = true;
    logSoon();
}

bool PollingAgent::loadingHistory() const
{
    return m_historyWaiting || m_state == State::LoadingHistory;
}

void PollingAgent::restartLog(const QDateTime &now)
{
    m_logFrom = now;
    logSoon();
}

void PollingAgent::logSoon()
{
    // The countdown is set even when held, so it reads kPollRetrySeconds once the polls go on.
    m_logCountdown = kPollRetrySeconds;
    // Held polls wait for the user: the period is loaded when they go on.
    if (!m_held && hasShop())
        m_logTimer->start(kPollRetrySeconds * 1000);
}

void PollingAgent::end()
{
    // Ended makes every later beginPoll return false.
    m_state = State::Ended;
    m_closePending = false;
    m_shopChangePending = false;
    m_mainTimer->stop();
    m_statTimer->stop();
    m_logTimer->stop();
}

} // namespace watch

/*
 * Moves a price run through its states: each transition sets its flags, starts or stops the
 * one-second countdown and reports the state through enter().
 */
#include "crawl/PriceRunAgent.h"

#include "crawl/upload/PriceUpload.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace crawl {

PriceRunAgent::PriceRunAgent(QObject *parent) : QObject(parent), m_countdown(new QTimer(this))
{
    setObjectName(u"PriceRunAgent"_s);
    m_countdown->setObjectName(u"TimerLog"_s);
    // The timer is not started here; it ticks only once waitForNextRun() starts it.
    m_countdown->setInterval(1000);
}

void PriceRunAgent::enter(State state)
{
    m_state = state;
    // Emitted even when the state is unchanged, so the window always refreshes.
    emit stateEntered(state);
}

void PriceRunAgent::start()
{
    m_sending = false;
    m_abortRequested = false;
    m_closeRequested = false;
    enter(State::Idle);
}

bool PriceRunAgent::beginRun()
{
    if (m_running)
        return false;
    m_running = true;
    m_countdown->stop();
    m_abortRequested = false;
    enter(State::Running);
    return true;
}

// With no result word the previous one is kept, and it still decides the wait.
void PriceRunAgent::endRun(const std::optional<QString> &lastError, const PriceProfile &profile)
{
    if (lastError)
        m_lastError = *lastError;
    m_running = false;
    // An abort during a sent request did not make the agent Idle, so that happens here.
    if (m_abortRequested)
        enter(State::Idle);
    else
        waitForNextRun(profile);
}

void PriceRunAgent::failRun()
{
    m_countdown->stop();
    m_sending = false;
    m_running = false;
    enter(State::Idle);
}

void PriceRunAgent::waitForNextRun(const PriceProfile &profile)
{
    m_secondsToNextRun = crawl::secondsToNextRun(profile, m_lastError);
    enter(State::Waiting);
    m_countdown->start();
}

bool PriceRunAgent::countDown()
{
    // The decrement comes first: from 1, the next tick ends the countdown, and so does any value
    // of 0 or below.
    --m_secondsToNextRun;
    if (m_secondsToNextRun > 0)
        return false;
    m_countdown->stop();
    return true;
}

void PriceRunAgent::skipRun(const PriceProfile &profile)
{
    waitForNextRun(profile);
}

bool PriceRunAgent::abort()
{
    m_abortRequested = true;
    // With a request out, the state and the countdown are left for endRun().
    if (m_sending)
        return true;
    m_countdown->stop();
    enter(State::Idle);
    return false;
}

bool PriceRunAgent::closeAfterRun()
{
    if (!m_running)
        return false;
    m_closeRequested = true;
    // Also set so that keepGoing() turns false.
    m_abortRequested = true;
    return true;
}

void PriceRunAgent::end()
{
    m_countdown->stop();
    m_ended = true;
}

} // namespace crawl

#pragma once

// What Vendcrawl is doing and what waits for it (no widgets): idle, a price
// run in progress, or the countdown to the next run; whether a request of the
// run is on its way; "Прервать!" and "Закрыть" given during a run, which take
// effect at the run's next check; and the result word of the last request the
// program made, which decides how long the next run waits.
//
// The main window (crawl/ui/UnitMain.h) drives it: its handlers call the
// transitions below, carry out the run (crawl/upload/PriceUpload.h) and show
// each state the agent enters (stateEntered, also when it enters the state it
// is in). The agent owns the countdown's one-second timer ("TimerLog"), which
// it starts and stops as its transitions say; the window connects its ticks.
//
// States (state()): Idle (nothing runs or counts down), Running (a run in
// progress), Waiting (counting down to the next run). Beside the state:
// running() holds from the start of a run to its end, also after "Прервать!"
// has made the agent Idle while the run reads its files; "Закрыть" given
// during a run waits for its end (closeRequested()); ended() once the program's
// work is over.

#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace crawl {

struct PriceProfile;

class PriceRunAgent : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Running, Waiting };
    Q_ENUM(State)

    explicit PriceRunAgent(QObject *parent = nullptr);

    State state() const { return m_state; }
    QTimer *countdownTimer() const { return m_countdown; }

    // The program's start: Idle, nothing on its way, nothing asked for.
    void start();

    // --- A run.
    // A run is in progress (also after "Прервать!", until it has stopped).
    bool running() const { return m_running; }
    // A run begins: the countdown stops, the agent is Running, an earlier
    // "Прервать!" is forgotten. False, changing nothing, while a run is in
    // progress: one run at a time.
    bool beginRun();
    // A request of the run goes out (true) or came back (false).
    void setSending(bool on) { m_sending = on; }
    bool sending() const { return m_sending; }
    // The run's answer to its progress: false once "Прервать!" or "Закрыть"
    // was given during it.
    bool keepGoing() const { return !m_abortRequested; }
    // The run ended; `lastError` is the result word of its last request, when
    // it made one. After "Прервать!" the agent is Idle; otherwise it waits the
    // profile's period (a minute after a failed request) and counts down.
    void endRun(const std::optional<QString> &lastError, const PriceProfile &profile);
    // The run broke off with a failure, or could not start (a password the
    // user did not give): Idle, nothing on its way, no countdown, so that
    // "Старт!" is at hand again.
    void failRun();

    // --- The countdown.
    int secondsToNextRun() const { return m_secondsToNextRun; }
    // Its next tick counts down from here (tests set the moment).
    void setSecondsToNextRun(int seconds) { m_secondsToNextRun = seconds; }
    // One second of the countdown. True when it has run out: the timer is
    // stopped and the next run is due.
    bool countDown();
    // The run due was skipped (it could not be sent): the next one waits as
    // after the last run.
    void skipRun(const PriceProfile &profile);

    // --- "Прервать!" and "Закрыть".
    // "Прервать!": a run in progress stops at its next check. Unless a request
    // is on its way (the run's end then makes the agent Idle), the countdown
    // stops and the agent is Idle at once. True when a request is on its way.
    bool abort();
    // "Закрыть" during a run: the run stops at its next check and the program
    // ends after it. False, changing nothing, when no run is in progress.
    bool closeAfterRun();
    bool closeRequested() const { return m_closeRequested; }
    // The work ends: the countdown stops for good.
    void end();
    bool ended() const { return m_ended; }

signals:
    void stateEntered(crawl::PriceRunAgent::State state);

private:
    void enter(State state);
    void waitForNextRun(const PriceProfile &profile);

    QTimer *m_countdown;
    State m_state = State::Idle;
    bool m_running = false;
    bool m_sending = false;
    bool m_abortRequested = false;
    bool m_closeRequested = false;
    bool m_ended = false;
    int m_secondsToNextRun = 0;
    QString m_lastError; // the result word of the last request the program made
};

} // namespace crawl

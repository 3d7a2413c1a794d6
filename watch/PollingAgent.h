#pragma once

// What Vendwatch is doing and what waits for it (no widgets): the watched shop,
// the two polls (the statistics and the visitor log), which share one request
// at a time, their timers, intervals and countdowns, where the next visitor-log
// request starts, the clock correction, and the requests given while a poll
// runs ("Закрыть", a shop change), which wait for it to end.
//
// The main window (watch/ui/UnitMain.h) drives it: its handlers call the
// transitions below and carry out the requests and what they show. The agent
// owns the three timers: the one-second main timer ("TMainTimer", running from
// the start) and the polling timers ("TTimeStat", "TTimeLog"), which it arms
// and stops as its transitions say; the window connects their ticks.
//
// States (state()): Idle, PollingStatistics, PollingLog, LoadingHistory (a
// visitor-log poll of a past period, whose visits announce nothing) and Ended.
// With no shop watched nothing is polled: no transition arms a polling timer
// and no poll begins (hasShop() is the one check).
// Beside the state, what waits: a shop change or "Закрыть" given during a poll
// (the shop change is made by the next polling tick after the poll, "Закрыть"
// by the next tick of the main timer), a past period chosen for the next
// visitor-log poll, and polls held because the storefront or the proxy
// refused the password or none was given.

#include "watch/WatchSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QTimer;

namespace watch {

enum class Poll { Statistics, Log };

// The shop of the registry being watched.
struct WatchedShop
{
    int id = 0; // 0: none chosen yet
    QString folder;
    QString name;
    bool savePassword = false;
};

// A polling tick that finds another poll under way tries again this much later.
inline constexpr int kPollRetrySeconds = 3;

class PollingAgent : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,              // no poll under way: no shop yet, counting down, or the polls held
        PollingStatistics, // the statistics request, then its reply loaded into the cache
        PollingLog,        // the visitor-log request, then its rows shown
        LoadingHistory,    // a visitor-log poll of a past period: its visits announce nothing
        Ended,             // "Закрыть" has ended the work: no timer runs
    };

    explicit PollingAgent(QObject *parent = nullptr);

    State state() const { return m_state; }
    // A poll is under way (either of them).
    bool busy() const;

    QTimer *mainTimer() const { return m_mainTimer; }
    QTimer *timer(Poll poll) const;

    // The program's start (the window's first showing): no shop, no poll,
    // nothing waiting, and the first main tick still to come.
    void start();
    // True once, at the first main tick after start().
    bool takeFirstTick();

    // --- The watched shop.
    const WatchedShop &shop() const { return m_shop; }
    bool hasShop() const { return m_shop.id != 0; }
    // A shop change asked for while a poll runs waits for it.
    void changeShopAfterPoll() { m_shopChangePending = true; }
    bool shopChangePending() const { return m_shopChangePending; }
    // A shop change begins (no poll runs): both polls stop, nothing waits,
    // polls held for the shop left are held no longer, and nothing counts
    // down until the new shop's polls start (its password may be asked first).
    void leaveShop();
    // The shop now watched.
    void setShop(const WatchedShop &shop) { m_shop = shop; }
    // Its settings read: its intervals and clock correction; the visitor log
    // goes on from `now`, and no past period waits.
    void watchFrom(const ShopWatchSettings &settings, const QDateTime &now);
    // The options dialog saved new intervals and a correction: the intervals
    // apply when each polling timer is armed again after its poll.
    void applySettings(const ShopWatchSettings &settings);

    // --- Both polls.
    // Both timers run at their intervals, the countdowns from there; polls
    // held go on.
    void startPolls();
    // The polls of the watched shop count down to their next requests: they
    // were started (startPolls(), resumePolls()) and neither held nor left
    // since. Only then do the countdowns belong to the shop watched.
    bool countingDown() const { return m_countingDown; }
    // Both polls come within kPollRetrySeconds ("Досрочное обновление данных").
    void refreshSoon();
    // The statistics poll comes within kPollRetrySeconds.
    void reloadStatisticsSoon();
    // The storefront or the proxy refused the password, or none was given
    // when asked for: both timers stop, no poll begins and none ends by
    // arming its timer again, so nothing asks again until the user says so.
    // `cause` is the request's result word (one for which
    // core::channel::waitsForTheUser() holds).
    void holdPolls(const QString &cause);
    bool pollsHeld() const { return m_held; }
    // Why the polls are held; empty when they are not.
    const QString &holdCause() const { return m_holdCause; }
    // The user asked for the polls ("Досрочное обновление данных", or the
    // connection dialog saved): polls held go on, coming within
    // kPollRetrySeconds, and the first of them asks for a password still
    // missing. False when none were held or no shop is watched.
    bool resumePolls();

    // A polling tick. False while another poll is under way: the tick is
    // tried again in kPollRetrySeconds (and false, arming nothing, while the
    // polls are held, with no shop watched or once the work has ended). True: the poll begins, its
    // timer stopped until endPoll().
    bool beginPoll(Poll poll);
    // The poll ended, whatever its outcome: its timer runs again at its
    // interval (unless the polls are held), a past period loaded is done.
    void endPoll(Poll poll);

    int interval(Poll poll) const;
    int countdown(Poll poll) const;
    // One second of the main timer: the countdown of a poll whose timer runs
    // goes one down (watch::nextCountdown). False when its timer does not run.
    bool countDown(Poll poll);

    // --- The visitor log.
    // Where the next request starts.
    const QDateTime &logFrom() const { return m_logFrom; }
    // The log was loaded up to `end`; the storefront's clock differs by `diffSeconds`.
    void logLoaded(const QDateTime &end, int diffSeconds);
    int diffSeconds() const { return m_diffSeconds; }
    // A past period from `from` is loaded by the next visitor-log poll, which
    // comes within kPollRetrySeconds (or when held polls go on).
    void loadHistory(const QDateTime &from);
    // True from the choice of a past period to the end of the poll that loads it.
    bool loadingHistory() const;
    // "Очистить": the log starts again from `now`, the next poll comes soon
    // (or when held polls go on).
    void restartLog(const QDateTime &now);
    int timePlus() const { return m_timePlus; }
    // The clock correction as corrected and stored.
    void setTimePlus(int timePlus) { m_timePlus = timePlus; }

    // --- "Закрыть".
    // Asked for while a poll runs: the main timer asks again until it has ended.
    void closeAfterPoll() { m_closePending = true; }
    bool closePending() const { return m_closePending; }
    // The work ends: no timer runs, nothing waits.
    void end();

signals:
    // The polls started or stopped counting down, were held or went on
    // (countingDown(), pollsHeld(), holdCause()).
    void pollStateChanged();

private:
    // Both timers run at their intervals, the countdowns from there.
    void armPolls();
    // Records whether the polls count down and why they are held, and tells
    // when that changed (nothing is armed or stopped here).
    void setPollState(bool countingDown, bool held, const QString &holdCause);
    // The visitor-log poll comes within kPollRetrySeconds, unless held.
    void logSoon();

    int &countdownOf(Poll poll);

    QTimer *m_mainTimer;
    QTimer *m_statTimer;
    QTimer *m_logTimer;

    State m_state = State::Idle;
    WatchedShop m_shop;
    bool m_firstTick = false;
    bool m_shopChangePending = false;
    bool m_closePending = false;
    bool m_countingDown = false;
    bool m_held = false;
    QString m_holdCause;
    bool m_historyWaiting = false; // a past period waits for the next visitor-log poll

    int m_statInterval = kDefaultStatInterval;
    int m_logInterval = kDefaultLogInterval;
    int m_statCountdown = 0;
    int m_logCountdown = 0;
    int m_timePlus = 0;
    QDateTime m_logFrom;
    int m_diffSeconds = 0;
};

} // namespace watch

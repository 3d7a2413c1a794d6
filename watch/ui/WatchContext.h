#pragma once

// What the pages of Vendwatch's main window share. The main window (TFMain)
// owns every piece and outlives its pages: the polling state, the statistics
// cache, the agent's options, the program's request channel, the
// announcements, the clock the polls read, and the window itself, whose
// caption the pages' messages take and to which their report windows belong.

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace core::channel {
class RequestChannel;
struct Reply;
} // namespace core::channel

namespace watch {

class Announcer;
class PollingAgent;
class StatCache;
struct WatchOptions;

struct WatchContext
{
    PollingAgent &agent;
    StatCache &cache;
    WatchOptions &options;
    core::channel::RequestChannel &channel;
    Announcer &announcer;
    QWidget &window;
    // "Now" as the polls read it (tests fix the moments).
    std::function<QDateTime()> now;
    // "Спрятать": the window goes to the tray.
    std::function<void()> hideWindow;
};

// The program's name and version: the caption of the main window and of its reports.
QString programTitle();

// A poll whose reply says the password is wrong or missing holds the polls
// (true); saving the connection dialog resumes them.
bool holdPollsOn(PollingAgent &agent, const core::channel::Reply &reply);

} // namespace watch

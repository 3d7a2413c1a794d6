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

// The commands that act on the watched shop (its polls, its connection, its
// request log, its settings, its report templates) need one chosen: with none
// they say so in a box titled as the main window and do nothing else (false).
bool requireShop(const WatchContext &context);

// A poll whose reply says that the storefront, the site or the proxy refused
// the password, that a password question was cancelled, or that the address
// reads two ways (core::channel::waitsForTheUser), holds the polls (true):
// nothing asks again by itself. "Досрочное обновление данных" (whose
// next poll asks for the password the channel lacks) and saving the connection
// dialog resume them.
bool holdPollsOn(PollingAgent &agent, const core::channel::Reply &reply);

// What the main window says while the polls are held for `cause` (the result
// word PollingAgent::holdCause() gives): why, and what to do.
QString heldPollsNote(const QString &cause);

} // namespace watch

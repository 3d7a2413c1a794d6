#pragma once

// What Vendwatch tells its user outside its window: an announcement (a balloon
// while the main window is hidden, the event's sound when it has one; see
// watch::planNotification), the tray icon (normal, or blinking for a new order
// until the user looks), and the report of a failed request or of a poll that
// ended without its data (through the frame's report of a tray program's
// failures, core::ProgramFrame::reportFailuresFromTray: a box titled as the
// request log while the window shows, a balloon while it is hidden; nothing
// when failures are kept silent). Without a system tray the window counts as
// showing, so nothing becomes unreachable.

#include "watch/Notification.h"

#include <QObject>

class QWidget;

namespace core {
class ProgramFrame;
}

namespace platform {
class SoundService;
class TrayService;
} // namespace platform

namespace watch {

class PollingAgent;
struct WatchOptions;

class Announcer : public QObject
{
    Q_OBJECT
public:
    // `window`, the main window, is the parent; it owns the tray and the sound.
    // The failures of the channel of `frame`, the window's, are reported here
    // from now on.
    Announcer(QWidget &window, core::ProgramFrame &frame, platform::TrayService &tray,
              platform::SoundService &sound, const PollingAgent &agent, const WatchOptions &options);

    // True while the main window is on screen, and always without a system tray.
    bool isShowing() const;

    // One announcement.
    void NotifyEvent(const QString &title, const QString &text, watch::NotifyIcon icon, const QString &event);
    void showNormalIcons();
    // The tray icon blinks for a new order until the user looks.
    void showNewOrderIcons();

    // A poll that ended without its data.
    void reportPollFailure(const QString &message);
    // A reply that arrived but could not be read ends the poll like a failed
    // request, and is reported like one.
    void reportUnreadableReply(const QString &reason);

private:
    QWidget &m_window;
    core::ProgramFrame &m_frame;
    platform::TrayService &m_tray;
    platform::SoundService &m_sound;
    const PollingAgent &m_agent;
    const WatchOptions &m_options;
};

} // namespace watch

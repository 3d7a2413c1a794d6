#pragma once

// What one announcement of the watch agent comes to: a balloon on the tray
// icon (only while the main window is hidden), a sound (whenever the event has
// a sound file in the data folder), or nothing (the visitor events of a past
// period being loaded). The window carries the plan out with its tray and
// sound services.

#include <QString>

namespace watch {

// The events that have sounds; a failure report has none (an empty name).
inline constexpr QLatin1String kEventStart{"Start"};
inline constexpr QLatin1String kEventNewUser{"NewUser"};
inline constexpr QLatin1String kEventBuyGoods{"BuyGoods"};
inline constexpr QLatin1String kEventMakeOrder{"MakeOrder"};

enum class NotifyIcon { Information = 1, Warning = 2, Error = 3 };

// The longest balloon text shown whole; a longer one is cut to it and "..." added.
inline constexpr int kBalloonTextLimit = 70;
// How long a balloon stays.
inline constexpr int kBalloonTimeoutMs = 10000;

struct NotifyRequest
{
    QString title;
    QString text;
    NotifyIcon icon = NotifyIcon::Information;
    QString event; // empty: no sound
};

struct NotifyPlan
{
    bool balloon = false;
    QString title;
    QString text; // cut to the limit
    NotifyIcon icon = NotifyIcon::Information;
    QString soundFile; // empty: no sound
};

// The folder of the event sounds: "Sound/Vendwatch" in the data folder.
QString soundFolder();
// The wave file of an event in that folder ("<event>.wav").
QString soundFileOf(const QString &folder, const QString &event);

// The balloon text: at most kBalloonTextLimit characters, then "...". It stays
// plain text: the tray service makes it fit its notifier.
QString balloonText(const QString &text);

// The plan for one announcement. `windowShowing`: the main window is on
// screen (then no balloon). `historyLoading`: a past period of the visitor log
// is being loaded, which silences the visitor events (a new visitor, goods put
// into the basket, an order) and nothing else: a failed request is still
// reported. A sound is planned only when its file exists in `soundDir`.
NotifyPlan planNotification(const NotifyRequest &request, bool windowShowing, bool historyLoading,
                            const QString &soundDir);

} // namespace watch

/*
 * Routes the agent's announcements, tray icon changes and poll failures to the tray, sound service
 * and program frame it was given.
 */
#include "watch/ui/Announcer.h"

#include "core/frame/ProgramFrame.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "watch/PollingAgent.h"
#include "watch/WatchSettings.h"
#include "watch/ui/TrayIcons.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace watch {

Announcer::Announcer(QWidget &window, core::ProgramFrame &frame, platform::TrayService &tray,
                     platform::SoundService &sound, const PollingAgent &agent, const WatchOptions &options)
    : QObject(&window), m_window(window), m_frame(frame), m_tray(tray), m_sound(sound), m_agent(agent),
      m_options(options)
{
    setObjectName(u"Announcer"_s);
    // The channel has already left out what is kept silent. Its balloon is an
    // announcement like the others (its text cut to the balloon's length).
    m_frame.reportFailuresFromTray([this] { return isShowing(); },
                                   [this](const QString &title, const QString &message) {
                                       NotifyEvent(title, message, watch::NotifyIcon::Error, QString());
                                   });
}

bool Announcer::isShowing() const
{
    return !m_tray.isAvailable() || m_window.isVisible();
}

void Announcer::NotifyEvent(const QString &title, const QString &text, watch::NotifyIcon icon,
                            const QString &event)
{
    // planNotification decides from whether the window shows and whether history is loading. The
    // plan's icon is passed on by its number, so NotifyIcon and platform::BalloonKind must keep
    // matching values.
    const watch::NotifyPlan plan = watch::planNotification({title, text, icon, event}, isShowing(),
                                                           m_agent.loadingHistory(), watch::soundFolder());
    if (plan.balloon)
        m_tray.showBalloon(plan.title, plan.text, platform::BalloonKind(int(plan.icon)),
                           watch::kBalloonTimeoutMs);
    if (!plan.soundFile.isEmpty())
        m_sound.play(plan.soundFile);
}

void Announcer::showNormalIcons()
{
    m_tray.setIcons(watch::normalTrayIcons(), watch::kNormalIconMs);
}

void Announcer::showNewOrderIcons()
{
    m_tray.setIcons(watch::newOrderTrayIcons(), watch::kNewOrderIconMs);
}

void Announcer::reportUnreadableReply(const QString &reason)
{
    reportPollFailure(u"Неопознаный ответ сервера!\n"_s + reason);
}

void Announcer::reportPollFailure(const QString &message)
{
    // With silentWork set, a failed poll is not reported at all.
    if (m_options.silentWork)
        return;
    m_frame.reportFailure(message);
}

} // namespace watch

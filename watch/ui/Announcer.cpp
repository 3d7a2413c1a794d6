#include "watch/ui/Announcer.h"

#include "core/channel/ChannelPolicy.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "watch/PollingAgent.h"
#include "watch/WatchSettings.h"
#include "watch/ui/TrayIcons.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace watch {

Announcer::Announcer(QWidget &window, platform::TrayService &tray, platform::SoundService &sound,
                     const PollingAgent &agent, const WatchOptions &options)
    : QObject(&window), m_window(window), m_tray(tray), m_sound(sound), m_agent(agent), m_options(options)
{
    setObjectName(u"Announcer"_s);
}

bool Announcer::isShowing() const
{
    return !m_tray.isAvailable() || m_window.isVisible();
}

void Announcer::NotifyEvent(const QString &title, const QString &text, watch::NotifyIcon icon,
                            const QString &event)
{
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

bool Announcer::announceHiddenFailure(const QString &title, const QString &message)
{
    if (isShowing())
        return false;
    NotifyEvent(title, message, watch::NotifyIcon::Error, QString());
    return true;
}

void Announcer::showFailureBox(const QString &message)
{
    platform::Messages::error(&m_window, message, core::channel::logCaption());
}

void Announcer::reportPollFailure(const QString &message)
{
    if (m_options.silentWork)
        return;
    if (!announceHiddenFailure(core::channel::trayFailureTitle(), message))
        showFailureBox(message);
}

} // namespace watch

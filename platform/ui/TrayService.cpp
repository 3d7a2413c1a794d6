#include "platform/ui/TrayService.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace platform {

SystemTrayService::SystemTrayService(QObject *parent)
    : TrayService(parent), m_icon(new QSystemTrayIcon(this)), m_cycle(new QTimer(this))
{
    connect(m_cycle, &QTimer::timeout, this, &SystemTrayService::nextIcon);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The menu button opens the menu by itself; a click or a double click
        // is the user asking for the window.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TrayService::balloonClicked);
}

SystemTrayService::~SystemTrayService() = default;

bool SystemTrayService::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayService::setHint(const QString &hint)
{
    m_icon->setToolTip(hint);
}

void SystemTrayService::setMenu(QMenu *menu)
{
    m_icon->setContextMenu(menu);
}

void SystemTrayService::setIcons(const QList<QIcon> &icons, int intervalMs)
{
    m_cycle->stop();
    m_icons = icons;
    m_current = 0;
    m_icon->setIcon(m_icons.isEmpty() ? QIcon() : m_icons.first());
    if (m_icons.size() > 1 && intervalMs > 0)
        m_cycle->start(intervalMs);
}

void SystemTrayService::nextIcon()
{
    if (m_icons.isEmpty())
        return;
    m_current = (m_current + 1) % m_icons.size();
    m_icon->setIcon(m_icons.at(m_current));
}

void SystemTrayService::showBalloon(const QString &title, const QString &text, BalloonKind kind, int timeoutMs)
{
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::Information;
    if (kind == BalloonKind::Warning)
        icon = QSystemTrayIcon::Warning;
    else if (kind == BalloonKind::Error)
        icon = QSystemTrayIcon::Critical;
    // A new message takes the place of one still shown.
    m_icon->showMessage(title, text, icon, timeoutMs);
}

void SystemTrayService::show()
{
    m_icon->show();
}

void SystemTrayService::hide()
{
    m_icon->hide();
}

} // namespace platform

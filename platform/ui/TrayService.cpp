#include "platform/ui/TrayService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Whether Qt shows balloons through the desktop's notification service. It
// does so on every platform but X11, and on X11 when a StatusNotifier host
// runs (the same test Qt makes when it creates the icon); otherwise it draws a
// plain-text balloon of its own.
bool notifierReadsMarkup()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = u"org.kde.StatusNotifierWatcher"_s;
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(watcher, u"/StatusNotifierWatcher"_s,
                                                     u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    ask << watcher << u"IsStatusNotifierHostRegistered"_s;
    // Asked once at the start: a watcher that does not answer must not hold it up.
    const QDBusMessage answer = bus.call(ask, QDBus::Block, 1000);
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
           && answer.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace

QString notifierBody(const QString &plainText)
{
    return plainText.toHtmlEscaped();
}

SystemTrayService::SystemTrayService(QObject *parent)
    : TrayService(parent), m_icon(new QSystemTrayIcon(this)), m_cycle(new QTimer(this)),
      m_notifierReadsMarkup(notifierReadsMarkup())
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
    // A new message takes the place of one still shown. The title is a
    // notification's summary, which notifiers show as plain text.
    m_icon->showMessage(title, m_notifierReadsMarkup ? notifierBody(text) : text, icon, timeoutMs);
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

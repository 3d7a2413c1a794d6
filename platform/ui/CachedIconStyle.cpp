#include "platform/ui/CachedIconStyle.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

QIcon CachedIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Arrows and the like point the other way right to left.
    const bool rightToLeft = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
    const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
    auto kept = m_icons.constFind(key);
    if (kept == m_icons.cend())
        kept = m_icons.insert(key, QProxyStyle::standardIcon(icon, nullptr, widget));
    return *kept;
}

} // namespace platform

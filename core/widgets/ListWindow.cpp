#include "core/widgets/ListWindow.h"

#include "platform/ui/Guarded.h"

#include <QEvent>

namespace core {

TagConvention::TagConvention(QWidget *window, QStringList tables, ListWindowHost host)
    : QObject(window), m_window(window), m_tables(std::move(tables)), m_host(std::move(host))
{
    window->installEventFilter(this);
}

TagConvention *TagConvention::of(const QWidget *window)
{
    return window ? window->findChild<TagConvention *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TagConvention::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // The show event comes before the window system activates the new
        // window, so the host's main window is still active when it was the
        // one the window was opened from.
        m_tag = (m_host.mainWindow && m_host.mainWindow->isActiveWindow()) ? 1 : 0;
        if (m_host.openTables && !m_tables.isEmpty())
            platform::guarded(m_window, [this] { m_host.openTables(m_tables); });
    } else if (watched == m_window && event->type() == QEvent::Hide && !m_window->isVisible()) {
        if (m_tag == 1) {
            m_tag = 0;
            if (m_host.closeSharedTables)
                platform::guarded(m_window, m_host.closeSharedTables);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace core

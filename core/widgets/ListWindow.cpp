#include "core/widgets/ListWindow.h"

#include "core/shopdb/UnitDMMain.h"
#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace core {

namespace {

QPointer<QWidget> g_host;
std::function<void()> g_closeSharedTables;

} // namespace

void setListWindowHost(QWidget *mainWindow, std::function<void()> closeSharedTables)
{
    g_host = mainWindow;
    g_closeSharedTables = std::move(closeSharedTables);
}

QWidget *listWindowHost()
{
    return g_host.data();
}

TagConvention::TagConvention(QWidget *window, QStringList tables)
    : QObject(window), m_window(window), m_tables(std::move(tables))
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
        // window, so the active window is still the one it was opened from.
        QWidget *active = QApplication::activeWindow();
        Tag = (g_host && active == g_host.data()) ? 1 : 0;
        platform::guarded(m_window, [this] {
            if (DMMain)
                for (const QString &table : std::as_const(m_tables))
                    DMMain->table(table).open();
        });
    } else if (watched == m_window && event->type() == QEvent::Hide && !m_window->isVisible()) {
        if (Tag == 1) {
            Tag = 0;
            if (g_closeSharedTables)
                platform::guarded(m_window, g_closeSharedTables);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace core

#include "platform/ui/OwnedWindows.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace platform {

void deleteOwnedWindows(QMainWindow *window)
{
    deleteOwnedWindows(window, {});
    delete window->takeCentralWidget();
}

void deleteOwnedWindows(QWidget *owner, const QList<QWidget *> &kept)
{
    // Windows and dialogs; the menus (pop-ups) belong to the owner itself.
    const auto isOwnWindow = [](const QWidget *widget) {
        const Qt::WindowType type = widget->windowType();
        return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    };
    QList<QPointer<QWidget>> owned;
    for (QWidget *child : owner->findChildren<QWidget *>()) {
        if (isOwnWindow(child) && child->parentWidget()->window() == owner->window() && !kept.contains(child))
            owned.append(child);
    }
    // One window may take another with it; the pointers notice.
    for (const QPointer<QWidget> &child : std::as_const(owned))
        delete child.data();
}

} // namespace platform

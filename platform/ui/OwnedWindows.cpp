#include "platform/ui/OwnedWindows.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace platform {

void deleteOwnedWindows(QMainWindow *window)
{
    QList<QPointer<QWidget>> owned;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            owned.append(child);
    }
    // One window may take another with it; the pointers notice.
    for (const QPointer<QWidget> &child : std::as_const(owned))
        delete child.data();
    delete window->takeCentralWidget();
}

} // namespace platform

#include "platform/ui/OwnedWindows.h"

#include <QApplication>
#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace platform {

namespace {

// Windows and dialogs of `owner`'s own; the menus (pop-ups) belong to the
// owner itself, and a window inside another of its windows goes with that one.
QList<QPointer<QWidget>> ownedWindows(QWidget *owner, const QList<QWidget *> &spared)
{
    const auto isOwnWindow = [](const QWidget *widget) {
        const Qt::WindowType type = widget->windowType();
        return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    };
    QList<QPointer<QWidget>> owned;
    for (QWidget *child : owner->findChildren<QWidget *>()) {
        if (isOwnWindow(child) && child->parentWidget()->window() == owner->window() &&
            !spared.contains(child))
            owned.append(child);
    }
    return owned;
}

// True when `window` is one of `owner`'s, at any depth (QWidget::isAncestorOf
// stops at a window's edge).
bool holds(const QWidget *owner, const QWidget *window)
{
    for (const QWidget *parent = window->parentWidget(); parent; parent = parent->parentWidget())
        if (parent == owner)
            return true;
    return false;
}

// Closes the window as its close box would; true when it is gone from the screen.
bool closeWindow(QWidget *window)
{
    const QPointer<QWidget> alive(window);
    window->close();
    return !alive || !alive->isVisible();
}

} // namespace

void deleteOwnedWindows(QMainWindow *window)
{
    deleteOwnedWindows(window, {});
    delete window->takeCentralWidget();
}

void deleteOwnedWindows(QWidget *owner, const QList<QWidget *> &kept)
{
    // One window may take another with it; the pointers notice.
    for (const QPointer<QWidget> &child : ownedWindows(owner, kept))
        delete child.data();
}

bool closeShowingWindows(QWidget *owner, const QList<QWidget *> &spared)
{
    // The modal windows of the owner, from the one on top down (a dialog
    // opened from another dialog before that one). A modal window of someone
    // else's on top ends the walk: it is not the owner's to close.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (!holds(owner, modal) || spared.contains(modal))
            break;
        if (!closeWindow(modal))
            return false;
    }
    for (const QPointer<QWidget> &window : ownedWindows(owner, spared)) {
        if (window && window->isVisible() && !closeWindow(window))
            return false;
    }
    return true;
}

} // namespace platform

#pragma once

// A click on the face of a tool button with a drop-down, as a user gives it,
// and the drop-down it opened.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace orderstest {

// Clicks the face of `button` (its left edge, away from an arrow of its own)
// and returns the items of the drop-down the click opened, each action's
// object name with " (off)" after a disabled one; empty when no drop-down
// opened. The drop-down is closed again before this returns.
inline QStringList dropDownOfClick(QToolButton *button)
{
    QStringList items;
    // The drop-down runs a loop of its own; this is read inside it. A click
    // that opens nothing leaves the timer to go with `reader`.
    QObject reader;
    QTimer::singleShot(0, &reader, [&items] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                items.append(action->objectName() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    return items;
}

} // namespace orderstest

/*
 * Gives a QDialog a fixed layout: a stretching body layout and, below it, a button row that a
 * leading stretch pushes to the right. Leading buttons are inserted before that stretch. The
 * skeleton is a direct child QObject of the dialog and is found again through of(). It filters the
 * dialog's Show event to centre the dialog on its owner window each time it appears.
 */
#include "platform/ui/DialogSkeleton.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace platform {

DialogSkeleton::DialogSkeleton(QDialog *dialog) : QObject(dialog), m_dialog(dialog)
{
    // Precondition, checked only in debug builds: the dialog has no layout yet, since the skeleton
    // installs its own.
    Q_ASSERT(!dialog->layout());
    auto *outer = new QVBoxLayout(dialog);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_body, 1);
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    outer->addLayout(m_row);
    dialog->installEventFilter(this);
}

DialogSkeleton *DialogSkeleton::of(const QDialog *dialog)
{
    return dialog ? dialog->findChild<DialogSkeleton *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QPushButton *DialogSkeleton::addButton(const QString &text, ButtonRole role, const QString &objectName)
{
    auto *button = new QPushButton(text, m_dialog);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    // QDialog gives Enter to a focused auto-default button before the default
    // one; only the Default button may take it.
    button->setAutoDefault(role == ButtonRole::Default);
    button->setDefault(role == ButtonRole::Default);
    if (role == ButtonRole::Cancel)
        connect(button, &QPushButton::clicked, m_dialog, &QDialog::reject);
    if (role == ButtonRole::Leading)
        m_row->insertWidget(m_leading++, button);
    else
        m_row->addWidget(button);
    return button;
}

bool DialogSkeleton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Show)
        centreOnOwner(m_dialog);
    return QObject::eventFilter(watched, event);
}

void centreOnOwner(QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // Falls back from the owner's screen to the window's own, then to the primary screen. With no
    // screen at all the area stays invalid and the window is only centred, without clamping.
    QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    QRect frame = window->frameGeometry();
    frame.moveCenter(centre);
    if (area.isValid()) {
        // Never off the screen: a large dialog over a small owner starts at the screen's edge.
        frame.moveRight(qMin(frame.right(), area.right()));
        frame.moveBottom(qMin(frame.bottom(), area.bottom()));
        frame.moveLeft(qMax(frame.left(), area.left()));
        frame.moveTop(qMax(frame.top(), area.top()));
    }
    window->move(frame.topLeft());
}

} // namespace platform

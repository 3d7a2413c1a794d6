/*
 * Shows one picture file as a preview inside a titled group box, with edit and delete buttons
 * beneath it, for whatever owner supplies the callbacks. The owner calls setActions once and
 * showPicture for each picture. EditIcon and DeleteIcon act on the stored m_picture through those
 * callbacks. Afterwards they call showPicture again, so the preview and the delete button's state
 * follow what the file on disk now holds. A mouse release on the preview, caught by the event
 * filter, does the same as the edit button.
 */
#include "core/widgets/ValueIconArea.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

ValueIconArea::ValueIconArea(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(u"Иконка"_s, this);
    // The outer layout has no margins, so the group box fills the whole widget; the preview and
    // buttons live in the box's own layout.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto *layout = new QVBoxLayout(box);
    IIcon = new QLabel(box);
    IIcon->setObjectName(u"IIcon"_s);
    // The fixed 129 square matches the size showPicture shrinks large pictures to.
    IIcon->setFixedSize(129, 129);
    IIcon->setAlignment(Qt::AlignCenter);
    IIcon->setCursor(Qt::PointingHandCursor);
    // eventFilter turns a release on this label into EditIcon.
    IIcon->installEventFilter(this);
    layout->addWidget(IIcon, 0, Qt::AlignHCenter);
    BEditIcon = new QPushButton(u"Редактировать"_s, box);
    BEditIcon->setObjectName(u"BEditIcon"_s);
    BDelIcon = new QPushButton(u"Удалить"_s, box);
    BDelIcon->setObjectName(u"BDelIcon"_s);
    layout->addWidget(BEditIcon);
    layout->addWidget(BDelIcon);
    // The stretch keeps the preview and buttons at the top when the area is taller than they need.
    layout->addStretch(1);
    connect(BEditIcon, &QPushButton::clicked, this, &ValueIconArea::EditIcon);
    connect(BDelIcon, &QPushButton::clicked, this, &ValueIconArea::DeleteIcon);
}

void ValueIconArea::setActions(IconActions actions)
{
    // The whole set is replaced; a callback left empty makes its button do nothing.
    m_actions = std::move(actions);
}

void ValueIconArea::showPicture(const IconPicture &picture)
{
    // Kept so both buttons act on this picture and can re-show it after they run.
    m_picture = picture;
    QPixmap shown;
    // Without an owner, or without the file, nothing is loaded; a file that exists but does not
    // load as an image also leaves the pixmap null.
    if (picture.elemId > 0 && QFile::exists(picture.file))
        shown.load(picture.file);
    // A null pixmap empties the preview and disables "Удалить", since there is nothing to remove.
    if (shown.isNull()) {
        IIcon->clear();
        BDelIcon->setEnabled(false);
        return;
    }
    // Large pictures shrink to the area keeping their proportions; small ones show as they are.
    if (shown.width() >= 130 || shown.height() >= 130)
        shown = shown.scaled(129, 129, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A 200 by 100 picture reaches this point at 129 wide and half as high; anything up to 129 by
    // 129 keeps its own pixels.
    IIcon->setPixmap(shown);
    BDelIcon->setEnabled(true);
}

void ValueIconArea::EditIcon()
{
    // No owner or no editor callback: the click is ignored.
    if (m_picture.elemId <= 0 || !m_actions.edit)
        return;
    // The preview is refreshed only when the editor reports a written picture; it re-reads
    // m_picture.file from disk.
    if (m_actions.edit(window(), m_picture.nameTable, int(m_picture.elemId), m_picture.iconCode))
        showPicture(m_picture);
}

void ValueIconArea::DeleteIcon()
{
    // Short-circuit order matters: the Yes/No question is asked only when there is an owner and a
    // remove callback; answering No changes nothing.
    if (m_picture.elemId <= 0 || !m_actions.remove ||
        !platform::Messages::askYesNo(window(), m_actions.deleteQuestion, window()->windowTitle()))
        return;
    platform::guarded(window(), [&] { m_actions.remove(m_picture); });
    // Runs whether or not remove succeeded, so the preview shows what is left on disk: empty after
    // a removal, the old picture after a failure.
    showPicture(m_picture);
}

bool ValueIconArea::eventFilter(QObject *watched, QEvent *event)
{
    // A release of any mouse button counts; the event still goes on to the base filter, so the
    // label handles it as usual.
    if (watched == IIcon && event->type() == QEvent::MouseButtonRelease)
        EditIcon();
    return QWidget::eventFilter(watched, event);
}

} // namespace core

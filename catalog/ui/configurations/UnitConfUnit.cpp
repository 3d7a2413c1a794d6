/*
 * Edits a configuration slot's name, short description and icon in a modal dialog. The caller sets
 * the shop with setShop, the slot with setUnitId and the text with setSlotText before showing it,
 * and reads slotText back after OK, because the dialog never stores the name or description
 * itself. The icon is the one thing it changes directly. Each program-driven show reloads the
 * preview from the slot's icon file. Editing the icon (button or click on the preview) or deleting
 * it reloads the preview again, so the preview and the Delete button follow the file on disk.
 */
#include "catalog/ui/configurations/UnitConfUnit.h"

#include "catalog/configurations/Configurations.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/characteristics/ValueIcons.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

TFConfUnit::TFConfUnit(platform::KeptWindows &kept, QWidget *parent) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"TFConfUnit"_s);
    setWindowTitle(u"Редактирование комплектующего"_s);
    platform::DialogSkeleton skeleton(this);
    QVBoxLayout *body = skeleton.body();
    body->addWidget(new QLabel(u"Наименование"_s, this));
    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(255);
    body->addWidget(EName);

    auto *icon = new QGroupBox(u"Иконка"_s, this);
    auto *iconRow = new QHBoxLayout(icon);
    IIcon = new QLabel(icon);
    IIcon->setObjectName(u"IIcon"_s);
    IIcon->setCursor(Qt::PointingHandCursor);
    IIcon->setAlignment(Qt::AlignCenter);
    // The label has no click signal, so releases on the preview are caught in eventFilter, which
    // opens the picture editor.
    IIcon->installEventFilter(this);
    iconRow->addWidget(IIcon);
    auto *iconButtons = new QVBoxLayout;
    BIconEdit = new QPushButton(u"Редактировать"_s, icon);
    BIconEdit->setObjectName(u"BIconEdit"_s);
    // Neither icon button can become the Enter button when focused, so Enter stays with OK.
    BIconEdit->setAutoDefault(false);
    BIconDel = new QPushButton(u"Удалить"_s, icon);
    BIconDel->setObjectName(u"BIconDel"_s);
    BIconDel->setAutoDefault(false);
    iconButtons->addWidget(BIconEdit);
    iconButtons->addWidget(BIconDel);
    iconButtons->addStretch(1);
    iconRow->addLayout(iconButtons);
    iconRow->addStretch(1);
    body->addWidget(icon);

    body->addWidget(new QLabel(u"Краткое описание"_s, this));
    MDescr = new QPlainTextEdit(this);
    MDescr->setObjectName(u"MDescr"_s);
    // The source is built from m_shop only when the button is clicked, so a shop passed later
    // through setShop is the one used. `kept` is captured by reference and must outlive the
    // dialog.
    BBHTML = core::htmleditor::makeHtmlButton(
        kept, MDescr, this, [this, &kept] { return catalog::htmlEditSource(kept, m_shop); });
    BBHTML->setObjectName(u"BBHTML"_s);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    body->addLayout(descrRow, 1);

    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    // OK only accepts. The caller reads slotText() afterwards and does the saving.
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BIconEdit, &QPushButton::clicked, this, &TFConfUnit::IconEditExecute);
    connect(BIconDel, &QPushButton::clicked, this, &TFConfUnit::IconDelExecute);
    resize(460, 440);
}

catalog::SlotText TFConfUnit::slotText() const
{
    return {.name = EName->text(), .descr = MDescr->toPlainText()};
}

void TFConfUnit::setSlotText(const catalog::SlotText &text)
{
    EName->setText(text.name);
    MDescr->setPlainText(text.descr);
}

void TFConfUnit::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

void TFConfUnit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
    // show by the program reloads the icon and focuses the name.
    if (!event->spontaneous()) {
        LoadIconPreviewExecute();
        EName->setFocus();
    }
}

// An unsaved slot (id 0 or less), a missing file or an unreadable picture all end the same way:
// the preview is hidden and Delete is disabled.
void TFConfUnit::LoadIconPreviewExecute()
{
    QPixmap picture;
    const QString file = catalog::slotIconFile(m_shop.folder, m_unitId);
    if (m_unitId > 0 && QFile::exists(file))
        picture.load(file);
    if (picture.isNull()) {
        IIcon->clear();
        IIcon->hide();
        BIconDel->setEnabled(false);
        return;
    }
    // A picture over 129 px on either side is fitted into 129×129 with its ratio kept. For
    // example, 400×200 becomes 129×64. Smaller pictures keep their size.
    if (picture.width() > 129 || picture.height() > 129)
        picture = picture.scaled(129, 129, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The label is sized to the picture, so a small icon gets no empty border.
    IIcon->setFixedSize(picture.size());
    IIcon->setPixmap(picture);
    IIcon->show();
    BIconDel->setEnabled(true);
}

void TFConfUnit::IconEditExecute()
{
    // A slot with no id has no icon file to make, so nothing opens.
    if (m_unitId <= 0)
        return;
    // shopPictureEditor returns a callable. The preview reloads only when that callable reports
    // true.
    if (catalog::shopPictureEditor(m_kept, m_shop)(this, u"conf_unit"_s, int(m_unitId),
                                                   catalog::slotIconCode(m_unitId)))
        LoadIconPreviewExecute();
}

void TFConfUnit::IconDelExecute()
{
    if (m_unitId <= 0 || !platform::Messages::askYesNo(
                             this, u"Действительно удалить иконку к комплектующему?"_s, windowTitle()))
        return;
    // The preview is reloaded afterwards whatever happened, so it shows whatever file remains.
    platform::guarded(this, [&] { catalog::removeSlotIcon(m_shop.database, m_shop.folder, m_unitId); });
    LoadIconPreviewExecute();
}

bool TFConfUnit::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the preview opens the same editor as BIconEdit, and the event still goes on to
    // QDialog's filter.
    if (watched == IIcon && event->type() == QEvent::MouseButtonRelease)
        IconEditExecute();
    return QDialog::eventFilter(watched, event);
}

} // namespace catalog

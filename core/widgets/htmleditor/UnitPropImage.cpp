/*
 * Builds and runs the picture properties dialog, moving a picture's attributes into its fields and
 * back. The constructor lays out an align combo, five spin boxes and an alternative text field,
 * and kept() hands out the one shared instance. setPicture() fills the fields, the dialog runs,
 * and picture() reads them back as attribute strings.
 */
#include "core/widgets/htmleditor/UnitPropImage.h"

#include "core/htmltext/EditorControls.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/KeptWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// Every spin box starts at 0, so a negative attribute value is clamped up to 0 by setValue().
QSpinBox *spin(QWidget *parent, const QString &name, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    return box;
}

} // namespace

TFPropImage::TFPropImage(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPropImage"_s);
    setWindowTitle(u"Свойства рисунка"_s);

    CBAlign = new QComboBox(this);
    CBAlign->setObjectName(u"CBAlign"_s);
    // The combo indices follow alignEntries(), the same indices alignIndex() and alignKeyword()
    // convert from and to.
    for (const core::htmltext::AlignEntry &entry : core::htmltext::alignEntries())
        CBAlign->addItem(QString::fromUtf16(entry.caption));
    SEBorder = spin(this, u"SEBorder"_s, 100);
    SEHSpace = spin(this, u"SEHSpace"_s, 100);
    SEVSpace = spin(this, u"SEVSpace"_s, 100);
    SEWidth = spin(this, u"SEWidth"_s, 10000);
    SEHeight = spin(this, u"SEHeight"_s, 10000);
    EAlt = new QLineEdit(this);
    EAlt->setObjectName(u"EAlt"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Выравнивание"_s, CBAlign);
    form->addRow(u"Размер окантовки"_s, SEBorder);
    form->addRow(u"Горизонтальный отступ"_s, SEHSpace);
    form->addRow(u"Вертикальный отступ"_s, SEVSpace);
    form->addRow(u"Ширина"_s, SEWidth);
    form->addRow(u"Высота"_s, SEHeight);
    form->addRow(u"Альтернативный текст"_s, EAlt);

    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addLayout(form);
    BOk = skeleton->addButton(u"&Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    // Only "&Готово" is connected to accept() here; the cancel button is left to the skeleton's
    // Cancel role.
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed dialog, never smaller than its fields need.
    setMinimumWidth(312);
    // This relies on the layout the skeleton installed above.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TFPropImage::~TFPropImage() = default;

TFPropImage *TFPropImage::kept(platform::KeptWindows &windows)
{
    // The factory runs only when no instance is kept yet, with the owner the kept windows supply.
    return windows.get<TFPropImage>([](QWidget *owner) { return new TFPropImage(owner); });
}

void TFPropImage::setPicture(const platform::HtmlEditArea::PictureAttributes &picture)
{
    SEBorder->setValue(core::htmltext::borderValue(picture.border));
    // toInt() gives 0 for an empty or non-numeric value such as "50%", and a value above the range
    // is clamped: "20000" shows as 10000.
    SEWidth->setValue(picture.width.toInt());
    SEHeight->setValue(picture.height.toInt());
    SEHSpace->setValue(picture.hspace.toInt());
    SEVSpace->setValue(picture.vspace.toInt());
    EAlt->setText(picture.alt);
    CBAlign->setCurrentIndex(core::htmltext::alignIndex(picture.align));
}

platform::HtmlEditArea::PictureAttributes TFPropImage::picture() const
{
    // The values are listed in the member order of PictureAttributes, so reordering either breaks
    // the mapping. A size read from "50%" comes back as "0".
    return {QString::number(SEBorder->value()),
            QString::number(SEWidth->value()),
            QString::number(SEHeight->value()),
            QString::number(SEHSpace->value()),
            QString::number(SEVSpace->value()),
            EAlt->text(),
            core::htmltext::alignKeyword(CBAlign->currentIndex())};
}

} // namespace core

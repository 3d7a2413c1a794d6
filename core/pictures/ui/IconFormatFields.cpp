/*
 * Builds the picture-format fields that both makers share, as children of the owner widget, and
 * moves IconSettings in and out of them. The constructor makes each field with its range and
 * object name, and ties the centring box to the position fields. settings() reads the fields into
 * an IconSettings and apply() writes one back. chooseFrame() asks for a frame file and copies its
 * pixel size into the size fields. Colours pass between the colour boxes and the settings through
 * refFromColor and colorFromRef.
 */
#include "core/pictures/ui/IconFormatFields.h"

#include "core/pictures/IconColors.h"
#include "core/pictures/ui/SpinFields.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::pictures {

void setTabChain(const QList<QWidget *> &widgets)
{
    // Starting at 1 pairs each widget with the one before it, so a list of zero or one widget sets
    // no order at all.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

IconFormatFields::IconFormatFields(QWidget *owner, const QString &centerCaption, Limits limits)
    : QObject(owner), m_owner(owner)
{
    m_width = makeSpin(owner, 1, limits.size, u"SEWidth"_s);
    m_height = makeSpin(owner, 1, limits.size, u"SEHeight"_s);
    // The position range is symmetric around zero: for example, limits.position 10000 gives -10000
    // to 10000.
    m_x = makeSpin(owner, -limits.position, limits.position, u"SEIconX"_s);
    // The vertical position uses the spin box whose up arrow lowers the value.
    m_y = makeTopEdgeSpin(owner, -limits.position, limits.position, u"SEIconY"_s);
    m_center = new QCheckBox(centerCaption, owner);
    m_center->setObjectName(u"CBCenter"_s);
    m_frame = new QLineEdit(owner);
    m_frame->setObjectName(u"EBack"_s);
    // The path is not typed into this field; it comes from chooseFrame, from apply, or from a
    // maker through frame().
    m_frame->setReadOnly(true);
    m_openFrame = new QToolButton(owner);
    m_openFrame->setObjectName(u"BBOpenBack"_s);
    m_openFrame->setText(u"..."_s);
    m_clearFrame = new QToolButton(owner);
    m_clearFrame->setObjectName(u"BBBackDel"_s);
    m_clearFrame->setText(u"X"_s);
    m_clearFrame->setToolTip(u"Убрать окантовку"_s);
    m_trans = new platform::ColorBox(owner);
    m_trans->setObjectName(u"CBTrans"_s);
    m_back = new platform::ColorBox(owner);
    m_back->setObjectName(u"CBBack"_s);
    m_margin = makeSpin(owner, limits.marginLow, limits.marginHigh, u"SEBorderWidth"_s);
    m_quality = makeSpin(owner, 1, 100, u"SECompressJPEG"_s);
    // The connection fires only on a real change, because setChecked with an unchanged value emits
    // no toggled. That is why apply() also sets the enabled state itself.
    connect(m_center, &QCheckBox::toggled, this, [this](bool center) {
        m_x->setEnabled(!center);
        m_y->setEnabled(!center);
    });
}

QSpinBox *IconFormatFields::y() const
{
    return m_y;
}

IconSettings IconFormatFields::settings() const
{
    // Copies each field into a fresh IconSettings; autoPreview keeps whatever IconSettings gives
    // it by default.
    IconSettings s;
    s.width = m_width->value();
    s.height = m_height->value();
    s.x = m_x->value();
    s.y = m_y->value();
    s.center = m_center->isChecked();
    s.frameFile = m_frame->text();
    // The colour boxes hold colours, but the settings keep them as references, converted here and
    // back in apply().
    s.transColor = refFromColor(m_trans->color());
    s.backColor = refFromColor(m_back->color());
    s.margin = m_margin->value();
    s.quality = m_quality->value();
    return s;
}

void IconFormatFields::apply(const IconSettings &s)
{
    // Each setValue that changes a value emits valueChanged, so the makers' connected slots run
    // once for every field applied.
    m_width->setValue(s.width);
    m_height->setValue(s.height);
    m_x->setValue(s.x);
    m_y->setValue(s.y);
    m_center->setChecked(s.center);
    m_frame->setText(s.frameFile);
    m_trans->setColor(colorFromRef(s.transColor));
    m_back->setColor(colorFromRef(s.backColor));
    m_margin->setValue(s.margin);
    m_quality->setValue(s.quality);
    // Set directly because m_center's toggled does not fire when the box already had this state.
    m_x->setEnabled(!s.center);
    m_y->setEnabled(!s.center);
}

QString IconFormatFields::chooseFrame(const QString &shopDir)
{
    // Starts in the folder of the frame shown; with no frame shown, it starts in the folder
    // readBackPath keeps for the shop.
    const QString start =
        m_frame->text().isEmpty() ? readBackPath(shopDir) : QFileInfo(m_frame->text()).absolutePath();
    const QString path = platform::Messages::openFileName(m_owner, QString(), start, u"Рисунки BMP (*.bmp)|*.bmp"_s);
    // A cancelled dialog gives an empty path and leaves both the frame field and the size fields
    // unchanged.
    if (path.isEmpty())
        return {};
    m_frame->setText(path);
    // A frame fixes the size of the picture.
    const QSize size = QImageReader(path, "bmp").size();
    // An unreadable or non-BMP file gives an invalid size. The size fields then stay as they are,
    // but the path is still shown and returned.
    if (size.isValid()) {
        // The blockers keep the makers' size slots from running; the caller redraws once
        // afterwards. For example, a 120x90 frame sets width 120 and height 90, clamped to the
        // fields' ranges.
        const QSignalBlocker quietWidth(m_width), quietHeight(m_height);
        m_width->setValue(size.width());
        m_height->setValue(size.height());
    }
    return path;
}

} // namespace core::pictures

/*
 * Fills a combo box with twenty named colours, each item carrying its QColor as item data,
 * followed by a last "Другой..." item with no data that opens a colour dialog. A colour outside
 * the list goes into a single custom item kept just before "Другой...". That item is created the
 * first time it is needed and reused after that. m_lastIndex remembers the last colour item shown,
 * so a cancelled dialog can return to it. colorChosen is emitted only from user activation, never
 * from setColor.
 */
#include "platform/ui/ColorBox.h"

#include "platform/ui/MessageService.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

struct NamedColor
{
    const char16_t *name;
    QRgb rgb;
};

// The standard sixteen, then the extended four.
constexpr NamedColor kColors[] = {
    {u"Чёрный", 0x000000},     {u"Бордовый", 0x800000},    {u"Зелёный", 0x008000},
    {u"Оливковый", 0x808000},  {u"Тёмно-синий", 0x000080}, {u"Пурпурный", 0x800080},
    {u"Сине-зелёный", 0x008080}, {u"Серый", 0x808080},     {u"Серебристый", 0xC0C0C0},
    {u"Красный", 0xFF0000},    {u"Ярко-зелёный", 0x00FF00}, {u"Жёлтый", 0xFFFF00},
    {u"Синий", 0x0000FF},      {u"Фуксия", 0xFF00FF},      {u"Голубой", 0x00FFFF},
    {u"Белый", 0xFFFFFF},      {u"Денежный зелёный", 0xC0DCC0}, {u"Небесно-голубой", 0xA6CAF0},
    {u"Кремовый", 0xFFFBF0},   {u"Светло-серый", 0xA0A0A4},
};

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    // The outline is drawn at width-1 and height-1 so the one-pixel black border stays inside the
    // pixmap and light swatches such as white stay visible.
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

ColorBox::ColorBox(QWidget *parent)
    : QComboBox(parent)
{
    for (const NamedColor &c : kColors)
        addItem(swatch(QColor(c.rgb)), QString::fromUtf16(c.name), QColor(c.rgb));
    addItem(u"Другой..."_s);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColorBox::onActivated);
}

QColor ColorBox::color() const
{
    return currentData().value<QColor>();
}

void ColorBox::setColor(const QColor &color)
{
    const int index = indexOfColor(color);
    if (index >= 0) {
        setCurrentIndex(index);
        m_lastIndex = index;
    } else {
        setCustom(color);
    }
}

int ColorBox::indexOfColor(const QColor &color) const
{
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        // Compares RGB only, ignoring alpha. The validity check skips "Другой...", which has no
        // data. Should two items hold the same colour, the first is returned.
        if (data.isValid() && data.value<QColor>().rgb() == color.rgb())
            return i;
    }
    return -1;
}

void ColorBox::setCustom(const QColor &color)
{
    const QString text = u"Другой: "_s + color.name(QColor::HexRgb).toUpper();
    if (m_customIndex < 0) {
        m_customIndex = count() - 1; // before "Другой..."
        insertItem(m_customIndex, swatch(color), text, color);
    } else {
        setItemIcon(m_customIndex, swatch(color));
        setItemText(m_customIndex, text);
        setItemData(m_customIndex, color);
    }
    setCurrentIndex(m_customIndex);
    m_lastIndex = m_customIndex;
}

void ColorBox::onActivated(int index)
{
    // The last item is always "Другой...", because the custom item is inserted before it.
    if (index == count() - 1) {
        // "Другой...": the platform's colour dialog, run like every modal window.
        QColorDialog dialog(color(), this);
        if (Messages::runModal(&dialog) != QDialog::Accepted || !dialog.selectedColor().isValid()) {
            // Cancelling, or a dialog that gives no valid colour, restores the previous selection
            // without emitting colorChosen.
            setCurrentIndex(m_lastIndex);
            return;
        }
        setColor(dialog.selectedColor());
    } else {
        m_lastIndex = index;
    }
    emit colorChosen(color());
}

} // namespace platform

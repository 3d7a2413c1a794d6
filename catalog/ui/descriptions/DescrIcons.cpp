/*
 * Draws each 16×16 picture-type icon in code. A framed box's size and colour tell the type. Only
 * type 2 adds a cross, and `adding` adds a green plus.
 */
#include "catalog/ui/descriptions/DescrIcons.h"

#include <QPainter>
#include <QPixmap>

namespace catalog::descriptions {

QIcon pictureTypeIcon(int type, bool adding)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor frame(70, 90, 120);
    const QColor fill = type == 0   ? QColor(110, 150, 200)
                        : type == 1 ? QColor(160, 190, 220)
                                    : QColor(230, 180, 90);
    // Type 0 is a wide box and type 1 a small box in the middle. Any other type gets the orange
    // full box, but only type 2 gets the cross.
    const QRect box = type == 0 ? QRect(1, 2, 13, 11) : type == 1 ? QRect(4, 5, 8, 7) : QRect(1, 1, 14, 14);
    p.setPen(frame);
    p.setBrush(fill);
    p.drawRect(box);
    // A mountain and a sun: a photo, whatever its size.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPoint(box.right() - 3, box.top() + 3), 1, 1);
    if (type == 2) {
        p.setPen(QPen(frame, 1.5));
        p.drawLine(4, 8, 11, 8);
        p.drawLine(8, 4, 8, 11);
    }
    if (adding) {
        p.setPen(QPen(QColor(0, 130, 0), 2));
        // The plus is centred at (13,13), over the lower-right corner of the box.
        p.drawLine(11, 13, 15, 13);
        p.drawLine(13, 11, 13, 15);
    }
    return QIcon(pixmap);
}

} // namespace catalog::descriptions

/*
 * Draws the 16×16 icons of the order status and payment columns, each a filled circle with a
 * darker outline and a white mark on it, and returns them as two lookup tables keyed by the
 * column's value.
 */
#include "orders/ui/archive/OrderPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orders {
namespace {

enum class Mark { Dot, Clock, Check, Arrow, Cross, Coin };

QIcon picture(const QColor &fill, Mark mark)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(150), 1));
    painter.setBrush(fill);
    // The circle is inset by 1.5 px so that its 1 px outline, centred on the edge, stays inside
    // the 16 px square under antialiasing.
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The line marks all draw with this 2 px round-capped white pen, and the coin's text takes its
    // colour too; the dot swaps it for a white brush and no pen.
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case Mark::Dot:
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    case Mark::Clock:
        painter.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Mark::Check:
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
        break;
    case Mark::Arrow:
        painter.drawLine(QPointF(4.5, 8), QPointF(11, 8));
        painter.drawPolyline(QPolygonF({QPointF(8.5, 5), QPointF(11.5, 8), QPointF(8.5, 11)}));
        break;
    case Mark::Cross:
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case Mark::Coin: {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        // The glyph is centred in the 14 px square that holds the circle, 10 px bold so it fits
        // inside the outline.
        painter.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("₽"));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

QHash<qint64, QIcon> orderStatusPictures()
{
    // Keys 0 to 5 are the status values, and a value outside them has no entry in the hash;
    // annulled and marked for deletion share the cross and differ only in colour, grey against
    // red.
    return {
        {0, picture(QColor(40, 110, 210), Mark::Dot)},    // new
        // Accepted and done differ in shape and colour: work under way, work finished.
        {1, picture(QColor(20, 140, 170), Mark::Clock)},  // accepted
        {2, picture(QColor(230, 140, 20), Mark::Arrow)},  // in delivery
        {3, picture(QColor(30, 150, 60), Mark::Check)},   // done
        {4, picture(QColor(130, 130, 130), Mark::Cross)}, // annulled
        {5, picture(QColor(200, 30, 30), Mark::Cross)},   // marked for deletion
    };
}

QHash<qint64, QIcon> orderPaymentPictures()
{
    // Only payment values 1 and 2 have pictures, both coins, grey for not paid and gold for paid.
    return {
        {1, picture(QColor(170, 170, 170), Mark::Coin)}, // not paid
        {2, picture(QColor(205, 160, 20), Mark::Coin)},  // paid
    };
}

} // namespace orders

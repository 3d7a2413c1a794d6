#include "watch/ui/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace watch {
namespace {

// Drawn at 32 px, so the icon stays sharp in trays that show it larger.
constexpr int kSide = 32;

QPixmap blank()
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An eye on a round blue badge; the pupil sits at `look` (-1..1 in x and y).
QIcon eyeIcon(QPointF look)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 1.5));
    p.setBrush(QColor(60, 130, 210));
    p.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    QPainterPath eye;
    eye.moveTo(5, 16);
    eye.quadTo(16, 4, 27, 16);
    eye.quadTo(16, 28, 5, 16);
    p.setPen(QPen(QColor(20, 40, 80), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    const QPointF centre(16 + 4 * look.x(), 16 + 2.5 * look.y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(centre, 4.5, 4.5);
    p.setBrush(Qt::white);
    p.drawEllipse(centre + QPointF(-1.5, -1.5), 1.2, 1.2);
    return QIcon(pixmap);
}

// A shopping basket on an orange badge; `lit` is the bright half of the blink.
QIcon basketIcon(bool lit)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(140, 60, 0), 1.5));
    p.setBrush(lit ? QColor(255, 170, 30) : QColor(200, 90, 20));
    p.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    p.setPen(QPen(lit ? QColor(60, 30, 0) : Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(6, 10), QPointF(9, 10));
    QPainterPath basket;
    basket.moveTo(9, 10);
    basket.lineTo(12, 20);
    basket.lineTo(23, 20);
    basket.lineTo(26, 12);
    basket.lineTo(10.5, 12);
    p.drawPath(basket);
    p.setBrush(lit ? QColor(60, 30, 0) : Qt::white);
    p.drawEllipse(QPointF(13.5, 24.5), 1.6, 1.6);
    p.drawEllipse(QPointF(21.5, 24.5), 1.6, 1.6);
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> normalTrayIcons()
{
    return {eyeIcon({0, 0}), eyeIcon({-1, 0}), eyeIcon({0, 0}), eyeIcon({1, 0})};
}

QList<QIcon> newOrderTrayIcons()
{
    return {basketIcon(true), basketIcon(false)};
}

QIcon agentIcon()
{
    return eyeIcon({0, 0});
}

} // namespace watch

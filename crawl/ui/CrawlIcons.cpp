#include "crawl/ui/CrawlIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace crawl {

namespace {

constexpr int kIconSide = 32;

// A green badge with a price tag turned by `angle` degrees.
QIcon tagIcon(qreal angle)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 90, 40), 1.5));
    p.setBrush(QColor(60, 170, 90));
    p.drawEllipse(QRectF(1, 1, kIconSide - 2, kIconSide - 2));
    p.translate(16, 16);
    p.rotate(angle);
    QPainterPath tag;
    tag.moveTo(-9, -6);
    tag.lineTo(5, -6);
    tag.lineTo(11, 0);
    tag.lineTo(5, 6);
    tag.lineTo(-9, 6);
    tag.closeSubpath();
    p.setPen(QPen(QColor(90, 60, 10), 1.2));
    p.setBrush(QColor(255, 220, 90));
    p.drawPath(tag);
    p.setBrush(QColor(60, 170, 90));
    p.drawEllipse(QPointF(4.5, 0), 1.8, 1.8);
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> crawlTrayIcons()
{
    QList<QIcon> icons;
    for (int step = 0; step < 4; ++step)
        icons.append(tagIcon(step * 90.0 - 90.0));
    return icons;
}

QIcon crawlIdleIcon()
{
    return crawlTrayIcons().at(1);
}

} // namespace crawl

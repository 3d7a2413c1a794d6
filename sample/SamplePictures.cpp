/*
 * Draws the sample shop's product pictures and the default pictures of new shops into square RGB
 * images with QPainter. drawPicture scales the painter so every shape routine works on one 100 x
 * 100 canvas. It paints a white-to-tint background with a floor shadow only under the product
 * shapes, then hands the spec to the routine for its shape. Each routine layers filled paths from
 * back to front in colours derived from the spec's main and accent colours. Routines that carry a
 * label pass it to labelText, which shrinks the type until it fits the label box.
 */
#include "sample/SamplePictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace sample {
namespace {

// Everything is drawn on a 100 x 100 canvas and scaled.

void background(QPainter &p, const QColor &tint)
{
    // The background runs from white at the top to a pale colour of the tint's hue (saturation 18,
    // value 250) at the bottom, so each picture's backdrop echoes its main colour.
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor::fromHsv(tint.hsvHue(), 18, 250));
    p.fillRect(QRectF(0, 0, 100, 100), g);
    // a soft floor shadow under the object
    QRadialGradient shadow(50, 88, 34);
    shadow.setColorAt(0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    // Squashing vertically by 0.18 about the shadow's centre turns the circle of radius 34 into an
    // ellipse about 68 wide and 12 high (34 × 0.18 × 2). restore() drops that transform so later
    // shapes are not flattened.
    p.save();
    p.translate(50, 88);
    p.scale(1, 0.18);
    p.translate(-50, -88);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(50, 88), 34, 34);
    p.restore();
}

// Shading across x0..x1: darkened at the left, lightest at 35%, darkest at the right, so a flat
// shape looks round and lit from the left.
QLinearGradient bodyGradient(const QColor &c, qreal x0, qreal x1)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, c.darker(125));
    g.setColorAt(0.35, c.lighter(118));
    g.setColorAt(1, c.darker(140));
    return g;
}

void labelText(QPainter &p, const QRectF &box, const QString &text, const QColor &color, qreal pointSize)
{
    // An empty label draws nothing and leaves the painter's font and pen unchanged.
    if (text.isEmpty())
        return;
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    // Long names get a smaller type rather than running over the label.
    for (qreal size = pointSize; size > 2.0; size -= 0.2) {
        font.setPointSizeF(size);
        // Sizes are in the canvas's units: the painter's scale applies to both.
        if (QFontMetricsF(font, p.device()).horizontalAdvance(text) <= box.width() - 3 || text.contains(u'-'))
            break;
    }
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A carton in a slanted view. The top face comes first, then the front and side, then the label
// band and the leaf. Each later path covers the earlier ones where they meet, such as along the
// shared edge at x = 62.
void teaBox(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // top face
    QPainterPath top;
    top.moveTo(28, 22);
    top.lineTo(62, 16);
    top.lineTo(76, 22);
    top.lineTo(42, 28);
    top.closeSubpath();
    p.setBrush(s.main.lighter(130));
    p.drawPath(top);
    // front and side
    QPainterPath side;
    side.moveTo(62, 16);
    side.lineTo(76, 22);
    side.lineTo(76, 84);
    side.lineTo(62, 88);
    side.closeSubpath();
    QPainterPath front;
    front.moveTo(28, 22);
    front.lineTo(62, 16);
    front.lineTo(62, 88);
    front.lineTo(28, 86);
    front.closeSubpath();
    // The gradient spans 20..70, wider than the front's 28..62, so neither visible edge reaches
    // the darkest stops.
    p.setBrush(bodyGradient(s.main, 20, 70));
    p.drawPath(front);
    p.setBrush(s.main.darker(135));
    p.drawPath(side);
    // label band
    QPainterPath band;
    band.moveTo(28, 44);
    band.lineTo(62, 40);
    band.lineTo(62, 62);
    band.lineTo(28, 64);
    band.closeSubpath();
    p.setBrush(s.accent);
    p.drawPath(band);
    // The text box sits one unit inside the band, so the words stay on the coloured strip.
    labelText(p, QRectF(29, 42, 32, 21), s.label, s.main.darker(160), 5.2);
    // a leaf on the front
    QPainterPath leaf;
    leaf.moveTo(38, 76);
    leaf.cubicTo(42, 68, 50, 68, 54, 72);
    leaf.cubicTo(50, 78, 42, 79, 38, 76);
    p.setBrush(s.accent.lighter(105));
    p.drawPath(leaf);
}

// A round tin: a body rectangle with an ellipse at its foot for the curved base, then the lid. The
// lid is a rectangle and ellipse for its rim, topped by a lighter ellipse for its upper face,
// drawn after the body so it covers the body's top.
void teaTin(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(bodyGradient(s.main, 30, 70));
    p.drawRect(QRectF(30, 30, 40, 52));
    p.drawEllipse(QRectF(30, 76, 40, 12));
    // lid
    p.setBrush(bodyGradient(s.accent, 29, 71));
    p.drawRect(QRectF(29, 24, 42, 12));
    p.drawEllipse(QRectF(29, 30, 42, 12));
    p.setBrush(s.accent.lighter(125));
    p.drawEllipse(QRectF(29, 18, 42, 12));
    // label
    p.setBrush(QColor(250, 246, 234));
    p.drawRoundedRect(QRectF(33, 50, 34, 20), 3, 3);
    labelText(p, QRectF(33, 50, 34, 20), s.label, s.main.darker(150), 5.0);
}

void coffeeBag(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // The bag's sides bow outwards towards the foot: 30..70 at the top and 26..74 at the bottom.
    QPainterPath bag;
    bag.moveTo(30, 20);
    bag.lineTo(70, 20);
    bag.cubicTo(72, 45, 76, 70, 74, 86);
    bag.lineTo(26, 86);
    bag.cubicTo(24, 70, 28, 45, 30, 20);
    bag.closeSubpath();
    p.setBrush(bodyGradient(s.main, 26, 74));
    p.drawPath(bag);
    // folded top seam
    p.setBrush(s.main.darker(130));
    p.drawRect(QRectF(30, 18, 40, 5));
    // valve
    p.setBrush(s.main.darker(160));
    p.drawEllipse(QPointF(50, 32), 3, 3);
    // label
    p.setBrush(s.accent);
    p.drawRoundedRect(QRectF(33, 46, 34, 24), 2, 2);
    labelText(p, QRectF(33, 46, 34, 24), s.label, QColor(60, 40, 30), 5.0);
    // a coffee bean under the label
    p.setBrush(QColor(90, 55, 35));
    p.drawEllipse(QRectF(45, 74, 10, 6));
}

// The saucer comes first and then the handle, stroked as a circle spanning 62..78. The body drawn
// after it, reaching x = 70, hides the handle's left part, so only the loop outside the cup shows.
void cup(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // saucer
    p.setBrush(bodyGradient(s.accent, 18, 82));
    p.drawEllipse(QRectF(18, 74, 64, 14));
    p.setBrush(s.accent.lighter(115));
    p.drawEllipse(QRectF(26, 76, 48, 8));
    // handle
    QPen handle(s.main.darker(115), 5);
    p.setPen(handle);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(62, 46, 16, 16));
    p.setPen(Qt::NoPen);
    // body
    QPainterPath body;
    body.moveTo(26, 40);
    body.lineTo(70, 40);
    body.cubicTo(70, 66, 62, 80, 48, 80);
    body.cubicTo(34, 80, 26, 66, 26, 40);
    body.closeSubpath();
    p.setBrush(bodyGradient(s.main, 26, 70));
    p.drawPath(body);
    // tea surface
    p.setBrush(s.main.lighter(120));
    p.drawEllipse(QRectF(26, 35, 44, 10));
    p.setBrush(QColor(150, 90, 40));
    p.drawEllipse(QRectF(30, 37, 36, 6));
    // steam
    QPen steam(QColor(0, 0, 0, 40), 1.6);
    p.setPen(steam);
    p.setBrush(Qt::NoBrush);
    // Two translucent steam curls, at x = 40 and 50, rise from just above the rim (y 32) to y 14.
    for (qreal x : {40.0, 50.0}) {
        QPainterPath curl;
        curl.moveTo(x, 32);
        curl.cubicTo(x - 4, 26, x + 4, 22, x, 14);
        p.drawPath(curl);
    }
}

void teapot(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // spout
    QPainterPath spout;
    // The spout is drawn first so the body covers its root.
    spout.moveTo(64, 58);
    spout.cubicTo(74, 56, 78, 44, 84, 38);
    spout.lineTo(86, 41);
    spout.cubicTo(80, 50, 78, 66, 66, 70);
    spout.closeSubpath();
    p.setBrush(s.main.darker(115));
    p.drawPath(spout);
    // handle
    p.setPen(QPen(s.main.darker(120), 5));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: the arc starts at 90° (top) and sweeps 180°
    // anticlockwise, giving the left half of the ellipse as the handle.
    p.drawArc(QRectF(14, 44, 22, 26), 90 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    // body
    QRadialGradient g(44, 56, 34, 40, 50);
    g.setColorAt(0, s.main.lighter(135));
    g.setColorAt(1, s.main.darker(130));
    p.setBrush(g);
    p.drawEllipse(QRectF(24, 40, 46, 46));
    // lid and knob
    p.setBrush(s.accent);
    p.drawEllipse(QRectF(33, 36, 28, 9));
    p.drawEllipse(QRectF(43, 29, 8, 8));
    // decor band
    p.setBrush(s.accent.lighter(110));
    p.drawRect(QRectF(26, 62, 42, 3));
}

void herbJar(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // herbs inside
    p.setBrush(s.main);
    p.drawRoundedRect(QRectF(30, 40, 40, 44), 6, 6);
    p.setBrush(s.main.lighter(125));
    // Fourteen specks are scattered by modular steps. For example, i = 1 gives (36, 67) and i = 2
    // gives (39, 54). x stays within 33..66 and y within 44..79, inside the herbs' rectangle.
    for (int i = 0; i < 14; ++i) {
        const qreal x = 33 + (i * 37 % 34);
        const qreal y = 44 + (i * 23 % 36);
        p.drawEllipse(QRectF(x, y, 4, 2.2));
    }
    // glass
    p.setBrush(QColor(255, 255, 255, 70));
    p.setPen(QPen(QColor(120, 140, 150, 120), 1));
    p.drawRoundedRect(QRectF(28, 30, 44, 56), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawRoundedRect(QRectF(32, 36, 4, 44), 2, 2);
    // lid with cloth
    p.setBrush(s.accent);
    p.drawRoundedRect(QRectF(26, 22, 48, 11), 3, 3);
    p.setBrush(s.accent.darker(120));
    p.drawRect(QRectF(26, 30, 48, 2));
    // tag
    p.setBrush(QColor(250, 246, 234));
    p.drawRoundedRect(QRectF(38, 54, 24, 14), 2, 2);
    labelText(p, QRectF(38, 54, 24, 14), s.label, s.main.darker(170), 4.2);
}

void section(QPainter &p, const PictureSpec &s)
{
    p.setPen(Qt::NoPen);
    // Three cards are drawn from the back (i = 2, at (34, 20), lighter(150)) through i = 1 (at
    // (29, 25), lighter(135)) to the front card at (24, 30) in the main colour, so each covers the
    // one behind.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? s.main : s.main.lighter(120 + 15 * i));
        p.drawRoundedRect(QRectF(24 + 5 * i, 30 - 5 * i, 48, 50), 5, 5);
    }
    p.setBrush(s.accent);
    p.drawRoundedRect(QRectF(32, 44, 32, 6), 3, 3);
    p.drawRoundedRect(QRectF(32, 56, 22, 6), 3, 3);
}

// A dashed frame around a camera: a body with a viewfinder bump and a white lens ring with an
// accent centre.
void noPhoto(QPainter &p, const PictureSpec &s)
{
    p.setPen(QPen(s.main, 2.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(18, 18, 64, 64), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(s.main);
    p.drawRoundedRect(QRectF(32, 42, 36, 24), 4, 4);
    p.drawRect(QRectF(42, 37, 14, 6));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 54), 8, 8);
    p.setBrush(s.accent);
    p.drawEllipse(QPointF(50, 54), 5, 5);
}

void swatch(QPainter &p, const PictureSpec &s)
{
    p.setPen(QPen(s.main.darker(140), 1.5));
    QLinearGradient g(20, 20, 80, 80);
    g.setColorAt(0, s.main.lighter(130));
    g.setColorAt(1, s.main);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(22, 22, 56, 56), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(s.accent);
    p.drawEllipse(QPointF(50, 50), 9, 9);
}

} // namespace

QImage drawPicture(const PictureSpec &spec, int size)
{
    // The image has no alpha channel, so it is filled white first; only product shapes paint their
    // own background.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 100-unit canvas onto the image. For example, size 240 gives a scale of 2.4 on each
    // axis.
    p.scale(size / 100.0, size / 100.0);
    // Only the product shapes (TeaBox through HerbJar) stand on the tinted floor; the three
    // default pictures stay on plain white.
    const bool floor = spec.shape != Shape::NoPhoto && spec.shape != Shape::Swatch && spec.shape != Shape::Section;
    if (floor)
        background(p, spec.main);
    switch (spec.shape) {
    case Shape::TeaBox: teaBox(p, spec); break;
    case Shape::TeaTin: teaTin(p, spec); break;
    case Shape::CoffeeBag: coffeeBag(p, spec); break;
    case Shape::Cup: cup(p, spec); break;
    case Shape::Teapot: teapot(p, spec); break;
    case Shape::HerbJar: herbJar(p, spec); break;
    case Shape::Section: section(p, spec); break;
    case Shape::NoPhoto: noPhoto(p, spec); break;
    case Shape::Swatch: swatch(p, spec); break;
    }
    // Ends painting before the image is returned, so it is no longer held by an active painter.
    p.end();
    return image;
}

} // namespace sample

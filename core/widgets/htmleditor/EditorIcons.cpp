/*
 * Draws the HTML editor's tool-bar icons in code. editorIcon picks a drawing lambda for each
 * EditorIcon value and hands it to drawn. drawn runs the lambda on transparent pixmaps of 16 and
 * 32 pixels, with the painter scaled, so every lambda works in 16-unit grid coordinates. Small
 * helpers paint the recurring shapes with the shared colour constants. Each helper sets its own
 * pen and brush, so the order of calls inside a lambda decides what lies on top. A value with no
 * case yields a null QIcon.
 */
#include "core/widgets/htmleditor/EditorIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace core::htmleditor {

namespace {

// The shared palette; helpers take their pen and brush colours from these constants.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xfa, 0xfa, 0xfa);
const QColor kBlue(0x2a, 0x6f, 0xc9);
const QColor kRed(0xc8, 0x2a, 0x2a);
const QColor kGreen(0x2e, 0x8b, 0x3a);
const QColor kFolder(0xe8, 0xb8, 0x4a);

// Pictures are drawn on a 16 x 16 grid, at twice the resolution for sharp
// screens; the icon scales them down for ordinary ones.
QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    // Both pixmaps go into the same QIcon, which picks the one that fits the size asked of it.
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        // The transparent fill lets the tool bar's own background show around each shape.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling keeps the lambdas in grid units: at scale 2 the grid point (8, 8) lands on pixel
        // (16, 16).
        p.scale(scale, scale);
        draw(p);
        // Painting is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A 1-unit outline at half-unit coordinates, as callers pass (2.5, 1.5, …), covers whole pixels at
// scale 1 instead of blurring across two.
void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Flat caps end each stroke exactly at its end points, so lines meeting an edge do not overshoot
// by half the width.
void lines(QPainter &p, const QList<QLineF> &list, const QColor &color = kInk, qreal width = 1.5)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF &line : list)
        p.drawLine(line);
}

// The text is 14 grid units high (28 pixels at scale 2); the default box is the whole grid raised
// by one unit.
void letter(QPainter &p, const QString &text, bool bold, bool italic, const QRectF &r = QRectF(0, -1, 16, 16))
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(14);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(r, Qt::AlignCenter, text);
}

// Two overlapping rounded links: one from -6.5 to 0.5 and one from -0.5 to 6.5 on the x axis,
// meeting around `at`. Rotating by -45 tilts them to run from lower left to upper right.
// save/restore keeps the translation, scale and rotation from reaching later drawing.
void chain(QPainter &p, const QPointF &at, qreal size = 1)
{
    p.save();
    p.translate(at);
    p.scale(size, size);
    p.rotate(-45);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.8));
    p.drawRoundedRect(QRectF(-6.5, -2.2, 7, 4.4), 2.2, 2.2);
    p.drawRoundedRect(QRectF(-0.5, -2.2, 7, 4.4), 2.2, 2.2);
    p.restore();
}

// A filled triangle in the left margin from x 1 to 5 and 6 units high around y. The lines of the
// indent pictures begin at x 7, so it stays clear of them.
void arrow(QPainter &p, qreal y, bool right, const QColor &color)
{
    QPainterPath path;
    if (right) {
        path.moveTo(1, y - 3);
        path.lineTo(5, y);
        path.lineTo(1, y + 3);
    } else {
        path.moveTo(5, y - 3);
        path.lineTo(1, y);
        path.lineTo(5, y + 3);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// The sky is the outlined rectangle. The sun sits at 70% across and 30% down: for (1.5, 2.5, 13,
// 11) that is (10.6, 5.8). The green hills are painted last, over both.
void landscape(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xcf, 0xe6, 0xff));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc1, 0x1d));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.3), 1.6, 1.6);
    QPainterPath hill;
    // The hill outline starts and ends half a unit inside the bottom corners, so it stays within
    // the sky's outline.
    hill.moveTo(r.left() + 0.5, r.bottom() - 0.5);
    hill.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.35);
    hill.lineTo(r.left() + r.width() * 0.62, r.bottom() - r.height() * 0.3);
    hill.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 0.5, r.bottom() - 0.5);
    hill.closeSubpath();
    p.setBrush(kGreen);
    p.drawPath(hill);
}

// The right part of the top edge is raised by 2 units, sloping up between 40% and 50% of the
// width; the outline is a darker tone of the fill.
void folder(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.5, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kFolder.darker(150), 1));
    p.setBrush(kFolder);
    p.drawPath(path);
}

void box(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 1));
    p.setBrush(QColor(0xd9, 0xa8, 0x6c));
    p.drawRect(r);
    // A vertical seam through the middle of the box, in the outline colour.
    lines(p, {{r.center().x(), r.top(), r.center().x(), r.bottom()}}, QColor(0x8a, 0x5a, 0x2b), 1);
}

// Two strokes 2 units wide, crossing at c; each spans 2 * half in both directions.
void cross(QPainter &p, const QPointF &c, qreal half)
{
    lines(p,
          {{c.x() - half, c.y() - half, c.x() + half, c.y() + half},
           {c.x() - half, c.y() + half, c.x() + half, c.y() - half}},
          kRed, 2);
}

} // namespace

// Every case returns, so each value drawn here gets its own picture.
QIcon editorIcon(EditorIcon icon)
{
    switch (icon) {
    case EditorIcon::ClearAll:
        return drawn([](QPainter &p) {
            sheet(p, {2.5, 1.5, 10, 13});
            lines(p, {{4.5, 5, 10.5, 5}, {4.5, 8, 10.5, 8}}, kInk, 1);
            // The cross is drawn after the sheet, so it lies over the sheet's lower right corner.
            cross(p, {11.5, 11.5}, 3);
        });
    case EditorIcon::Import:
        return drawn([](QPainter &p) {
            // The arrow's shaft and head come after the folder, so they are painted over it; the
            // head's tip at (8, 10) lies inside the folder.
            folder(p, {1, 5, 14, 9.5});
            lines(p, {{8, 1, 8, 9}}, kGreen, 2);
            QPainterPath head;
            head.moveTo(4.5, 6);
            head.lineTo(8, 10);
            head.lineTo(11.5, 6);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPath(head);
        });
    case EditorIcon::Copy:
        return drawn([](QPainter &p) {
            sheet(p, {1.5, 1.5, 8, 10});
            // The second sheet is drawn after the first and covers part of it; the text lines go
            // on the front sheet.
            sheet(p, {6.5, 4.5, 8, 10});
            lines(p, {{8.5, 8, 12.5, 8}, {8.5, 10.5, 12.5, 10.5}}, kInk, 1);
        });
    case EditorIcon::Cut:
        return drawn([](QPainter &p) {
            lines(p, {{4.5, 1, 10, 10.5}, {11.5, 1, 6, 10.5}}, kInk, 1.4);
            p.setPen(QPen(kRed, 1.6));
            p.setBrush(Qt::NoBrush);
            // The rings sit below the ends of the two crossing blades.
            p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
            p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
        });
    case EditorIcon::Paste:
        return drawn([](QPainter &p) {
            p.setPen(QPen(QColor(0x7a, 0x4e, 0x22), 1));
            p.setBrush(QColor(0xc0, 0x8a, 0x4f));
            p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
            p.setBrush(QColor(0x99, 0x99, 0x99));
            p.drawRect(QRectF(4.5, 1, 4, 3));
            // The sheet in front of the board is drawn last, over the board's lower right part.
            sheet(p, {7.5, 6.5, 7.5, 9});
        });
    case EditorIcon::Bold:
        return drawn([](QPainter &p) { letter(p, QStringLiteral("B"), true, false); });
    case EditorIcon::Italic:
        return drawn([](QPainter &p) { letter(p, QStringLiteral("I"), false, true); });
    case EditorIcon::Underline:
        return drawn([](QPainter &p) {
            // The letter is raised 2.5 units to leave room for the underline at y 14.5.
            letter(p, QStringLiteral("U"), false, false, QRectF(0, -2.5, 16, 16));
            lines(p, {{3.5, 14.5, 12.5, 14.5}}, kInk, 1.3);
        });
    case EditorIcon::NumberedList:
        return drawn([](QPainter &p) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(6);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kBlue);
            // Three boxes 5.5 high, stepped 5.2 apart, line the digits up with the text lines at y
            // 3, 8 and 13, the same rows the bulleted list uses.
            p.drawText(QRectF(0, 0, 5, 5.5), Qt::AlignCenter, QStringLiteral("1"));
            p.drawText(QRectF(0, 5.2, 5, 5.5), Qt::AlignCenter, QStringLiteral("2"));
            p.drawText(QRectF(0, 10.4, 5, 5.5), Qt::AlignCenter, QStringLiteral("3"));
            lines(p, {{6.5, 3, 15, 3}, {6.5, 8, 15, 8}, {6.5, 13, 15, 13}});
        });
    case EditorIcon::BulletedList:
        return drawn([](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            for (qreal y : {3.0, 8.0, 13.0})
                p.drawEllipse(QPointF(2.5, y), 1.6, 1.6);
            lines(p, {{6.5, 3, 15, 3}, {6.5, 8, 15, 8}, {6.5, 13, 15, 13}});
        });
    case EditorIcon::AlignLeft:
        return drawn([](QPainter &p) {
            // The lines alternate full length (1 to 15) and short; the short ones keep to the left
            // edge.
            lines(p, {{1, 3, 15, 3}, {1, 6.5, 10, 6.5}, {1, 10, 15, 10}, {1, 13.5, 10, 13.5}});
        });
    case EditorIcon::AlignCenter:
        return drawn([](QPainter &p) {
            // The short lines leave 2.5 units on each side of the full ones, from 3.5 to 12.5.
            lines(p, {{1, 3, 15, 3}, {3.5, 6.5, 12.5, 6.5}, {1, 10, 15, 10}, {3.5, 13.5, 12.5, 13.5}});
        });
    case EditorIcon::AlignRight:
        return drawn([](QPainter &p) {
            // The short lines keep to the right edge, from 6 to 15.
            lines(p, {{1, 3, 15, 3}, {6, 6.5, 15, 6.5}, {1, 10, 15, 10}, {6, 13.5, 15, 13.5}});
        });
    case EditorIcon::Picture:
        return drawn([](QPainter &p) { landscape(p, {1.5, 2.5, 13, 11}); });
    case EditorIcon::PictureProperties:
        return drawn([](QPainter &p) {
            landscape(p, {1.5, 1.5, 11, 9});
            // The small sheet is painted over the landscape's lower right corner.
            sheet(p, {7.5, 8.5, 7, 6.5});
            lines(p, {{9, 10.5, 13, 10.5}, {9, 13, 13, 13}}, kBlue, 1);
        });
    case EditorIcon::LinkGoods:
        return drawn([](QPainter &p) {
            box(p, {1.5, 1.5, 8, 7});
            // Each link picture puts a smaller chain (0.85) over the lower right of its base
            // picture.
            chain(p, {10.5, 11}, 0.85);
        });
    case EditorIcon::LinkGoodsDescription:
        return drawn([](QPainter &p) {
            sheet(p, {1.5, 0.5, 8, 10});
            lines(p, {{3, 3.5, 8, 3.5}, {3, 6, 8, 6}}, kInk, 1);
            chain(p, {10.5, 11}, 0.85);
        });
    case EditorIcon::LinkSection:
        return drawn([](QPainter &p) {
            folder(p, {1, 1.5, 10, 7.5});
            chain(p, {10.5, 11}, 0.85);
        });
    case EditorIcon::Link:
        return drawn([](QPainter &p) { chain(p, {8, 8}, 1.15); });
    case EditorIcon::Outdent:
        return drawn([](QPainter &p) {
            // The middle two lines start at x 7, leaving the left margin to the arrow at y 7.5,
            // between them.
            lines(p, {{1, 1.5, 15, 1.5}, {7, 5.5, 15, 5.5}, {7, 9.5, 15, 9.5}, {1, 13.5, 15, 13.5}});
            arrow(p, 7.5, false, kBlue);
        });
    case EditorIcon::Indent:
        return drawn([](QPainter &p) {
            lines(p, {{1, 1.5, 15, 1.5}, {7, 5.5, 15, 5.5}, {7, 9.5, 15, 9.5}, {1, 13.5, 15, 13.5}});
            arrow(p, 7.5, true, kBlue);
        });
    case EditorIcon::SetStyle:
        return drawn([](QPainter &p) {
            // The letter's box is shifted up and left, leaving the lower right to the green plus
            // sign.
            letter(p, QStringLiteral("A"), true, false, QRectF(-2, -2, 14, 16));
            lines(p, {{12, 8, 12, 15}, {8.5, 11.5, 15.5, 11.5}}, kGreen, 2);
        });
    case EditorIcon::UnsetStyle:
        return drawn([](QPainter &p) {
            letter(p, QStringLiteral("A"), true, false, QRectF(-2, -2, 14, 16));
            // The same letter as SetStyle, with a red cross in place of the plus sign.
            cross(p, {12, 11.5}, 2.8);
        });
    }
    // Reached only for a value that no case handles; it gives a null icon.
    return {};
}

} // namespace core::htmleditor

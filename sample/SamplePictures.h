#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace sample {

// The pictures of the sample shop and the default pictures of new shops, drawn
// with QPainter: simple product-like shapes on a soft background.
enum class Shape {
    TeaBox,    // a carton of tea with a label band
    TeaTin,    // a round tin
    CoffeeBag, // a stand-up bag with a valve
    Cup,       // a cup on a saucer
    Teapot,
    HerbJar,   // a glass jar with dried herbs
    Section,   // the default picture of a section: a stack of cards
    NoPhoto,   // the default picture of goods: a frame with a camera
    Swatch,    // the default picture of a parameter value: a colour chip
};

struct PictureSpec
{
    Shape shape = Shape::NoPhoto;
    QColor main;   // the body colour
    QColor accent; // the label, lid or detail colour
    QString label; // a short word on the label; may be empty
};

// The picture on a white-to-tint background, `size` pixels square.
QImage drawPicture(const PictureSpec &spec, int size);

} // namespace sample

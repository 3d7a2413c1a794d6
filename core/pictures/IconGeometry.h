#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace core::pictures {

// Where a picture's pieces go: the rectangle cut from the source, the size of
// the written picture (the box), the size the cut-out is scaled to and its
// position in the box. All divisions are done in double and rounded half to
// even, so the same settings always give the same pixels.
struct IconGeometryInput
{
    QSize source;               // size of the whole source picture
    QRect crop;                 // rectangle asked for, in source pixels
    QSize box;                  // box asked for (IconW x IconH)
    QPoint position;            // IconX, IconY: used when not centring
    std::optional<QSize> frame; // size of the frame bitmap when one is used
    bool center = true;
    bool adjust = false;         // shrink the box to the rectangle's proportions
    bool keepSourceSize = false; // the box is the whole source's size, no frame
    int margin = 0;
    // The batch routine extends a width or height under 2 to the source's edge.
    // The interactive preview cuts the rectangle as given, and a frame there only
    // sets the box while the fit keeps using the size fields.
    bool preview = false;
};

struct IconGeometry
{
    bool ok = false; // false: the rectangle is narrower or lower than 2 pixels
    QRect crop;      // the rectangle as used (and returned to the caller)
    QSize box;       // size of the written picture
    QSize fitted;    // size the cut-out is scaled to
    QPoint position; // top-left of the scaled picture in the box
};

IconGeometry iconGeometry(const IconGeometryInput &in);

// Rounds half to even, as every rounding of the picture maker does.
int roundEven(double value);

// The single-picture maker's source view shows the photo within `view`: the
// scale s (source pixels per view pixel) is the larger of the two quotients,
// or 1 when the photo fits as it is.
double sourceViewScale(const QSize &source, const QSize &view = QSize(473, 314));
// The photo's size in the view at that scale.
QSize sourceViewSize(const QSize &source, double scale);

// A size scaled by a percentage ("70%" of 640 x 480 is 448 x 336).
QSize scaledByPercent(const QSize &size, int percent);

// The rectangle a stored row selects: a width or height not above 0 (a row
// written without a rectangle) selects the whole picture.
QRect storedSelection(const QRect &stored, const QSize &source);

} // namespace core::pictures

/*
 * Works out where a picture's pieces go: the rectangle cut from the source, the box, the size the
 * cut-out is scaled to and its place in the box. iconGeometry settles these in that order: first
 * the crop, then the box (the source's size, the frame's size or the proportion-adjusted size),
 * then the fit inside the margin, then the position. Every derived size goes through roundEven.
 */
#include "core/pictures/IconGeometry.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>

namespace core::pictures {

int roundEven(double value)
{
    // nearbyint follows the current rounding mode, which nothing in the program
    // changes from the default (to nearest, ties to even).
    const double r = std::nearbyint(value);
    // NaN is the only value unequal to itself; it maps to 0 instead of an undefined conversion.
    if (!(r == r)) // NaN
        return 0;
    // Clamping keeps the conversion to int defined for infinities and huge values.
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

IconGeometry iconGeometry(const IconGeometryInput &in)
{
    IconGeometry out;
    int cropX = in.crop.x();
    int cropY = in.crop.y();
    int cropW = in.crop.width();
    int cropH = in.crop.height();
    if (!in.preview) {
        // Example: a source 640 wide with cropX 100 and cropW 0 gives cropW 540.
        if (cropW < 2)
            cropW = in.source.width() - cropX;
        if (cropH < 2)
            cropH = in.source.height() - cropY;
    }
    out.crop = QRect(cropX, cropY, cropW, cropH);
    const int least = in.preview ? 1 : 2;
    if (cropW < least || cropH < least)
        return out;

    double iconW = in.box.width();
    double iconH = in.box.height();
    // The size the fit works against: the box, except in the preview, where a
    // frame fixes the box but the fit keeps the typed size.
    double fitW = iconW;
    double fitH = iconH;
    if (in.keepSourceSize) {
        iconW = fitW = in.source.width();
        iconH = fitH = in.source.height();
    }
    if (in.frame && !in.keepSourceSize) {
        iconW = in.frame->width();
        iconH = in.frame->height();
        if (!in.preview) {
            fitW = iconW;
            fitH = iconH;
        }
    } else if (in.adjust && !in.preview) {
        // Example: box 150 x 120 and crop 400 x 200. 120 is not below 150 * 200 / 400 = 75, so the
        // height becomes 75 and the box becomes 150 x 75.
        if (iconH < iconW * cropH / cropW)
            iconW = roundEven(iconH * cropW / cropH);
        else
            iconH = roundEven(iconW * cropH / cropW);
        fitW = iconW;
        fitH = iconH;
    }
    iconW = std::max(iconW, 2.0);
    iconH = std::max(iconH, 2.0);
    if (!in.preview) {
        fitW = iconW;
        fitH = iconH;
    } else {
        fitW = std::max(fitW, 2.0);
        fitH = std::max(fitH, 2.0);
    }

    double w = 0;
    double h = 0;
    // When the fit area is relatively taller than the crop, the width binds. Example: fit 150 x
    // 120, crop 400 x 300, margin 5: 120 >= 112.5, so w = 140 and h = 105.
    if (fitH >= cropH * fitW / cropW) {
        w = fitW - 2.0 * in.margin;
        h = roundEven(w * cropH / cropW);
    } else {
        h = fitH - 2.0 * in.margin;
        w = roundEven(h * cropW / cropH);
    }
    w = std::max(w, 2.0);
    h = std::max(h, 2.0);

    out.box = QSize(int(iconW), int(iconH));
    out.fitted = QSize(int(w), int(h));
    // Continuing the example: (150 - 140) / 2 = 5, and (120 - 105) / 2 = 7.5, which rounds half to
    // even to 8.
    out.position = in.center ? QPoint(roundEven((iconW - w) / 2), roundEven((iconH - h) / 2)) : in.position;
    out.ok = true;
    return out;
}

double sourceViewScale(const QSize &source, const QSize &view)
{
    // Example: a 946 x 628 photo in the 473 x 314 view gives max(2, 2) = 2.
    const double s = std::max(double(source.width()) / view.width(), double(source.height()) / view.height());
    return s > 1 ? s : 1.0;
}

QSize sourceViewSize(const QSize &source, double scale)
{
    return QSize(roundEven(source.width() / scale), roundEven(source.height() / scale));
}

QSize scaledByPercent(const QSize &size, int percent)
{
    return QSize(roundEven(percent * double(size.width()) / 100),
                 roundEven(percent * double(size.height()) / 100));
}

QRect storedSelection(const QRect &stored, const QSize &source)
{
    if (stored.width() <= 0 || stored.height() <= 0)
        return QRect(QPoint(0, 0), source);
    return stored;
}

} // namespace core::pictures

#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace core::pictures {

// Scales a picture to `size` (each side at least 1) and returns it as
// Format_RGB32. Sizes of 10 pixels and more on both sides use a Lanczos filter
// of 3 lobes, which keeps photos sharp when reduced and when enlarged; a smaller
// side uses an area average, where Lanczos's ringing would dominate the few
// pixels left. A null picture comes back when the scaler cannot be set up.
QImage resamplePicture(const QImage &source, const QSize &size);
// The same for a rectangle lying inside the source, read in place: a photo of
// 12 megapixels is not copied just to cut a piece out of it.
QImage resamplePicture(const QImage &source, const QRect &area, const QSize &size);

} // namespace core::pictures

#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Small helpers to make source photos and frames for the picture tests.
namespace picturetest {

// A JPEG of the given size filled with one colour (quality 100), written to path.
void writeJpeg(const QString &path, const QSize &size, const QColor &color);
void writeJpeg(const QString &path, const QImage &image);

// A Windows bitmap written to path.
void writeBmp(const QString &path, const QImage &image);

// True when the two colours differ by at most `tolerance` in each channel.
bool near(QRgb a, QRgb b, int tolerance = 2);

} // namespace picturetest

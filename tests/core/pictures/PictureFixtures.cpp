/*
 * Writes source photos and frames for the picture tests and compares colours channel by channel.
 * Both writers first create the target folder. A failed write is recorded as a non-fatal test
 * failure, so the test keeps running and its later checks show what went missing.
 */
#include "tests/core/pictures/PictureFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace picturetest {

void writeJpeg(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image))
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

void writeJpeg(const QString &path, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    writeJpeg(path, image);
}

void writeBmp(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "BMP"))
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// Alpha is ignored; only red, green and blue must each lie within the tolerance.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace picturetest

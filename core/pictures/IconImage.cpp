/*
 * Reads a source photo as JPEG, forms the picture in memory and writes it as JPEG. formIcon reads
 * the optional BMP frame and asks iconGeometry for the layout. It then scales the cut-out to the
 * fitted size, paints it on a box filled with the background and lays the keyed frame on top.
 * writeIconFile replaces the destination through QSaveFile. MakeIconImage joins the two with the
 * routine's reference arguments: it always hands back the crop size as used, but the box and
 * position only on success.
 */
#include "core/pictures/IconImage.h"

#include "core/pictures/Resampler.h"
#include "platform/SaveFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace core::pictures {

namespace {

// The frame as ARGB with the transparent colour cleared. Only exactly that colour
// goes: a frame's anti-aliased edge in a near colour stays visible, as drawn.
QImage frameWithKey(const QImage &frame, ColorRef transColor)
{
    QImage keyed = frame.convertToFormat(QImage::Format_ARGB32);
    // Only the low 24 bits are compared, so neither the frame's alpha byte nor the colour's top
    // byte affects the match.
    const QRgb key = colorFromRef(transColor).rgb() & 0x00ffffffu;
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0x00ffffffu) == key)
                line[x] = 0;
    }
    return keyed;
}

// The rectangle of the source, 1:1, where it leaves the source: the background
// fills what has no source.
QImage cutOut(const QImage &source, const QRect &crop, const QColor &back)
{
    QImage piece(crop.size(), QImage::Format_RGB32);
    // A null image here means the allocation failed, for example for a huge crop; formIcon reports
    // that as TooLarge.
    if (piece.isNull())
        return piece;
    piece.fill(back);
    QPainter painter(&piece);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The negative offset puts the crop's top-left at the piece's origin. Example: for a crop at
    // (-10, 5), the source is drawn 10 pixels right and 5 up, so a 10-pixel strip of background
    // stays at the left.
    painter.drawImage(QPoint(-crop.x(), -crop.y()), source);
    return piece;
}

} // namespace

QImage readSourcePicture(const QString &path)
{
    if (path.isEmpty()) // a row without a photo: nothing to read, and nothing for Qt to warn about
        return QImage();
    QImageReader reader(path, "jpeg");
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Every caller gets RGB32, the form the second formIcon overload expects for a decoded source.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

IconResult formIcon(const IconRequest &request)
{
    const QImage source = readSourcePicture(request.sourceFile);
    if (source.isNull()) {
        IconResult result;
        result.failure = IconFailure::SourceUnreadable;
        // The crop comes back as asked, so MakeIconImage returns the caller's CropW and CropH
        // unchanged.
        result.geometry.crop = request.crop;
        return result;
    }
    return formIcon(request, source);
}

IconResult formIcon(const IconRequest &request, const QImage &source)
{
    IconResult result;
    IconGeometryInput in;
    in.source = source.size();
    in.crop = request.crop;
    in.box = request.box;
    in.position = request.position;
    in.center = request.center;
    in.adjust = request.adjust;
    in.keepSourceSize = request.keepSourceSize;
    in.margin = request.margin;
    in.preview = request.preview;

    QImage frame;
    const bool useFrame =
        !request.keepSourceSize && !request.frameFile.isEmpty() && QFileInfo(request.frameFile).isFile();
    if (useFrame) {
        QImageReader reader(request.frameFile, "bmp");
        reader.setDecideFormatFromContent(false);
        frame = reader.read();
        if (frame.isNull()) {
            result.failure = IconFailure::FrameUnreadable;
            result.geometry.crop = request.crop;
            return result;
        }
        in.frame = frame.size();
    }

    result.geometry = iconGeometry(in);
    if (!result.geometry.ok) {
        result.failure = IconFailure::RectangleTooSmall;
        return result;
    }
    const IconGeometry &g = result.geometry;
    const QColor back = colorFromRef(request.backColor);

    QImage scaled;
    // When the crop lies wholly inside the source, the source is resampled with the rectangle
    // directly. Otherwise cutOut first builds a copy padded with the background.
    if (source.rect().contains(g.crop)) {
        scaled = resamplePicture(source, g.crop, g.fitted);
    } else {
        const QImage piece = cutOut(source, g.crop, back);
        if (!piece.isNull())
            scaled = resamplePicture(piece, g.fitted);
    }
    QImage picture(g.box, QImage::Format_RGB32);
    // A null scaled picture or box is taken to mean the memory ran out.
    if (scaled.isNull() || picture.isNull()) {
        result.failure = IconFailure::TooLarge;
        return result;
    }
    // The fill comes first so that the margin and the area around the fitted picture keep the
    // background; Source composition then copies the scaled pixels without blending.
    picture.fill(back);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(g.position, scaled);
    if (!frame.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), frameWithKey(frame, request.transColor));
    }
    // The painter is ended before the image is copied, so every drawing operation has finished.
    painter.end();
    result.picture = picture;
    return result;
}

bool writeIconFile(const QImage &picture, const QString &destFile, int quality, QString *error)
{
    QSaveFile file(destFile);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    // Example: a quality of 0 becomes 1 and 150 becomes 100.
    writer.setQuality(qBound(1, quality, 100));
    if (!writer.write(picture)) {
        if (error)
            *error = writer.errorString();
        // Cancelling discards the partly written temporary file, so the old destination stays as
        // it was.
        file.cancelWriting();
        return false;
    }
    if (!platform::commitSaveFile(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool MakeIconImage(const QString &SourceFile, const QString &DestFile, const QString &FrameFile, bool Center,
                   bool Adjust, bool KeepSourceSize, int Margin, int Quality, ColorRef BackColor,
                   ColorRef TransColor, const int &CropX, const int &CropY, int &CropW, int &CropH,
                   int &IconX, int &IconY, int &IconW, int &IconH, QImage *Image, IconFailure *failure)
{
    IconRequest request;
    request.sourceFile = SourceFile;
    request.frameFile = FrameFile;
    request.center = Center;
    request.adjust = Adjust;
    request.keepSourceSize = KeepSourceSize;
    request.margin = Margin;
    request.backColor = BackColor;
    request.transColor = TransColor;
    request.crop = QRect(CropX, CropY, CropW, CropH);
    request.position = QPoint(IconX, IconY);
    request.box = QSize(IconW, IconH);

    IconResult result = formIcon(request);
    // The crop size is written back even on failure, so the caller sees a batch-extended size, for
    // example a width of 0 turned into 540.
    CropW = result.geometry.crop.width();
    CropH = result.geometry.crop.height();
    // The file is written only after forming succeeds. A failed write turns the result into
    // WriteFailed, and then position, box and image are left untouched.
    if (result.ok() && !writeIconFile(result.picture, DestFile, Quality))
        result.failure = IconFailure::WriteFailed;
    if (failure)
        *failure = result.failure;
    if (!result.ok())
        return false;
    IconX = result.geometry.position.x();
    IconY = result.geometry.position.y();
    IconW = result.geometry.box.width();
    IconH = result.geometry.box.height();
    if (Image)
        *Image = result.picture;
    return true;
}

} // namespace core::pictures

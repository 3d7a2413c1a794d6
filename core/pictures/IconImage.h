#pragma once

#include "core/pictures/IconColors.h"
#include "core/pictures/IconGeometry.h"

#include <QImage>
#include <QString>

namespace core::pictures {

// Why a picture was not formed or not written.
enum class IconFailure {
    None,
    SourceUnreadable,  // missing, not a JPEG file, damaged
    RectangleTooSmall, // the rectangle is narrower or lower than 2 pixels
    FrameUnreadable,   // the frame file exists but is not a bitmap
    TooLarge,          // the picture does not fit in memory
    WriteFailed,       // the destination could not be written completely
};

// Everything one picture is formed from.
struct IconRequest
{
    QString sourceFile; // read as JPEG whatever its name
    QString frameFile;  // a BMP laid over the result; empty or missing: no frame
    bool center = true;
    bool adjust = false;
    bool keepSourceSize = false;
    int margin = 0;
    ColorRef backColor = 0x00ffffff;
    ColorRef transColor = 0; // the frame's colour that stays transparent, exactly
    QRect crop;              // CropX, CropY, CropW, CropH
    QPoint position;         // IconX, IconY
    QSize box{150, 120};     // IconW, IconH
    bool preview = false;    // see IconGeometryInput::preview
};

struct IconResult
{
    IconFailure failure = IconFailure::None;
    QImage picture;        // Format_RGB32, the box's size; null on failure
    IconGeometry geometry; // the values returned: crop, box, position (also on failure)
    bool ok() const { return failure == IconFailure::None; }
};

// Reads a source as the routine does: as JPEG whatever the file's name, without
// applying its orientation tag (stored rectangles refer to the stored pixels),
// grey and CMYK pictures turned to RGB. Null when it cannot be read.
QImage readSourcePicture(const QString &path);

// Forms the picture of a request in memory; writes nothing. A rectangle that
// reaches beyond the source takes the background colour where it has no source.
IconResult formIcon(const IconRequest &request);
// The same from an already decoded source (RGB32), so a window can draw its
// preview without decoding the photo again on every change.
IconResult formIcon(const IconRequest &request, const QImage &source);

// Writes the picture as JPEG of the given quality (1 to 100). The file is
// replaced only by a complete new one: the old file stays when anything fails.
// `error` receives the system's reason on failure.
bool writeIconFile(const QImage &picture, const QString &destFile, int quality, QString *error = nullptr);

// The routine with its classic arguments: forms the picture, writes it and
// hands back the rectangle and box as used. `image` (may be null) receives the
// picture. On false nothing is written, `image` is left as it was, and
// `failure` (may be null) says why.
bool MakeIconImage(const QString &SourceFile, const QString &DestFile, const QString &FrameFile, bool Center,
                   bool Adjust, bool KeepSourceSize, int Margin, int Quality, ColorRef BackColor,
                   ColorRef TransColor, const int &CropX, const int &CropY, int &CropW, int &CropH,
                   int &IconX, int &IconY, int &IconW, int &IconH, QImage *Image,
                   IconFailure *failure = nullptr);

} // namespace core::pictures

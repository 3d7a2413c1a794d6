// Forming one picture: bands of background, frames with their colour key, the
// failures and what stays on disk after them.
#include "core/pictures/IconImage.h"
#include "platform/Paths.h"
#include "tests/core/pictures/PictureFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::pictures;
using picturetest::near;

namespace {

// The background is compared exactly; picture pixels go through near(), because the source is a
// lossy JPEG.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGreen = qRgb(0, 255, 0);

class IconImageTest : public ::testing::Test
{
protected:
    // Every test starts from a red 800x600 JPEG in a fresh folder.
    void SetUp() override
    {
        dir = testsupport::freshDir(u"icon"_s);
        source = dir + u"/photo.jpg"_s;
        picturetest::writeJpeg(source, QSize(800, 600), QColor(kRed));
    }

    // The request sets only the source and a white background; all other fields keep their
    // defaults.
    IconRequest request() const
    {
        IconRequest r;
        r.sourceFile = source;
        r.backColor = 0x00ffffff;
        return r;
    }

    QString dir;
    QString source;
};

// The default box is 150x120. The fitted 150x112 sits at y 4, so rows 0–3 and 116–119 are
// background.
TEST_F(IconImageTest, CentredPictureHasEqualBandsAboveAndBelow)
{
    const IconResult result = formIcon(request());
    ASSERT_TRUE(result.ok());
    const QImage &p = result.picture;
    ASSERT_EQ(p.size(), QSize(150, 120));
    for (int x : {0, 75, 149}) {
        EXPECT_EQ(p.pixel(x, 0), kWhite);
        EXPECT_EQ(p.pixel(x, 3), kWhite);
        EXPECT_TRUE(near(p.pixel(x, 4), kRed));
        EXPECT_TRUE(near(p.pixel(x, 115), kRed));
        EXPECT_EQ(p.pixel(x, 116), kWhite);
        EXPECT_EQ(p.pixel(x, 119), kWhite);
    }
}

// The adjusted box is 150x112 with a 149-wide fit, so column 149 stays background.
TEST_F(IconImageTest, AdjustLeavesOneColumnOfBackgroundAtTheRight)
{
    IconRequest r = request();
    r.adjust = true;
    const IconResult result = formIcon(r);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.picture.size(), QSize(150, 112));
    EXPECT_TRUE(near(result.picture.pixel(148, 50), kRed));
    EXPECT_EQ(result.picture.pixel(149, 50), kWhite);
}

// The 100x100 rectangle from (50, 50) maps one to one onto the box. Its top-left quarter is inside
// the source and shows red; the rest lies beyond the source and takes the green background.
TEST_F(IconImageTest, RectangleBeyondTheSourceTakesTheBackground)
{
    picturetest::writeJpeg(source, QSize(100, 100), QColor(kRed));
    IconRequest r = request();
    r.crop = QRect(50, 50, 100, 100);
    r.box = QSize(100, 100);
    r.backColor = 0x0000ff00; // green
    const IconResult result = formIcon(r);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(near(result.picture.pixel(20, 20), kRed));
    EXPECT_TRUE(near(result.picture.pixel(80, 80), kGreen));
    EXPECT_TRUE(near(result.picture.pixel(80, 20), kGreen));
}

TEST_F(IconImageTest, FrameSetsTheSizeAndOnlyItsExactKeyIsTransparent)
{
    // A blue frame with a magenta window; one pixel in a near-magenta stays.
    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 255));
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 190; ++x)
            frame.setPixel(x, y, qRgb(255, 0, 255));
    frame.setPixel(100, 50, qRgb(254, 0, 255));
    const QString frameFile = dir + u"/frame.bmp"_s;
    picturetest::writeBmp(frameFile, frame);

    IconRequest r = request();
    r.frameFile = frameFile;
    // That byte order is also how backColor is read.
    r.transColor = 0x00ff00ff; // magenta: red in the lowest byte, blue in the third
    const IconResult result = formIcon(r);
    ASSERT_TRUE(result.ok());
    // The 800x600 source fits the 200x100 frame as 133x100 at x 34. So (5, 5) lies on the blue
    // border and (60, 50) shows the picture through the window.
    EXPECT_EQ(result.geometry.box, QSize(200, 100));
    ASSERT_EQ(result.picture.size(), QSize(200, 100));
    EXPECT_EQ(result.picture.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_TRUE(near(result.picture.pixel(60, 50), kRed));
    EXPECT_EQ(result.picture.pixel(100, 50), qRgb(254, 0, 255));

    // The same request with keepSourceSize ignores the frame, so its border does not appear at (5,
    // 5).
    r.keepSourceSize = true; // no formatting: the frame is not used at all
    const IconResult kept = formIcon(r);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.picture.size(), QSize(800, 600));
    EXPECT_TRUE(near(kept.picture.pixel(5, 5), kRed));
}

TEST_F(IconImageTest, SourcesAreReadAsStoredJpegOnly)
{
    // A PNG named ".jpg" is refused.
    const QString png = dir + u"/png.jpg"_s;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png, "PNG"));
    IconRequest r = request();
    r.sourceFile = png;
    // The content decides, not the name. A PNG under a .jpg name fails the same way as a missing
    // file.
    EXPECT_EQ(formIcon(r).failure, IconFailure::SourceUnreadable);
    r.sourceFile = dir + u"/missing.jpg"_s;
    EXPECT_EQ(formIcon(r).failure, IconFailure::SourceUnreadable);

    // A grey JPEG becomes RGB.
    const QString grey = dir + u"/grey.jpg"_s;
    // A JPEG stored in greyscale is read as 32-bit RGB, so later steps see one pixel format.
    picturetest::writeJpeg(grey, QImage(40, 20, QImage::Format_Grayscale8));
    const QImage greyRead = readSourcePicture(grey);
    EXPECT_EQ(greyRead.format(), QImage::Format_RGB32);

    // The orientation tag is not applied: stored rectangles keep their pixels.
    // The tag (EXIF orientation 6, turn right) is put in by hand after SOI.
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&plain, "JPEG"));
    const QByteArray exif = QByteArray::fromHex("ffe10022457869660000" // APP1, 34 bytes, "Exif\0\0"
                                                "49492a0008000000"     // little-endian TIFF, IFD at 8
                                                "0100"
                                                "12010300010000000600"
                                                "0000"       // Orientation = 6
                                                "00000000"); // no next IFD
    const QString turned = dir + u"/turned.jpg"_s;
    testsupport::writeFile(turned, plain.data().left(2) + exif + plain.data().mid(2));
    QImageReader probe(turned);
    probe.setAutoTransform(true);
    // The probe proves the tag is present and understood before the real check.
    ASSERT_EQ(probe.read().size(), QSize(20, 40)); // the tag is understood
    // readSourcePicture keeps the stored 40x20, so a saved rectangle keeps pointing at the same
    // pixels.
    EXPECT_EQ(readSourcePicture(turned).size(), QSize(40, 20));
}

TEST_F(IconImageTest, WrapperReturnsTheValuesAndWritesTheFile)
{
    const QString dest = dir + u"/Files/store1.jpg"_s;
    QDir().mkpath(dir + u"/Files"_s);
    int cropW = 0, cropH = 0, iconX = 3, iconY = 3, iconW = 150, iconH = 120;
    QImage shown;
    // The 300 acts as the rectangle's left edge. The width comes back as 800 - 300 = 500, and
    // 500x600 fits 150x120 as 100x120 at (25, 0).
    ASSERT_TRUE(MakeIconImage(source, dest, QString(), true, false, false, 0, 80, 0x00ffffff, 0, 300, 0,
                              cropW, cropH, iconX, iconY, iconW, iconH, &shown));
    EXPECT_EQ(cropW, 500);
    EXPECT_EQ(cropH, 600);
    // iconX and iconY are written back, replacing the 3, 3 passed in.
    EXPECT_EQ(QPoint(iconX, iconY), QPoint(25, 0));
    EXPECT_EQ(QSize(iconW, iconH), QSize(150, 120));
    EXPECT_EQ(shown.size(), QSize(150, 120));
    EXPECT_EQ(QImageReader(dest, "jpeg").size(), QSize(150, 120));

    // A one-pixel rectangle: false, and the file and the picture are kept.
    const QByteArray before = testsupport::readFile(dest);
    shown = QImage();
    cropW = 0;
    IconFailure failure = IconFailure::None;
    // With 799, one column is left, so the call fails.
    EXPECT_FALSE(MakeIconImage(source, dest, QString(), true, false, false, 0, 80, 0x00ffffff, 0, 799, 0,
                               cropW, cropH, iconX, iconY, iconW, iconH, &shown, &failure));
    EXPECT_EQ(failure, IconFailure::RectangleTooSmall);
    // The rectangle width is written back even on failure, while the shown picture stays null.
    EXPECT_EQ(cropW, 1);
    EXPECT_TRUE(shown.isNull());
    // The earlier file is left byte for byte as it was.
    EXPECT_EQ(testsupport::readFile(dest), before);
}

TEST_F(IconImageTest, FailuresAfterReadingAreReasonsAndKeepTheOldFile)
{
    const QString dest = dir + u"/Files/store1.jpg"_s;
    testsupport::writeFile(dest, QByteArrayLiteral("old picture"));

    // A frame that is no bitmap.
    const QString badFrame = dir + u"/frame.bmp"_s;
    testsupport::writeFile(badFrame, QByteArrayLiteral("not a bitmap"));
    int cropW = 0, cropH = 0, iconX = 0, iconY = 0, iconW = 150, iconH = 120;
    IconFailure failure = IconFailure::None;
    // Reading the frame fails after the source was read, and the reason comes back through the
    // last argument.
    EXPECT_FALSE(MakeIconImage(source, dest, badFrame, true, false, false, 0, 80, 0x00ffffff, 0, 0, 0, cropW,
                               cropH, iconX, iconY, iconW, iconH, nullptr, &failure));
    EXPECT_EQ(failure, IconFailure::FrameUnreadable);
    EXPECT_EQ(testsupport::readFile(dest), QByteArrayLiteral("old picture"));

    // A destination that cannot be replaced (a folder stands in its place).
    const QString blocked = dir + u"/Files/store2.jpg"_s;
    QDir().mkpath(blocked);
    QString error;
    // writeIconFile reports the failure both by returning false and in the error text.
    EXPECT_FALSE(writeIconFile(formIcon(request()).picture, blocked, 80, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(dir + u"/Files"_s).entryList(QDir::Files), QStringList{u"store1.jpg"_s});
}

} // namespace

namespace {

// Every bitmap shipped in IconMask is formed with the black key. The picture must take the frame's
// size and show red at its centre.
TEST(ShippedFrames, EachIsABitmapWhoseBlackInsideShowsThePicture)
{
    const QDir masks(platform::Paths::dataDir() + u"/IconMask"_s);
    const QStringList frames = masks.entryList({u"*.bmp"_s}, QDir::Files);
    // At least three frames must be shipped, so an empty or missing folder fails here instead of
    // passing trivially.
    ASSERT_GE(frames.size(), 3);
    const QString source = testsupport::freshDir(u"frames"_s) + u"/photo.jpg"_s;
    picturetest::writeJpeg(source, QSize(800, 600), QColor(kRed));
    for (const QString &name : frames) {
        IconRequest r;
        r.sourceFile = source;
        r.frameFile = masks.filePath(name);
        r.transColor = 0; // the default transparent colour
        const IconResult result = formIcon(r);
        ASSERT_TRUE(result.ok()) << name.toStdString();
        const QSize box = result.picture.size();
        EXPECT_EQ(box, QImageReader(r.frameFile).size()) << name.toStdString();
        EXPECT_TRUE(near(result.picture.pixel(box.width() / 2, box.height() / 2), kRed))
            << name.toStdString();
        // The corner must not be black, so the frame has no key colour at its edge there.
        EXPECT_NE(result.picture.pixel(0, 0), qRgb(0, 0, 0)) << name.toStdString();
    }
}

} // namespace

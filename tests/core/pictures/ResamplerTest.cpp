// The resampler: sizes, flat colours, the area filter for tiny outputs, and
// that a smooth ramp keeps its values.
#include "core/pictures/Resampler.h"
#include "tests/core/pictures/PictureFixtures.h"

#include <gtest/gtest.h>

using namespace core::pictures;
using picturetest::near;

namespace {

// A source size paired with the size to resample it to.
struct SizeCase
{
    QSize from;
    QSize to;
};

class ResamplerSizes : public ::testing::TestWithParam<SizeCase>
{
};

// For every case and every flat colour, the output must have the requested size, be RGB32, and
// match the colour within 1 per channel at every pixel. Any bleeding between channels or ringing
// near the edges breaks this.
TEST_P(ResamplerSizes, KeepsFlatColoursFlatAndInTheirChannels)
{
    const SizeCase c = GetParam();
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(10, 20, 250), qRgb(255, 255, 255)}) {
        QImage source(c.from, QImage::Format_RGB32);
        source.fill(colour);
        const QImage out = resamplePicture(source, c.to);
        ASSERT_EQ(out.size(), c.to);
        ASSERT_EQ(out.format(), QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_TRUE(near(out.pixel(x, y), colour, 1))
                    << x << "," << y << " " << std::hex << out.pixel(x, y) << " vs " << colour;
    }
}

// The cases cover a strong reduction, an output under ten pixels, a narrow tall source, an
// enlargement, an enlargement from 2 by 2, and an unchanged size.
INSTANTIATE_TEST_SUITE_P(Sizes, ResamplerSizes,
                         ::testing::Values(SizeCase{{1600, 1200}, {150, 112}}, SizeCase{{800, 600}, {2, 2}},
                                           SizeCase{{30, 600}, {6, 120}}, SizeCase{{100, 80}, {300, 240}},
                                           SizeCase{{2, 2}, {50, 50}}, SizeCase{{640, 480}, {640, 480}}));

TEST(Resampler, AveragesAreasWhenAnOutputSideIsUnderTen)
{
    // Half black, half white, reduced to 2 columns: an area average keeps each
    // half pure, where a Lanczos kernel ten source pixels wide would blend them.
    QImage source(20, 20, QImage::Format_RGB32);
    source.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, qRgb(0, 0, 0));
    const QImage out = resamplePicture(source, QSize(2, 2));
    ASSERT_EQ(out.size(), QSize(2, 2));
    // Only row 1 is checked. Output column 0 covers source columns 0 to 9, which are all black;
    // column 1 covers columns 10 to 19, which are all white.
    EXPECT_TRUE(near(out.pixel(0, 1), qRgb(0, 0, 0)));
    EXPECT_TRUE(near(out.pixel(1, 1), qRgb(255, 255, 255)));
}

// Each output column averages ten source columns. Column x covers source columns x*10 to x*10+9,
// centred at x*10+4.5, where the ramp is (x*10+4.5)*255/999. For x = 50 that is 504.5*255/999,
// about 128.8, which rounds to 129. The five columns at each end are skipped so the check stays
// away from the picture's borders.
TEST(Resampler, ReducesARampToItsLocalAverages)
{
    QImage source(1000, 20, QImage::Format_RGB32);
    for (int x = 0; x < 1000; ++x) {
        const int level = x * 255 / 999;
        for (int y = 0; y < 20; ++y)
            source.setPixel(x, y, qRgb(level, level, 255 - level));
    }
    const QImage out = resamplePicture(source, QSize(100, 10));
    for (int x = 5; x < 95; ++x) {
        const int expected = int((x * 10 + 4.5) * 255.0 / 999 + 0.5);
        EXPECT_NEAR(qRed(out.pixel(x, 5)), expected, 2) << x;
        EXPECT_NEAR(qBlue(out.pixel(x, 5)), 255 - expected, 2) << x;
    }
}

TEST(Resampler, ReadsARectangleInPlace)
{
    // Red left half, blue right half: the right half alone stays blue to its edge.
    QImage source(200, 100, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));
    // Only the given area of the source is read. Columns 100 to 199 and rows 20 to 79 are all
    // blue, so even the output's corner pixels stay blue.
    const QImage out = resamplePicture(source, QRect(100, 20, 100, 60), QSize(50, 30));
    ASSERT_EQ(out.size(), QSize(50, 30));
    EXPECT_TRUE(near(out.pixel(0, 0), qRgb(0, 0, 255), 1));
    EXPECT_TRUE(near(out.pixel(49, 29), qRgb(0, 0, 255), 1));
    // A rectangle reaching past the source (150 + 100 > 200) gives a null image.
    EXPECT_TRUE(resamplePicture(source, QRect(150, 0, 100, 100), QSize(10, 10)).isNull());
}

TEST(Resampler, RefusesAnEmptyPictureOrSize)
{
    // A null source and a zero-width target both give a null image.
    EXPECT_TRUE(resamplePicture(QImage(), QSize(10, 10)).isNull());
    QImage source(10, 10, QImage::Format_RGB32);
    source.fill(Qt::red);
    EXPECT_TRUE(resamplePicture(source, QSize(0, 10)).isNull());
}

} // namespace

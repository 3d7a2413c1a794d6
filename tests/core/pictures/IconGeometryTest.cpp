// The geometry of a formed picture: the worked examples and the edge cases.
#include "core/pictures/IconGeometry.h"

#include <gtest/gtest.h>

using namespace core::pictures;

namespace {

// box, fitted and position are checked only when ok is expected. crop is checked in every case,
// failures included.
struct GeometryCase
{
    const char *name;
    IconGeometryInput in;
    bool ok;
    QRect crop;
    QSize box;
    QSize fitted;
    QPoint position;
};

// A crop of zero size stands for the whole source, as each expected rectangle of 0, 0, 800, 600
// shows.
IconGeometryInput whole800x600(int margin = 0, bool center = true)
{
    IconGeometryInput in;
    in.source = QSize(800, 600);
    in.crop = QRect(0, 0, 0, 0);
    in.box = QSize(150, 120);
    in.center = center;
    in.margin = margin;
    return in;
}

std::vector<GeometryCase> cases()
{
    std::vector<GeometryCase> all;
    // 800x600 in 150x120 is width-bound: 600 * 150 / 800 = 112.5, which rounds to the even 112.
    // Centring gives (120 - 112) / 2 = 4.
    all.push_back(
        {"MarginZeroCentred", whole800x600(), true, QRect(0, 0, 800, 600), {150, 120}, {150, 112}, {0, 4}});
    {
        auto in = whole800x600();
        in.adjust = true;
        // The box becomes the fitted height, 112. Refitting into it by height gives 112 * 800 /
        // 600 = 149.33, so 149, one column short of the box.
        all.push_back({"Adjust", in, true, QRect(0, 0, 800, 600), {150, 112}, {149, 112}, {0, 0}});
    }
    // The margin leaves 140x110. 140 wide gives 105 high, and (120 - 105) / 2 = 7.5 rounds to 8.
    all.push_back(
        {"MarginFive", whole800x600(5), true, QRect(0, 0, 800, 600), {150, 120}, {140, 105}, {5, 8}});
    {
        auto in = whole800x600();
        in.crop = QRect(100, 50, 0, 0);
        in.keepSourceSize = true;
        // The zero size runs the rectangle to the edges, giving 700x550. The box is the whole
        // source size. 700 * 600 / 550 = 763.6 rounds to 764, and (800 - 764) / 2 = 18.
        all.push_back(
            {"KeepSourceSize", in, true, QRect(100, 50, 700, 550), {800, 600}, {764, 600}, {18, 0}});
    }
    {
        auto in = whole800x600();
        in.source = QSize(30, 600);
        // A height-bound case: 30 * 120 / 600 = 6 wide, and (150 - 6) / 2 = 72.
        all.push_back({"NarrowSource", in, true, QRect(0, 0, 30, 600), {150, 120}, {6, 120}, {72, 0}});
    }
    {
        auto in = whole800x600();
        in.crop = QRect(300, 0, 0, 0);
        // The rectangle from x 300 runs to the edge, giving 500x600. That fits as 100x120, and
        // (150 - 100) / 2 = 25.
        all.push_back(
            {"CropXExtendsToEdge", in, true, QRect(300, 0, 500, 600), {150, 120}, {100, 120}, {25, 0}});
    }
    {
        auto in = whole800x600();
        in.crop = QRect(799, 0, 0, 0);
        // One column remaining is below the minimum, so the geometry fails, but the crop is still
        // reported.
        all.push_back({"OnePixelLeft", in, false, QRect(799, 0, 1, 600), {}, {}, {}});
    }
    {
        auto in = whole800x600();
        in.frame = QSize(200, 100);
        // The frame's size replaces the box. 800 * 100 / 600 = 133.3 gives 133, and (200 - 133) /
        // 2 = 33.5 rounds to the even 34.
        all.push_back({"FrameFixesBox", in, true, QRect(0, 0, 800, 600), {200, 100}, {133, 100}, {34, 0}});
        in.keepSourceSize = true;
        // keepSourceSize wins over the frame, so the box is the source size and the fit fills it.
        all.push_back(
            {"FrameIgnoredKeepingSize", in, true, QRect(0, 0, 800, 600), {800, 600}, {800, 600}, {0, 0}});
    }
    {
        auto in = whole800x600();
        in.box = QSize(1, 1);
        // A box below 2x2 is raised to 2x2.
        all.push_back({"TinyBox", in, true, QRect(0, 0, 800, 600), {2, 2}, {2, 2}, {0, 0}});
    }
    // A margin of 100 leaves no room, yet the fit stays at least 2x2, centred at (150 - 2) / 2 =
    // 74 and (120 - 2) / 2 = 59.
    all.push_back(
        {"HugeMargin", whole800x600(100), true, QRect(0, 0, 800, 600), {150, 120}, {2, 2}, {74, 59}});
    {
        auto in = whole800x600(0, false);
        in.position = QPoint(-20, -7);
        // Without centring, the given position is used as it stands, even when negative.
        all.push_back(
            {"NegativePositionKept", in, true, QRect(0, 0, 800, 600), {150, 120}, {150, 112}, {-20, -7}});
    }
    {
        // The preview cuts the rectangle as given; a frame sets the box while the
        // fit keeps the typed size.
        auto in = whole800x600();
        in.preview = true;
        in.crop = QRect(0, 0, 400, 300);
        in.frame = QSize(160, 130);
        // The fit stays in the typed 150x120, giving 150x112. It is centred in the 160x130 frame
        // at (160 - 150) / 2 = 5 and (130 - 112) / 2 = 9.
        all.push_back({"PreviewFrame", in, true, QRect(0, 0, 400, 300), {160, 130}, {150, 112}, {5, 9}});
    }
    return all;
}

class IconGeometryCases : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(IconGeometryCases, GivesTheExpectedRectangleBoxFitAndPosition)
{
    const GeometryCase &c = GetParam();
    const IconGeometry g = iconGeometry(c.in);
    // ok is asserted first, so a wrong outcome stops before comparing fields that have no meaning
    // in that case.
    ASSERT_EQ(g.ok, c.ok);
    EXPECT_EQ(g.crop, c.crop);
    if (!c.ok)
        return;
    EXPECT_EQ(g.box, c.box);
    EXPECT_EQ(g.fitted, c.fitted);
    EXPECT_EQ(g.position, c.position);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, IconGeometryCases, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RoundEven, TakesHalvesToTheEvenNumber)
{
    EXPECT_EQ(roundEven(112.5), 112);
    EXPECT_EQ(roundEven(4.5), 4);
    EXPECT_EQ(roundEven(5.5), 6);
    // Negative halves also go to the even neighbour, so -7.5 gives -8.
    EXPECT_EQ(roundEven(-7.5), -8);
    EXPECT_EQ(roundEven(149.33), 149);
}

} // namespace

namespace {

TEST(SourceView, ScalesLargePhotosDownAndLeavesSmallOnesAsTheyAre)
{
    const double s = sourceViewScale(QSize(946, 314));
    // 946x314 gets a scale of 2, and so does the tall 473x628, while 400x300 is shown at scale 1.
    EXPECT_EQ(s, 2.0);
    EXPECT_EQ(sourceViewSize(QSize(946, 314), s), QSize(473, 157));
    // A point in the view maps back to the source by multiplying by the scale, rounding to even.
    EXPECT_EQ(QPoint(roundEven(100 * s), roundEven(50 * s)), QPoint(200, 100));
    EXPECT_EQ(sourceViewScale(QSize(400, 300)), 1.0);
    EXPECT_EQ(sourceViewSize(QSize(400, 300), 1.0), QSize(400, 300));
    EXPECT_EQ(sourceViewScale(QSize(473, 628)), 2.0);
}

TEST(SourceView, PercentagesAndStoredRectangles)
{
    EXPECT_EQ(scaledByPercent(QSize(640, 480), 70), QSize(448, 336));
    EXPECT_EQ(scaledByPercent(QSize(640, 480), 150), QSize(960, 720));
    // Each side is scaled on its own and rounded half to even.
    EXPECT_EQ(scaledByPercent(QSize(5, 3), 50), QSize(2, 2)); // 2.5 and 1.5 round to even
    const QSize source(800, 600);
    // A stored rectangle with zero width or zero height stands for the whole source, whatever its
    // corner.
    EXPECT_EQ(storedSelection(QRect(10, 20, 0, 0), source), QRect(0, 0, 800, 600));
    EXPECT_EQ(storedSelection(QRect(10, 20, 300, 0), source), QRect(0, 0, 800, 600));
    EXPECT_EQ(storedSelection(QRect(10, 20, 0, 200), source), QRect(0, 0, 800, 600));
    EXPECT_EQ(storedSelection(QRect(10, 20, 300, 200), source), QRect(10, 20, 300, 200));
}

} // namespace

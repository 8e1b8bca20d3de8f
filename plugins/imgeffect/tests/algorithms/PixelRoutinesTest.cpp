// The shared pixel passes: colour fill, the contrast curves and the quantisation, grey, inversion, spill
// removal, the blur and sharpening, the median, the colour routines, the seeded noise, the periodic warp and
// the warp pass's sampling.

#include "EffectTestSupport.h"
#include "GoldenPictures.h"
#include "ValueRange.h"
#include "WholePictureSteps.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/WarpPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace EffectTest;
using namespace NImage;

namespace {

ToolkitImage pixel(std::initializer_list<float> values)
{
    ToolkitImage image(1, 1, 1, static_cast<unsigned>(values.size()));
    int c = 0;
    for (float value : values)
        image(0, 0, 0, c++) = value;
    return image;
}

// A frame with every value from 0 to 255 in steps, across its channels.
ToolkitImage ramp(int width, int height, int channels)
{
    return picture(width, height, channels,
                   [=](int x, int y, int c) { return float((x * 7 + y * 13 + c * 29) % 256); });
}

} // namespace

TEST(PixelRoutines, FillColorFillsTheChannelsPresent)
{
    const NCore::RGBColor colour{10, 20, 30, 255};
    auto two = flat(2, 2, 2, 0.0f);
    fillColor(two, colour, nullptr);
    EXPECT_EQ(two(1, 1, 0, 0), 10.0f);
    EXPECT_EQ(two(1, 1, 0, 1), 20.0f);

    auto untouched = flat(2, 2, 2, 5.0f);
    const auto alpha = flat(2, 2, 1, 0.5f);
    fillColor(untouched, colour, &alpha);
    EXPECT_EQ(untouched(0, 0, 0, 0), 5.0f) << "two channels with an alpha source stay";

    auto four = flat(2, 2, 4, 0.0f);
    fillColor(four, colour, &alpha);
    EXPECT_EQ(four(1, 0, 0, 2), 30.0f);
    EXPECT_FLOAT_EQ(four(1, 0, 0, 3), 127.5f);

    auto five = flat(1, 1, 5, 1.0f);
    fillColor(five, colour, nullptr);
    EXPECT_EQ(five(0, 0, 0, 0), 1.0f);
}

TEST(PixelRoutines, ContrastCurvesKeepTheirEndsAndStayFinite)
{
    auto values = pixel({0.0f, 127.5f, 255.0f, 64.0f, 192.0f});
    increaseContrast(values, 10.0f, 0.5f);
    EXPECT_NEAR(values(0, 0, 0, 0), 0.0f, 1e-3);
    EXPECT_NEAR(values(0, 0, 0, 1), 127.5f, 1e-2);
    EXPECT_NEAR(values(0, 0, 0, 2), 255.0f, 1e-3);
    EXPECT_LT(values(0, 0, 0, 3), 64.0f);
    EXPECT_GT(values(0, 0, 0, 4), 192.0f);

    // A gain of 0 counts as 0.1, and so do gains too small to tell the curve's ends apart.
    auto zero = pixel({64.0f});
    auto tenth = pixel({64.0f});
    increaseContrast(zero, 0.0f, 0.5f);
    increaseContrast(tenth, 0.1f, 0.5f);
    EXPECT_FLOAT_EQ(zero(0, 0, 0, 0), tenth(0, 0, 0, 0));
    for (float tiny : {1.2e-38f, 1e-20f, 1e-9f}) {
        auto small = pixel({64.0f, 0.0f, 255.0f});
        increaseContrast(small, tiny, 0.5f);
        EXPECT_FALSE(hasNonFinite(small)) << tiny;
    }

    auto squeezed = pixel({0.0f, 255.0f});
    decreaseContrast(squeezed, 10.0f, 0.5f);
    EXPECT_NEAR(squeezed(0, 0, 0, 0), 1.71f, 0.01);
    EXPECT_NEAR(squeezed(0, 0, 0, 1), 253.29f, 0.01);
    auto infinite = pixel({30.0f, 255.0f});
    decreaseContrast(infinite, std::numeric_limits<float>::infinity(), 1.0f);
    EXPECT_FALSE(hasNonFinite(infinite));

    auto same = pixel({64.0f});
    adjustContrast(same, 0.0005f, 0.5f);
    EXPECT_EQ(same(0, 0, 0, 0), 64.0f);
    auto down = pixel({0.0f});
    auto byFour = pixel({0.0f});
    adjustContrast(down, -4.0f, 0.5f);
    decreaseContrast(byFour, 4.0f, 0.5f);
    EXPECT_EQ(down(0, 0, 0, 0), byFour(0, 0, 0, 0));
}

// The contrast stage looks the curve up in a table in single precision; it gives what the curve gives per
// sample in double within 1e-5 of the range, at every gain and midpoint.
TEST(PixelRoutines, TheContrastStageGivesTheCurveOfTheContrastRoutines)
{
    ToolkitImage values(2000, 1, 1, 1);
    cimg_forX(values, x) values(x) = float(x) * 255.0f / 1999.0f;
    for (const double contrast : {0.002, 0.1, 1.0, 5.0, 20.0, 50.0, -1.0, -20.0, -50.0})
        for (const double midpoint : {0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(std::to_string(contrast) + " about " + std::to_string(midpoint));
            ToolkitImage expected(values);
            if (contrast > 0.0)
                NImage::increaseContrast(expected, float(contrast), float(midpoint));
            else
                NImage::decreaseContrast(expected, float(50.0 / -contrast), float(midpoint));
            ToolkitImage staged(values);
            const NImage::ContrastStage stage(contrast, 50.0, midpoint);
            ASSERT_FALSE(stage.isNeutral());
            stage.apply(NImage::FramePlanes::viewOf(staged, 0, 1).span(0, 0, staged.width()));
            EXPECT_LE(largestDifference(staged, expected), 255.0 * 1e-5);
        }
    EXPECT_TRUE(NImage::ContrastStage(0.0005, 50.0, 0.5).isNeutral());
}

// The quantising stage is the toolkit's quantisation that keeps the range, to the bit, at every count of
// levels, on values that do not start at 0 and reach both ends of their range; a range of no span is left.
TEST(PixelRoutines, TheQuantizeStageIsTheToolkitsQuantisation)
{
    ToolkitImage values(3001, 1, 1, 1);
    cimg_forX(values, x) values(x) = 3.5f + float(x) * 250.0f / 3000.0f;
    Range range;
    range.add(values.data(), values.width());
    for (const unsigned levels : {1u, 2u, 3u, 7u, 100u, 255u, 256u}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        const ToolkitImage expected = values.get_quantize(levels, true);
        ToolkitImage staged(values);
        const QuantizeStage stage{range, levels};
        ASSERT_FALSE(stage.isNeutral());
        stage.apply(FramePlanes::viewOf(staged, 0, 1).span(0, 0, staged.width()));
        EXPECT_TRUE(sameSamples(staged.data(), expected.data(), expected.size()));
    }
    EXPECT_TRUE((QuantizeStage{Range{4.0f, 4.0f}, 8}).isNeutral());
}

TEST(PixelRoutines, GreyInversionAndReferenceColour)
{
    auto grey = pixel({30, 60, 90, 255});
    averageChannels(grey, 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(grey(0, 0, 0, c), 108.75f);
    auto skipped = pixel({30, 60});
    averageChannels(skipped, 1);
    EXPECT_EQ(skipped(0, 0, 0, 1), 60.0f);

    auto rgb = pixel({30, 60, 90, 7});
    averageRGB(rgb);
    EXPECT_FLOAT_EQ(rgb(0, 0, 0, 2), 60.0f);
    EXPECT_EQ(rgb(0, 0, 0, 3), 7.0f);

    auto own = pixel({200, 50});
    invertValues(own, 0.0f);
    EXPECT_EQ(own(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(own(0, 0, 0, 1), 150.0f);
    auto full = pixel({50});
    invertValues(full, 255.0f);
    EXPECT_EQ(full(0, 0, 0, 0), 205.0f);

    ToolkitImage reference;
    makeColorPixel(reference, NCore::RGBColor{1, 2, 3, 4});
    ASSERT_EQ(reference.width() * reference.height() * reference.spectrum(), 4);
    auto shifted = flat(2, 2, 3, 10.0f);
    subtractColor(shifted, reference);
    EXPECT_EQ(shifted(1, 1, 0, 2), 7.0f);
}

TEST(PixelRoutines, SpillOfTheKeyColourIsRemoved)
{
    struct Case
    {
        NCore::RGBColor key;
        bool preserve;
        float in[3];
        float out[3];
        float spill;
    };
    const Case cases[] = {
        {{0, 255, 0, 255}, false, {100, 200, 50}, {100, 75, 50}, 125.0f / 255.0f},
        {{0, 255, 0, 255}, true, {100, 200, 50}, {155.56f, 116.67f, 77.78f}, 125.0f / 255.0f},
        {{0, 0, 255, 255}, true, {100, 50, 200}, {155.56f, 77.78f, 116.67f}, 0.0f},
        // A grey key counts as red.
        {{90, 90, 90, 255}, false, {200, 100, 50}, {75, 100, 50}, 0.0f},
        // A key channel over two black ones keeps its brightness rather than dividing by 0.
        {{0, 255, 0, 255}, true, {0, 200, 0}, {0, 0, 0}, 200.0f / 255.0f},
    };
    for (const auto& c : cases) {
        auto image = pixel({c.in[0], c.in[1], c.in[2]});
        auto spill = flat(1, 1, 1, 0.0f);
        removeColorSpill(image, c.key, c.preserve, spill);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(image(0, 0, 0, i), c.out[i], 0.01) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        EXPECT_NEAR(spill(0, 0, 0, 0), c.spill, 1e-6);
        EXPECT_FALSE(hasNonFinite(image));
    }
}

TEST(PixelRoutines, BlurKeepsAFlatFrameFlatAndTheMeanOfAnyFrame)
{
    auto uniform = flat(40, 30, 4, 99.0f);
    blurImage(uniform, 5.0f, true);
    EXPECT_LT(largestDifference(uniform, flat(40, 30, 4, 99.0f)), 1e-3);

    const auto frame = ramp(64, 48, 3);
    auto blurred = frame;
    blurImage(blurred, 3.0f, false);
    EXPECT_NEAR(blurred.mean(), frame.mean(), 0.5);
    EXPECT_GT(largestDifference(blurred, frame), 1.0);

    auto kept = frame;
    blurImage(kept, 3.0f, true);
    float lo = 0.0f;
    const float hi = kept.max_min(lo);
    EXPECT_FLOAT_EQ(lo, frame.min());
    EXPECT_FLOAT_EQ(hi, frame.max());

    // Below 0.1 pixel nothing moves; a negative sigma is a share of the largest side.
    auto tiny = frame;
    blurImage(tiny, 0.05f, false);
    EXPECT_EQ(largestDifference(tiny, frame), 0.0);
    auto byShare = frame;
    auto byPixels = frame;
    blurImage(byShare, -5.0f, false);
    blurImage(byPixels, 3.2f, false);
    EXPECT_LT(largestDifference(byShare, byPixels), 1e-3);

    // One pixel high: smoothed along x only, no reading outside.
    auto row = picture(9, 1, 1, [](int x, int, int) { return x == 4 ? 255.0f : 0.0f; });
    blurImage(row, 1.0f, false);
    EXPECT_GT(row(3, 0), 0.0f);
    EXPECT_LT(row(4, 0), 255.0f);
}

// The frame's blur runs the toolkit's recursive smoothing on many rows or columns side by side: every
// sample is the toolkit's own to the bit, whatever the sides (groups of lines and the narrower rest), the
// sigma, the planes, the bands and the threads, and the ranges read along the way are the picture's.
TEST(PixelRoutines, TheFramesBlurIsTheToolkitsRecursiveSmoothing)
{
    struct Case
    {
        int width;
        int height;
        int channels;
        float sigma;
    };
    // Short columns too, in blocks of whole groups of lanes, of narrower groups and of single columns.
    const Case cases[] = {
        {1, 1, 1, 2.0f},    {1, 23, 1, 2.0f},  {23, 1, 3, 2.0f},   {2, 2, 4, 0.5f},      {37, 21, 4, 0.5f},
        {37, 21, 4, 1.0f},  {53, 38, 3, 5.0f}, {70, 45, 4, 12.0f}, {45, 70, 2, 60.0f},   {19, 33, 4, 0.1f},
        {19, 33, 4, 0.05f}, {64, 9, 4, -3.0f}, {9, 64, 1, -30.0f}, {300, 200, 4, 16.0f}, {17, 3, 1, 1.0f},
        {33, 5, 2, 3.0f},   {65, 2, 1, 2.0f},  {3, 17, 3, 2.0f},
    };
    for (const Case& c : cases) {
        // Edges, a gradient, fine detail and the extremes of a sample.
        const auto source = picture(c.width, c.height, c.channels, [](int x, int y, int ch) {
            return (x * 13 + y * 7 + ch) % 11 == 0 ? 255.0f
                                                   : float((x * 37 + y * 91 + ch * 53) % 256) * 0.75f;
        });
        ToolkitImage expected = source;
        const float pixels =
            c.sigma < 0.0f ? c.sigma * float(std::max(c.width, c.height)) / -100.0f : c.sigma;
        if (c.width > 1)
            expected.deriche(pixels, 0, 'x', 1);
        if (c.height > 1)
            expected.deriche(pixels, 0, 'y', 1);
        ToolkitImage alongRows = source;
        ToolkitImage alongColumns = source;
        // Along one axis a negative sigma is a share of that side, as the toolkit takes it.
        alongRows.deriche(c.sigma, 0, 'x', 1);
        alongColumns.deriche(c.sigma, 0, 'y', 1);
        for (const int threads : {1, 2, 8}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                         std::to_string(c.channels) + " sigma " + std::to_string(c.sigma) + " at " +
                         std::to_string(threads) + " threads");
            const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
            const auto run = [&](const std::function<bool(NImage::EffectFrame&)>& body) {
                ToolkitImage image = source;
                EXPECT_TRUE(
                    NImage::EffectFrame::run(image, nullptr, NImage::FrameLayout::everyChannel(), body));
                return image;
            };
            NImage::Range before;
            NImage::Range after;
            const ToolkitImage blurred = run([&](NImage::EffectFrame& frame) {
                return frame.blur(frame.picture(), c.sigma, &before, &after);
            });
            EXPECT_TRUE(sameSamples(blurred.data(), expected.data(), expected.size()));
            float low = 0.0f;
            float high = source.max_min(low);
            EXPECT_EQ(before.low, low);
            EXPECT_EQ(before.high, high);
            high = blurred.max_min(low);
            EXPECT_EQ(after.low, low);
            EXPECT_EQ(after.high, high);
            const ToolkitImage rows = run([&](NImage::EffectFrame& frame) {
                return frame.blurAlong(frame.picture(), c.sigma, NImage::EffectFrame::Axis::Rows);
            });
            const ToolkitImage columns = run([&](NImage::EffectFrame& frame) {
                return frame.blurAlong(frame.picture(), c.sigma, NImage::EffectFrame::Axis::Columns);
            });
            EXPECT_TRUE(sameSamples(rows.data(), alongRows.data(), alongRows.size()));
            EXPECT_TRUE(sameSamples(columns.data(), alongColumns.data(), alongColumns.size()));
        }
    }
}

// A part of a frame blurred alone from the margin smoothingReach gives it (beyond the margin's edge the
// edge repeated, as a part's run has it) is the whole frame's blur there to the bit, cut in rows (an
// export's band), in columns and on every side (a part the canvas renders), for the pictures that try the
// margin hardest: full scale beyond the margin and black within it (the part's samples the smallest floats,
// made of nothing but the whole frame's tail), the reverse, a bright line inside the margin over black
// (samples that are the smallest floats but not zero, beside that tail) and noise of 16-bit levels. A reach
// longer than the frame's side is that side: the part is the whole frame.
TEST(PixelRoutines, APartBlurredFromItsMarginIsTheWholeFramesBlurThere)
{
    enum class Cut { Rows, Columns, Sides };
    struct Case
    {
        float sigma;
        Cut cut;
    };
    const Case cases[] = {
        {0.5f, Cut::Rows},  {1.0f, Cut::Rows},   {2.0f, Cut::Rows},    {5.0f, Cut::Rows},
        {20.0f, Cut::Rows}, {100.0f, Cut::Rows}, {1.0f, Cut::Columns}, {5.0f, Cut::Columns},
        {0.5f, Cut::Sides}, {2.0f, Cut::Sides},
    };
    enum class Scene { BlackWithin, BrightWithin, LineOverBlack, Noise };
    const auto blurred = [](ToolkitImage image, float sigma) {
        EXPECT_TRUE(NImage::EffectFrame::run(
            image, nullptr, NImage::FrameLayout::everyChannel(),
            [&](NImage::EffectFrame& frame) { return frame.blur(frame.picture(), sigma); }));
        return image;
    };
    for (const Case& c : cases) {
        const int reach = EffectFrame::smoothingReach(c.sigma, std::numeric_limits<int>::max());
        // Along a cut side: the frame beyond the margin, the margin, the part's own samples, the margin
        // and the frame beyond it again. Across: whole groups of lanes, a narrower group and a single line.
        const int beyond = static_cast<int>(std::ceil(12.0f * c.sigma)) + 8;
        const int own = 7;
        const int along = 2 * (beyond + reach) + own;
        const int across = 21;
        const bool rows = c.cut != Cut::Columns;
        const bool columns = c.cut != Cut::Rows;
        const int width = columns ? along : across;
        const int height = rows ? along : across;
        const int first = beyond + reach;
        // Far enough from the part that its tail there is the smallest floats.
        const int line = std::min(reach, static_cast<int>(std::ceil(60.0f * c.sigma)));
        const auto within = [&](int t) { return t >= beyond && t < along - beyond; };
        const auto onLine = [&](int t) { return t == first - line || t == first + own - 1 + line; };
        for (const Scene scene :
             {Scene::BlackWithin, Scene::BrightWithin, Scene::LineOverBlack, Scene::Noise}) {
            SCOPED_TRACE("sigma " + std::to_string(c.sigma) + ", cut " + std::to_string(int(c.cut)) +
                         ", scene " + std::to_string(int(scene)) + ", reach " + std::to_string(reach));
            const ToolkitImage source = picture(width, height, 1, [&](int x, int y, int) {
                const bool inside = (!columns || within(x)) && (!rows || within(y));
                switch (scene) {
                case Scene::BlackWithin:
                    return inside ? 0.0f : 255.0f;
                case Scene::BrightWithin:
                    return inside ? 255.0f : 0.0f;
                case Scene::LineOverBlack:
                    return !inside || (columns && onLine(x)) || (rows && onLine(y)) ? 255.0f : 0.0f;
                case Scene::Noise:
                    break;
                }
                return float((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) % 65536u) / 257.0f;
            });
            const int x0 = columns ? beyond : 0;
            const int y0 = rows ? beyond : 0;
            const int x1 = columns ? along - beyond : across;
            const int y1 = rows ? along - beyond : across;
            const ToolkitImage whole = blurred(source, c.sigma);
            const ToolkitImage part = blurred(source.get_crop(x0, y0, x1 - 1, y1 - 1), c.sigma);
            const int partX = columns ? first : 0;
            const int partY = rows ? first : 0;
            const int partWidth = columns ? own : across;
            const int partHeight = rows ? own : across;
            int wrong = 0;
            for (int y = partY; y < partY + partHeight; ++y)
                for (int x = partX; x < partX + partWidth; ++x)
                    if (!sameSamples(&part(x - x0, y - y0), &whole(x, y), 1) && ++wrong <= 3)
                        ADD_FAILURE() << "(" << x << ", " << y << "): " << part(x - x0, y - y0) << " for "
                                      << whole(x, y);
            EXPECT_EQ(wrong, 0);
        }
    }
    EXPECT_EQ(EffectFrame::smoothingReach(1e9f, 5000), 5000);
    EXPECT_EQ(EffectFrame::smoothingReach(std::numeric_limits<float>::infinity(), 5000), 5000);
    EXPECT_EQ(EffectFrame::smoothingReach(0.05f, 5000), 0);
}

TEST(PixelRoutines, UnsharpMaskStaysWithinTheFramesRange)
{
    const auto frame = ramp(32, 32, 4);
    auto sharpened = frame;
    unsharpMaskImage(sharpened, 2.0f, 5.0f);
    EXPECT_GE(sharpened.min(), frame.min());
    EXPECT_LE(sharpened.max(), frame.max());
    EXPECT_GT(largestDifference(sharpened, frame), 1.0);
    auto none = frame;
    unsharpMaskImage(none, 2.0f, 0.0f);
    EXPECT_EQ(largestDifference(none, frame), 0.0);
}

TEST(PixelRoutines, HslAndWhiteBalanceKeepLightnessAndStayFinite)
{
    auto red = pixel({255, 0, 0});
    adjustHSL(red, 180.0, 0.0, 0.0);
    EXPECT_NEAR(red(0, 0, 0, 0), 0.0f, 1e-3);
    EXPECT_NEAR(red(0, 0, 0, 1), 255.0f, 1e-3);
    EXPECT_NEAR(red(0, 0, 0, 2), 255.0f, 1e-3);
    auto back = pixel({255, 0, 0});
    adjustHSL(back, -180.0, 0.0, 0.0);
    EXPECT_LT(largestDifference(back, red), 1e-3);

    auto desaturated = pixel({200, 100, 50});
    adjustHSL(desaturated, 0.0, -1.0, 0.0);
    EXPECT_NEAR(desaturated(0, 0, 0, 0), desaturated(0, 0, 0, 2), 1e-3);
    EXPECT_NEAR(desaturated(0, 0, 0, 0), 125.0f, 1e-3) << "lightness (200 + 50) / 2";

    // Out-of-range values are clamped on the way in, and the colour channels on the way back.
    auto wild = pixel({300, -20, 100});
    adjustHSL(wild, 0.0, 0.0, 1.0);
    EXPECT_GE(wild.min(), 0.0f);
    EXPECT_LE(wild.max(), 255.0f);

    // Near black, the lightness rounds the toolkit's divisor to 0.
    auto nearBlack = pixel({1.77e-6f, 2.77e-6f, 2.0e-6f});
    adjustHSL(nearBlack, 10.0, 0.5, 0.0);
    EXPECT_FALSE(hasNonFinite(nearBlack));
    EXPECT_NEAR(nearBlack(0, 0, 0, 1), 0.0f, 1e-3);

    const auto frame = ramp(16, 16, 3);
    for (const auto& colour : {NCore::RGBColor{255, 200, 150, 255}, NCore::RGBColor{0, 128, 255, 255},
                               NCore::RGBColor{0, 0, 0, 255}}) {
        auto balanced = frame;
        whiteBalance(balanced, colour.red, colour.green, colour.blue);
        EXPECT_FALSE(hasNonFinite(balanced)) << colour.red << " " << colour.green << " " << colour.blue;
        auto lightnessBefore = frame;
        auto lightnessAfter = balanced;
        toHSL(lightnessBefore);
        toHSL(lightnessAfter);
        EXPECT_LT(
            largestDifference(lightnessBefore.get_shared_channel(2), lightnessAfter.get_shared_channel(2)),
            0.01);
    }
    auto neutral = frame;
    auto white = frame;
    whiteBalance(neutral, 90, 90, 90);
    whiteBalance(white, 255, 255, 255);
    EXPECT_LT(largestDifference(neutral, white), 1e-2);

    auto filtered = frame;
    colorFilter(filtered, 255, 255, 255);
    EXPECT_LT(largestDifference(filtered, frame), 0.05);
}

TEST(PixelRoutines, SeededNoiseIsTheSameOnEveryRunAndThread)
{
    const auto frame = flat(64, 32, 3, 128.0f);
    for (int type : {0, 1, 2, 3, 4}) {
        auto first = frame;
        auto second = frame;
        addSeededNoise(first, 20.0f, type, 1234);
        ToolkitImage onThread;
        std::thread([&] {
            onThread = frame;
            addSeededNoise(onThread, 20.0f, type, 1234);
        }).join();
        addSeededNoise(second, 20.0f, type, 1234);
        EXPECT_EQ(largestDifference(first, second), 0.0) << type;
        EXPECT_EQ(largestDifference(first, onThread), 0.0) << type;
        auto other = frame;
        addSeededNoise(other, 20.0f, type, 1235);
        EXPECT_GT(largestDifference(first, other), 0.0) << type;
    }
    for (int type : {0, 1}) {
        auto quiet = frame;
        addSeededNoise(quiet, 0.0f, type, 99);
        EXPECT_EQ(largestDifference(quiet, frame), 0.0);
    }
}

TEST(PixelRoutines, YCbCrHasTheStandardsValuesAndGivesTheColoursBack)
{
    const struct
    {
        float rgb[3];
        float ycbcr[3];
    } cases[] = {
        {{0, 0, 0}, {16, 128, 128}},
        {{255, 255, 255}, {235, 128, 128}},
        {{100, 100, 100}, {101.882353f, 128, 128}},
        {{255, 0, 0}, {81.481f, 90.203160f, 240}},
        {{0, 255, 0}, {144.553f, 53.796840f, 34.213980f}},
        {{0, 0, 255}, {40.966f, 240, 109.786020f}},
    };
    for (const auto& c : cases) {
        auto image = pixel({c.rgb[0], c.rgb[1], c.rgb[2]});
        toYCbCr(image);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(image(0, 0, 0, k), c.ycbcr[k], 1e-4)
                << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }

    // Every colour on a grid of the cube, and the grey of each level, come back to float precision; a
    // view of a frame's colours leaves its alpha alone.
    auto cube = picture(52, 52, 4, [](int x, int y, int c) {
        return c == 3 ? 77.0f : c == 0 ? float(x * 5) : c == 1 ? float(y * 5) : float((x * 3 + y * 7) % 256);
    });
    const auto before = cube;
    auto colours = cube.get_shared_channels(0, 2);
    toYCbCr(colours);
    fromYCbCr(colours);
    EXPECT_LT(largestDifference(cube, before), 1e-3);
    auto greys = picture(256, 1, 3, [](int x, int, int) { return float(x); });
    const auto levels = greys;
    toYCbCr(greys);
    EXPECT_LT(largestDifference(greys.get_channels(1, 2), flat(256, 1, 2, 128.0f)), 1e-4)
        << "no colour in grey";
    fromYCbCr(greys);
    EXPECT_LT(largestDifference(greys, levels), 1e-3);

    // Out-of-range colours are clamped on the way in, the colour channels on the way back.
    auto wild = pixel({300, -20, 100});
    toYCbCr(wild);
    fromYCbCr(wild);
    EXPECT_LT(largestDifference(wild, pixel({255, 0, 100})), 1e-3);
    auto far = pixel({16, 255, 255});
    fromYCbCr(far);
    EXPECT_GE(far.min(), 0.0f);
    EXPECT_LE(far.max(), 255.0f);
}

TEST(PixelRoutines, TheMedianPollsThroughItsWorkAndStopsWithThePictureUnchanged)
{
    // 96 x 64 pixels, each window of up to 30 x 30 samples: some four and a half million samples, through
    // which a stop is heard again and again, not only before and after.
    const auto frame = ramp(96, 64, 1);
    for (const int stopAt : {1, 3}) {
        int asked = 0;
        auto stopped = frame;
        EXPECT_FALSE(medianFilter(stopped, 30, [&] { return ++asked >= stopAt; }));
        EXPECT_EQ(asked, stopAt) << "nothing runs on after the stop";
        EXPECT_EQ(largestDifference(stopped, frame), 0.0);
    }
    for (const unsigned side : {0u, 1u}) {
        auto same = frame;
        EXPECT_TRUE(medianFilter(same, side, [] { return true; })) << "nothing to do, nothing to stop";
        EXPECT_EQ(largestDifference(same, frame), 0.0);
    }
}

TEST(PixelRoutines, APeriodicWarpTakesWholeTurnsExactly)
{
    // Rows 0 ... 9 of distinct values: a turn is 10 rows, and between the last row and the first a sample
    // mixes the two.
    const auto rows = picture(6, 10, 2, [](int x, int y, int c) { return float(y * 10 + x + c * 100); });
    const auto shifted = [&rows](float dx, float dy) {
        auto image = rows;
        ToolkitImage field(rows.width(), rows.height(), 1, 2, 0.0f);
        field.get_shared_channel(0).fill(dx);
        field.get_shared_channel(1).fill(dy);
        warpByOffsets(image, field, 2);
        return image;
    };
    for (const float turns : {1.0f, 3.0f, -2.0f, 25.0f}) {
        SCOPED_TRACE(turns);
        EXPECT_LT(largestDifference(shifted(0.0f, 10.0f * turns), rows), 1e-3);
        EXPECT_LT(largestDifference(shifted(6.0f * turns, 0.0f), rows), 1e-3);
        EXPECT_LT(largestDifference(shifted(0.0f, 10.0f * turns + 0.25f), shifted(0.0f, 0.25f)), 1e-3);
    }
    // Half a row past the last one lies halfway back to the first; a quarter before the first, a quarter
    // of the way from the first to the last.
    const auto seam = shifted(0.0f, 0.5f);
    EXPECT_NEAR(seam(2, 9), 0.5f * (rows(2, 9) + rows(2, 0)), 1e-3);
    EXPECT_NEAR(seam(2, 4), 0.5f * (rows(2, 4) + rows(2, 5)), 1e-3);
    const auto before = shifted(0.0f, -0.25f);
    EXPECT_NEAR(before(3, 0, 0, 1), 0.75f * rows(3, 0, 0, 1) + 0.25f * rows(3, 9, 0, 1), 1e-3);
    // An offset that is not finite moves nothing.
    EXPECT_LT(
        largestDifference(
            shifted(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()), rows),
        1e-6);
}

// The warp pass reads every channel at one position and must give the toolkit's own linear warp to the
// bit, with the edges repeated and with zero outside: positions inside, on the last column and row, between
// pixels, outside on every side and far away.
TEST(PixelRoutines, TheWarpPassSamplesAsTheToolkitsWarp)
{
    const auto source =
        picture(7, 5, 4, [](int x, int y, int c) { return float((x * 37 + y * 91 + c * 53) % 256) + 0.25f; });
    const std::vector<std::pair<float, float>> positions = {
        {0.0f, 0.0f}, {6.0f, 4.0f}, {3.5f, 2.25f},  {5.999f, 3.999f}, {-0.5f, 1.5f}, {2.5f, -0.75f},
        {6.5f, 2.0f}, {1.0f, 4.5f}, {-3.0f, -2.0f}, {40.0f, 1.0f},    {2.0f, 30.0f}, {0.0001f, 4.0f}};
    ToolkitImage field(int(positions.size()), 1, 1, 2);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        field(int(i), 0, 0, 0) = positions[i].first;
        field(int(i), 0, 0, 1) = positions[i].second;
    }
    ToolkitImage input = source;
    const FramePlanes planes = FramePlanes::viewOf(input, 0, 4);
    for (const auto& [edge, boundary] : {std::pair{WarpEdge::Repeated, 1u}, std::pair{WarpEdge::Zero, 0u}}) {
        SCOPED_TRACE(boundary);
        const ToolkitImage expected = source.get_warp(field, 0, 1, boundary);
        // One row of the target takes as many pixels as the source has columns.
        for (std::size_t first = 0; first < positions.size(); first += 7) {
            std::vector<float> xs(7, 0.0f), ys(7, 0.0f);
            for (std::size_t i = first; i < std::min(positions.size(), first + 7); ++i) {
                xs[i - first] = positions[i].first;
                ys[i - first] = positions[i].second;
            }
            ToolkitImage out(7, 5, 1, 4, -1.0f);
            const FramePlanes target = FramePlanes::viewOf(out, 0, 4);
            sampleRow(planes, target, 2, xs.data(), ys.data(), edge);
            for (std::size_t i = first; i < std::min(positions.size(), first + 7); ++i)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(out(int(i - first), 2, 0, c), expected(int(i), 0, 0, c))
                        << positions[i].first << ", " << positions[i].second << " channel " << c;
        }
    }
}

// Round the picture, a position that rounds to the side itself is the first column or row again, and
// between the last and the first a sample mixes the two.
TEST(PixelRoutines, TheWrappedWarpPassTurnsRoundTheSides)
{
    auto source = picture(4, 3, 1, [](int x, int y, int) { return float(y * 10 + x); });
    const FramePlanes planes = FramePlanes::viewOf(source, 0, 1);
    ToolkitImage out(4, 3, 1, 1, -1.0f);
    const FramePlanes target = FramePlanes::viewOf(out, 0, 1);
    const std::vector<float> xs = {4.0f, 3.5f, 0.0f, 1.0f};
    const std::vector<float> ys = {0.0f, 0.0f, 3.0f, 2.5f};
    sampleRow(planes, target, 1, xs.data(), ys.data(), WarpEdge::Wrapped);
    EXPECT_EQ(out(0, 1), source(0, 0));
    EXPECT_FLOAT_EQ(out(1, 1), 0.5f * (source(3, 0) + source(0, 0)));
    EXPECT_EQ(out(2, 1), source(0, 0));
    EXPECT_FLOAT_EQ(out(3, 1), 0.5f * (source(1, 2) + source(1, 0)));
}

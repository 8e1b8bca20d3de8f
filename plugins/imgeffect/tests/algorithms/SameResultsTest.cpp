// Routines that take a shorter way than the toolkit's general one give the toolkit's results to the last
// bit: the distance to one pixel, the threshold's lightness, the median that can be stopped, and the curves'
// remembered look-ups.

#include "EffectSettings.h"
#include "EffectTestSupport.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/MColorCurve.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PolarResampling.h"
#include "Process/MBooleanParameter.h"
#include "Process/MCubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace EffectTest;

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first sample where the pictures differ in their bits, as text; empty when they are the same.
std::string firstDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    if (!a.is_sameXYZC(b))
        return "different sides";
    cimg_forXYZC(a, x, y, z, c) if (!sameBits(a(x, y, z, c), b(x, y, z, c))) return std::to_string(x) + "," +
        std::to_string(y) + "," + std::to_string(c) + ": " + std::to_string(a(x, y, z, c)) + " against " +
        std::to_string(b(x, y, z, c));
    return std::string();
}

} // namespace

TEST(SameResults, DistancesToOnePixelAreTheToolkitTransforms)
{
    // Far corners past 4096 pixels, where the squares no longer fit a float exactly, and past 10000, where
    // the toolkit's transform holds the distance.
    const struct
    {
        int width;
        int height;
        int column;
        int row;
    } cases[] = {{1, 1, 0, 0},      {3, 1, 1, 0},     {1, 5, 0, 4},     {17, 9, 16, 8},
                 {100, 50, 33, 49}, {4200, 64, 0, 0}, {12000, 2, 0, 0}, {3, 11000, 2, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.width) + " x " + std::to_string(item.height));
        ToolkitImage expected(item.width, item.height, 1, 1, 0.0f);
        expected(item.column, item.row) = 1.0f;
        expected.distance(1.0f, 2);
        EXPECT_EQ(firstDifference(NImage::makePointDistances(item.width, item.height, item.column, item.row),
                                  expected),
                  "");
    }
    EXPECT_TRUE(NImage::makePointDistances(4, 4, 4, 0).is_empty());
    EXPECT_TRUE(NImage::makePointDistances(4, 4, 0, -1).is_empty());
    EXPECT_TRUE(NImage::makePointDistances(0, 4, 0, 0).is_empty());
}

TEST(SameResults, TheMedianIsTheToolkits)
{
    // Odd and even windows, those the toolkit takes a shortcut for among them, on pictures larger and
    // smaller than the window, with repeated values and fractions.
    const auto frame = picture(23, 17, 2, [](int x, int y, int c) {
        return float((x * 37 + y * 11 + c * 5) % 29) * 0.75f + (x % 3 == 0 ? 0.125f : 0.0f);
    });
    const auto small = picture(5, 3, 1, [](int x, int y, int) { return float((x * 7 + y * 3) % 4); });
    for (const ToolkitImage* source : {&frame, &small})
        for (const unsigned side : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u, 40u}) {
            SCOPED_TRACE(std::to_string(source->width()) + " wide, side " + std::to_string(side));
            auto mine = *source;
            ASSERT_TRUE(NImage::medianFilter(mine, side, [] { return false; }));
            EXPECT_EQ(firstDifference(mine, source->get_blur_median(side, 0.0f)), "");
        }
}

TEST(SameResults, ColourPlanesAreThoseOfTheToolkitsConversions)
{
    // Samples beyond both ends of the range, between whole values, and greys.
    const auto colours = picture(41, 19, 3, [](int x, int y, int c) {
        return y == 0 ? float(x * 7) : float(x * (13 + 5 * c) + y * (7 + c)) * 0.37f - 20.0f;
    });
    ToolkitImage hsl(colours);
    NImage::toHSL(hsl);
    EXPECT_EQ(firstDifference(NImage::lightnessPlane(colours), hsl.get_channel(2)), "");
    EXPECT_EQ(firstDifference(NImage::valuePlane(colours), colours.get_RGBtoHSV().get_channel(2)), "");
    EXPECT_EQ(firstDifference(NImage::lumaPlane(colours), colours.get_RGBtoYCbCr().get_channel(0)), "");
    // Only colour pictures have these planes.
    EXPECT_TRUE(NImage::lumaPlane(ToolkitImage(4, 4, 1, 4, 1.0f)).is_empty());
}

TEST(SameResults, TheThresholdOfLightnessIsThatOfTheToolkitsHSL)
{
    // Samples beyond both ends of the range and between whole values.
    const auto before = picture(37, 23, 4, [](int x, int y, int c) {
        return c == 3 ? 255.0f : float(x * (13 + 5 * c) + y * (7 + c)) * 0.37f - 20.0f;
    });
    for (const bool soft : {false, true})
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(std::string(soft ? "soft" : "hard") + (invert ? ", inverted" : ""));
            const auto run = runWith("OImageThreshold", before, [&](const NProcess::MOperation::Shared& e) {
                setReal(e, "Threshold", 0.43);
                set<NProcess::MBooleanParameter>(e, "SoftThreshold", soft);
                set<NProcess::MBooleanParameter>(e, "Invert", invert);
            });
            ASSERT_TRUE(run.result);
            ToolkitImage hsl = before.get_channels(0, 2).cut(0.0f, 255.0f).RGBtoHSL();
            ToolkitImage tone = hsl.get_channel(2).threshold(0.43f, soft, false);
            if (soft)
                tone.normalize(0.0f, 1.0f);
            ToolkitImage expected(before);
            cimg_forXY(expected, x, y) for (int c = 0; c < 3; ++c) expected(x, y, 0, c) =
                (invert ? 1.0f - tone(x, y) : tone(x, y)) * 255.0f;
            EXPECT_EQ(firstDifference(run.pixels, expected), "");
        }
}

TEST(SameResults, CurvesMapEverySampleAsTheirSplineDoes)
{
    const auto curves = std::dynamic_pointer_cast<NImage::MColorCurve>(createEffect("MRGBCurves"));
    ASSERT_TRUE(curves);
    // The red curve, through four knots, maps the first channel; the others stay at their identity.
    const auto red = NProcess::MCubicSpline::Cast(curves->getChannelCurve(2));
    ASSERT_TRUE(red);
    red->setKnots({{0.0f, 0.0f}, {64.0f, 90.0f}, {160.0f, 150.0f}, {255.0f, 255.0f}});
    // More distinct values than the look-ups remembered at once, some repeated, some outside the curve.
    auto pixels = picture(300, 100, 3, [](int x, int y, int c) {
        if (y >= 90)
            return float((x + c) % 256);
        return float(x * 90 + y) * 0.0097f - 3.0f;
    });
    pixels(0, 0, 0, 0) = std::numeric_limits<float>::quiet_NaN();
    pixels(1, 0, 0, 0) = std::numeric_limits<float>::infinity();
    ToolkitImage expected(pixels);
    cimg_forXY(expected, x, y)
    {
        float& sample = expected(x, y, 0, 0);
        double mapped = 0;
        if (sample >= 0.0f && sample <= 255.0f && red->getValue(sample, mapped))
            sample = static_cast<float>(std::min(255.0, std::max(0.0, mapped)));
    }
    ASSERT_TRUE(curves->applyCurves(pixels, nullptr));
    EXPECT_EQ(firstDifference(pixels, expected), "");
}

// Routines that take a shorter way than the toolkit's general one give the toolkit's results to the last
// bit: the distance to one pixel, the threshold's lightness, the median that can be stopped, the box extrema
// and the sliding median, and the curves' remembered look-ups.

#include "EffectSettings.h"
#include "EffectTestSupport.h"
#include "ValueRange.h"
#include "WholePictureSteps.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/MColorCurve.h"
#include "ImageEffect/OImageCartoon.h"
#include "ImageEffect/OImageWaveletDenoise.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/RunningExtremum.h"
#include "ImageEffect/SlidingMedian.h"
#include "Process/MBooleanParameter.h"
#include "Process/MCubicSpline.h"
#include "Process/MIntegerParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_EQ(
            firstDifference(makePointDistances(item.width, item.height, item.column, item.row), expected),
            "");
    }
    EXPECT_TRUE(makePointDistances(4, 4, 4, 0).is_empty());
    EXPECT_TRUE(makePointDistances(4, 4, 0, -1).is_empty());
    EXPECT_TRUE(makePointDistances(0, 4, 0, 0).is_empty());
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
            ASSERT_TRUE(medianFilter(mine, side, [] { return false; }));
            EXPECT_EQ(firstDifference(mine, source->get_blur_median(side, 0.0f)), "");
        }
}

// Pictures for the neighbourhood passes: one wider and taller than every window tried, with repeated values,
// fractions and negatives; one narrower and shorter than most; a single row and a single column.
std::vector<ToolkitImage> neighbourhoodPictures()
{
    return {picture(37, 23, 2,
                    [](int x, int y, int c) {
                        return float((x * 37 + y * 11 + c * 5) % 29) * 0.75f - (x % 3 == 0 ? 6.125f : 0.0f);
                    }),
            picture(5, 3, 1, [](int x, int y, int) { return float((x * 7 + y * 3) % 4); }),
            picture(9, 1, 1, [](int x, int, int) { return float((x * 5) % 7); }),
            picture(1, 8, 1, [](int, int y, int) { return float((y * 3) % 5) - 1.5f; })};
}

const std::vector<int> windowSides = {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 40};

TEST(SameResults, TheBoxExtremaAreThoseOfTheWholeBoxAndTheToolkits)
{
    // The extremum of every box taken afresh, the largest's box mirrored. The toolkit's erosion and dilation
    // give the same where a line is longer than half the side and two: on shorter lines they give the whole
    // line's extremum everywhere, which the box extrema do not copy.
    const auto wholeBox = [](const ToolkitImage& source, int side, bool smallest) {
        ToolkitImage result(source);
        const int forward = smallest ? side / 2 : side - side / 2 - 1;
        const int back = side - forward - 1;
        cimg_forXYC(source, x, y, c)
        {
            float value = source(x, y, 0, c);
            for (int r = std::max(0, y - back); r <= std::min(source.height() - 1, y + forward); ++r)
                for (int q = std::max(0, x - back); q <= std::min(source.width() - 1, x + forward); ++q)
                    value =
                        smallest ? std::min(value, source(q, r, 0, c)) : std::max(value, source(q, r, 0, c));
            result(x, y, 0, c) = value;
        }
        return result;
    };
    // Windows compared in turn and windows taken as running block extrema, on either side of the switch.
    for (const ToolkitImage& source : neighbourhoodPictures())
        for (const int side : windowSides)
            for (const bool smallest : {true, false}) {
                SCOPED_TRACE(std::to_string(source.width()) + " x " + std::to_string(source.height()) +
                             ", side " + std::to_string(side) + (smallest ? ", smallest" : ", largest"));
                auto mine = source;
                NImage::RunningExtremum extremum(side, smallest);
                std::vector<float*> rows(static_cast<std::size_t>(mine.height()));
                for (int c = 0; c < mine.spectrum(); ++c) {
                    for (int y = 0; y < mine.height(); ++y) {
                        extremum.alongRow(mine.data(0, y, 0, c), mine.width());
                        rows[static_cast<std::size_t>(y)] = mine.data(0, y, 0, c);
                    }
                    extremum.downColumns(rows.data(), mine.height(), mine.width());
                }
                EXPECT_EQ(firstDifference(mine, wholeBox(source, side, smallest)), "");
                const auto box = static_cast<unsigned>(side);
                const int longEnough = side / 2 + 2;
                if ((source.width() == 1 || source.width() > longEnough) &&
                    (source.height() == 1 || source.height() > longEnough)) {
                    EXPECT_EQ(firstDifference(mine, smallest ? source.get_erode(box, box, box)
                                                             : source.get_dilate(box, box, box)),
                              "");
                }
            }
    // A picture of three rows: a box of two reaches one row down, not to the third.
    auto threeRows = picture(2, 3, 1, [](int, int y, int) { return float(y); });
    NImage::RunningExtremum pair(2, true);
    std::vector<float*> rows = {threeRows.data(0, 0), threeRows.data(0, 1), threeRows.data(0, 2)};
    pair.downColumns(rows.data(), 3, 2);
    EXPECT_EQ(threeRows(0, 1), 1.0f);
    EXPECT_EQ(threeRows(1, 2), 2.0f);
}

TEST(SameResults, TheSlidingMedianIsTheSelectionFromTheWholeBox)
{
    // The median chosen from every box afresh, the lower middle value of an even count the largest below the
    // upper one; the sliding window must give the same bits, at the edges where the box is cut too.
    const auto selected = [](const ToolkitImage& source, int side) {
        ToolkitImage result(source);
        const int after = side / 2;
        const int before = side - after - 1;
        std::vector<float> window;
        cimg_forXYC(source, x, y, c)
        {
            window.clear();
            for (int r = std::max(0, y - before); r <= std::min(source.height() - 1, y + after); ++r)
                for (int q = std::max(0, x - before); q <= std::min(source.width() - 1, x + after); ++q)
                    window.push_back(source(q, r, 0, c));
            const std::size_t middle = window.size() / 2;
            std::nth_element(window.begin(), window.begin() + std::ptrdiff_t(middle), window.end());
            float value = window[middle];
            if (window.size() % 2 == 0)
                value =
                    (value + *std::max_element(window.begin(), window.begin() + std::ptrdiff_t(middle))) / 2;
            result(x, y, 0, c) = value;
        }
        return result;
    };
    for (const ToolkitImage& source : neighbourhoodPictures())
        for (const int side : windowSides) {
            SCOPED_TRACE(std::to_string(source.width()) + " x " + std::to_string(source.height()) +
                         ", side " + std::to_string(side));
            ToolkitImage mine(source);
            NImage::SlidingMedian median(side);
            for (int c = 0; c < source.spectrum(); ++c)
                for (int y = 0; y < source.height(); ++y)
                    median.row([&](int r) { return source.data(0, r, 0, c); }, source.width(),
                               source.height(), y, mine.data(0, y, 0, c));
            EXPECT_EQ(firstDifference(mine, selected(source, side)), "");
        }
}

TEST(SameResults, TheOrderKeysOrderAsTheNumbersAndGiveThemBack)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> ascending = {-inf,   -3.0e38f, -2.0f, -1e-40f, 0.0f,
                                          1e-40f, 0.5f,     7.0f,  3.0e38f, inf};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        EXPECT_TRUE(sameBits(NImage::valueOfOrderKey(NImage::orderKeyOf(ascending[i])), ascending[i]));
        if (i > 0) {
            EXPECT_LT(NImage::orderKeyOf(ascending[i - 1]), NImage::orderKeyOf(ascending[i])) << ascending[i];
        }
    }
    // Not a number comes back as itself, so a window holding one still finds it when it leaves.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(sameBits(NImage::valueOfOrderKey(NImage::orderKeyOf(nan)), nan));
    EXPECT_TRUE(sameBits(NImage::valueOfOrderKey(NImage::orderKeyOf(-0.0f)), -0.0f));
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
    EXPECT_EQ(firstDifference(valuePlane(colours), colours.get_RGBtoHSV().get_channel(2)), "");
    EXPECT_EQ(firstDifference(lumaPlane(colours), colours.get_RGBtoYCbCr().get_channel(0)), "");
    // Only colour pictures have these planes.
    EXPECT_TRUE(lumaPlane(ToolkitImage(4, 4, 1, 4, 1.0f)).is_empty());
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

namespace {

// Thread counts and band heights (0: the picture's own) that a banded effect must give one picture at.
struct BandedRun
{
    int threads;
    int bandRows;

    std::string name() const
    {
        return std::to_string(threads) + " threads, bands of " + std::to_string(bandRows);
    }
    NCore::BandSchedule::Settings settings() const
    {
        NCore::BandSchedule::Settings result;
        result.threads = threads;
        result.bandRows = bandRows;
        return result;
    }
};

const BandedRun bandedRuns[] = {{1, 0}, {2, 5}, {8, 1}, {3, 64}};

} // namespace

// The denoise and the bilateral smoothing run in bands of rows on the frame; they give what the whole
// picture gave through the wavelet base's decomposition and the toolkit's bilateral grid, to the last bit,
// at any band height and thread count. A picture of uneven sides with noise and a step, with alpha.
TEST(SameResults, TheBandedDenoiseAndBilateralAreTheWholePicturesSplitAndGrid)
{
    const ToolkitImage noisy = picture(203, 117, 4, [](int x, int y, int c) {
        const unsigned hash =
            (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (unsigned(c) * 83492791u);
        return float((x > 90 ? 160 : 40) + int(hash % 61u) - 30 + 20 * c);
    });
    const auto denoise = create<NImage::OImageWaveletDenoise>("OImageWaveletDenoise");
    ASSERT_TRUE(denoise);
    setReal(denoise, "Luminance", 40.0);
    setReal(denoise, "BlueChroma", 30.0);
    setReal(denoise, "RedChroma", 20.0);
    ToolkitImage split = noisy;
    {
        auto rgb = split.get_shared_channels(0, 2);
        NImage::toYCbCr(rgb);
        ToolkitImage luminanceChroma(rgb, false);
        denoise->applyWavelet(nullptr, luminanceChroma, 5);
        cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = luminanceChroma(x, y, z, c);
        NImage::fromYCbCr(rgb);
    }

    const auto smooth = createEffect("OImageSmooth");
    ASSERT_TRUE(smooth);
    NProcess::MStringChoiceParameter::Cast(smooth->getField("SmoothingType"))->setCurrentIndex(1);
    setReal(smooth, "Radius", 3.0);
    setReal(smooth, "Amount", 10.0);
    ToolkitImage grid = noisy;
    grid.blur_bilateral(ToolkitImage(noisy, false), 3.0f, 3.0f, 3.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    for (const BandedRun& schedule : bandedRuns) {
        SCOPED_TRACE(schedule.name());
        const NCore::BandSchedule::Override inBands(schedule.settings());
        const EffectTest::Run denoised = runEffect(denoise, noisy);
        ASSERT_TRUE(denoised.result);
        EXPECT_EQ(firstDifference(denoised.pixels, split), "");
        const EffectTest::Run smoothed = runEffect(smooth, noisy);
        ASSERT_TRUE(smoothed.result);
        EXPECT_EQ(firstDifference(smoothed.pixels, grid), "");
    }
}

namespace {

// Every channel of a pixel becomes the length of the picture's x and y gradient there, over all channels.
void gradientMagnitude(ToolkitImage& image)
{
    ToolkitImage magnitude(image.width(), image.height(), image.depth(), image.spectrum());
    const auto gradients = image.get_gradient("xy", 3);
    cimg_forXYZ(magnitude, x, y, z)
    {
        double sum = 0.0;
        for (int c = 0; c < image.spectrum(); ++c) {
            const double gx = gradients[0](x, y, z, c);
            const double gy = gradients[1](x, y, z, c);
            sum += gx * gx + gy * gy;
        }
        const float length = std::sqrt(static_cast<float>(sum));
        for (int c = 0; c < magnitude.spectrum(); ++c)
            magnitude(x, y, z, c) = length;
    }
    magnitude.move_to(image);
}

// The strokes of the cartoon as whole-picture steps: edges smoothed by sigma, kept from the threshold on (a
// fraction of the strength of a step from black to white in every channel), thickened by their distance to
// the nearest non-edge, equalised, inverted on request and held within the low and high fractions of the
// result's range.
void cartoonEdgeMask(ToolkitImage& image, float sigma, float threshold, bool invert, float low, float high)
{
    if (image.is_empty())
        return;
    gradientMagnitude(image);
    EffectTest::blurImage(image, sigma, false);
    float smallest = 0.0f;
    const float largest = image.max_min(smallest);
    // A share of the strongest edge there is, not of this picture's own range: a picture without edges
    // then has none, where its faintest change would count as one. The strongest is a step from 0 to 255
    // in every channel, of which the central differences see half; where nothing changes is never an edge.
    const float strongest = 0.5f * 255.0f * std::sqrt(float(image.spectrum()));
    const float level = strongest * threshold;
    cimg_for(image, value, float)* value = *value >= level && *value > 0.0f ? 1.0f : 0.0f;
    image.distance(0.0f, 2);
    NImage::OImageCartoon::equalizeWithin(image, 256, smallest, largest);
    if (invert)
        NImage::invertValues(image, largest);
    float lowest = 0.0f;
    const float highest = image.max_min(lowest);
    image.cut(lowest + (highest - lowest) * low, lowest + (highest - lowest) * high);
}

// The cartoon as one whole-picture step of the toolkit after another, on the colour of a picture of three
// or four channels: what the banded effect must give.
ToolkitImage wholePictureCartoon(const ToolkitImage& source, double smoothness, double sharpness,
                                 double threshold, double thickness, unsigned levels)
{
    ToolkitImage result = source;
    ToolkitImage rgb = result.get_shared_channels(0, 2);
    const auto width = static_cast<float>(rgb.width());
    EffectTest::blurImage(rgb, static_cast<float>(smoothness / 100.0 * width), false);
    rgb.sharpen(static_cast<float>(sharpness / 100.0 * width), true, 1.0f, 0.0f, 0.0f);
    rgb.cut(0.0f, 255.0f);
    EffectTest::stretchToRange(rgb, 0.0f, 255.0f);
    const double line = thickness / 100.0 * width;
    ToolkitImage edges(rgb, false);
    cartoonEdgeMask(edges, 0.5f, static_cast<float>(threshold / 100.0), true, 0.3f, 0.7f);
    const bool strokes = std::abs(line) > 0.001 && !EffectTest::isFlat(edges);
    if (strokes) {
        edges.normalize(0.0f, 1.0f);
        EffectTest::blurImage(edges, static_cast<float>(line), false);
        cimg_for(edges, value, float)* value = *value >= 0.9f ? 1.0f : 0.0f;
        EffectTest::blurImage(edges, 1.0f, false);
    }
    rgb.quantize(levels, true);
    EffectTest::stretchToRange(rgb, 0.0f, 255.0f);
    if (strokes) {
        if (EffectTest::isFlat(edges))
            edges *= 255.0f;
        else
            edges.normalize(0.0f, 255.0f);
        NImage::blendMultiply(edges, rgb, 1.0f, 0, 0, nullptr);
    }
    return result;
}

} // namespace

// The shock sharpening and the cartoon run in bands on the frame; a picture larger than the goldens', of
// uneven sides, with edges in every direction, gives the toolkit's sharpening to the last bit and the
// whole-picture cartoon to within 1e-4 of the range, at any band height and thread count.
TEST(SameResults, TheBandedCartoonIsTheWholePictures)
{
    const ToolkitImage drawing = picture(257, 181, 4, [](int x, int y, int c) {
        const float ring = std::sqrt(float((x - 120) * (x - 120) + (y - 90) * (y - 90)));
        const unsigned hash =
            (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (unsigned(c) * 83492791u);
        return float((ring < 60 ? 200 : 50) + (x + 2 * y) % 40 + int(hash % 9u) + 15 * c);
    });
    const float amplitude = 12.85f;
    ToolkitImage sharpened = drawing.get_channels(0, 2);
    sharpened.sharpen(amplitude, true, 1.0f, 0.0f, 0.0f);

    const struct
    {
        double smoothness, sharpness, threshold, thickness;
        int levels;
    } settings[] = {{0.5, 5.0, 15.0, 0.01, 100}, {1.0, 20.0, 5.0, 1.0, 8}};
    std::vector<ToolkitImage> wholes;
    for (const auto& setting : settings)
        wholes.push_back(wholePictureCartoon(drawing, setting.smoothness, setting.sharpness,
                                             setting.threshold, setting.thickness, unsigned(setting.levels)));

    for (const BandedRun& schedule : bandedRuns) {
        SCOPED_TRACE(schedule.name());
        const NCore::BandSchedule::Override inBands(schedule.settings());

        ToolkitImage banded = drawing.get_channels(0, 2);
        ASSERT_TRUE(NImage::EffectFrame::run(
            banded, nullptr, NImage::FrameLayout::everyChannel(), [&](NImage::EffectFrame& frame) {
                return NImage::OImageCartoon::shockSharpen(frame, frame.picture(), amplitude, 1.0f);
            }));
        EXPECT_EQ(firstDifference(banded, sharpened), "");

        for (std::size_t k = 0; k < wholes.size(); ++k) {
            SCOPED_TRACE("setting " + std::to_string(k));
            const auto cartoon = createEffect("OImageCartoon");
            ASSERT_TRUE(cartoon);
            setReal(cartoon, "Smoothness", settings[k].smoothness);
            setReal(cartoon, "Sharpness", settings[k].sharpness);
            setReal(cartoon, "Threshold", settings[k].threshold);
            setReal(cartoon, "Thickness", settings[k].thickness);
            set<NProcess::MIntegerParameter>(cartoon, "Quantize", settings[k].levels);
            const EffectTest::Run run = runEffect(cartoon, drawing);
            ASSERT_TRUE(run.result);
            ASSERT_TRUE(run.pixels.is_sameXYZC(wholes[k]));
            EXPECT_LE(largestDifference(run.pixels, wholes[k]), 255e-4)
                << firstDifference(run.pixels, wholes[k]);
        }
    }
}

// On a smooth ramp a thousand pixels wide the cartoon draws dark bands: the shock sharpening, whose step
// grows with the width, moves each value up or down by the sign of a curvature that is only rounding, which
// leaves steps the strokes then outline. The whole-picture steps of the toolkit draw the same bands; without
// the sharpening there are none.
TEST(SameResults, TheCartoonsBandsOnAWideRampAreThoseOfItsWholePictureSteps)
{
    const auto ramp = picture(
        1024, 32, 4, [](int x, int, int c) { return c == 3 ? 255.0f : 20.0f + float(x) * 215.0f / 1023.0f; });
    const auto darkColumns = [](const ToolkitImage& outlined, const ToolkitImage& plain) {
        int columns = 0;
        cimg_forX(outlined, x) columns += plain(x, 16, 0, 0) - outlined(x, 16, 0, 0) > 60.0f ? 1 : 0;
        return columns;
    };
    const auto run = runWith("OImageCartoon", ramp);
    ASSERT_TRUE(run.result);
    const auto whole = wholePictureCartoon(ramp, 0.5, 5.0, 15.0, 0.01, 100);
    EXPECT_LE(largestDifference(run.pixels, whole), 255e-4);
    const auto plain = wholePictureCartoon(ramp, 0.5, 5.0, 15.0, 0.0, 100);
    EXPECT_GT(darkColumns(whole, plain), 100);
    EXPECT_EQ(darkColumns(run.pixels, plain), darkColumns(whole, plain));
    // The same steps with a sharpening too small to move a value by a level.
    const auto unsharpened = wholePictureCartoon(ramp, 0.5, 0.001, 15.0, 0.01, 100);
    EXPECT_EQ(darkColumns(unsharpened, wholePictureCartoon(ramp, 0.5, 0.001, 15.0, 0.0, 100)), 0);
}

// The curve sets of the colour spaces map each channel through its own curve, limited to 0 ... 255; the
// Curves effect applies the set of the chosen space. Also the channel blurs' base and the denoise's levels.

#include "EffectTestTypes.h"

#include "ImageEffect/MCMYKCurves.h"
#include "ImageEffect/MChannelBlur.h"
#include "ImageEffect/MHSVCurves.h"
#include "ImageEffect/MLabCurves.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/MYCbCrCurves.h"
#include "ImageEffect/OImageColorCurves.h"
#include "ImageEffect/OImageWaveletDenoise.h"
#include "Process/MCubicSpline.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace EffectTest;
using namespace NImage;
using NProcess::MCubicSpline;

namespace {

// The callers use the result without a check, so the position must be one the set has and its
// curve must be an MCubicSpline. Positions past the end are asked of getChannelCurve itself.
std::shared_ptr<MCubicSpline> curveAt(const MColorCurve::Shared& set, int position)
{
    return MCubicSpline::Cast(set->getChannelCurve(position));
}

// A picture whose samples run over 0 ... 255 in every channel, each channel shifted a little.
MImage::Shared ramp(int channels)
{
    // The sum can pass 255, so fmod wraps it: at x 15, y 3 channel 0 gets 252, while channel 3
    // reaches 261 and becomes 5. All samples are whole numbers, which a float holds exactly.
    return makeImage(16, 4, channels, [](int x, int y, int c) {
        return std::fmod(static_cast<float>(x * 16 + y * 4 + c * 3), 256.0f);
    });
}

// Takes the maximum over all channels, so one number bounds the error of the whole picture. Both
// pictures must have the same size and channel count.
float largestDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    return (a - b).abs().max();
}

} // namespace

TEST(ChannelCurve, MapsTheSamplesWithinItsKnotsAndLimitsTheResult)
{
    const auto curve = MColorCurve::createChannelCurve("Red", 0.0f, 255.0f, NCore::RGBColor{255, 0, 0, 255});
    EXPECT_TRUE(curve->equalsDefault());
    // Both channels get the same four samples, picked by x: the middle, one above the range, and
    // the two ends. Only channel 0 is mapped later, so channel 1 shows whether a curve reaches
    // beyond its own channel.
    auto image = makeImage(4, 1, 2, [](int x, int, int) {
        return std::array<float, 4>{127.5f, 300.0f, 0.0f, 255.0f}[x];
    });
    // This has to be a copy, not a reference, because applyChannelCurve writes into the image's
    // own pixels.
    const ToolkitImage before = pixelsOf(image);
    // Unedited, disabled or for a channel the picture lacks, the curve changes nothing.
    MColorCurve::applyChannelCurve(pixelsOf(image), curve, 0, 0.0f, 255.0f);
    EXPECT_TRUE(pixelsOf(image) == before);

    // The first sample, 127.5, lies exactly on the moved knot, so its result must be the knot's
    // value, 200, however the spline bends elsewhere.
    curve->setKnot(1, 127.5, 200.0);
    // Were the curve still equal to its default, the checks for a disabled curve and a missing
    // channel would pass without testing anything.
    ASSERT_FALSE(curve->equalsDefault());
    curve->setIsEnabledValue(false);
    MColorCurve::applyChannelCurve(pixelsOf(image), curve, 0, 0.0f, 255.0f);
    curve->setIsEnabledValue(true);
    // The picture has channels 0 and 1, so 2 is the first one it lacks, and -1 lies below the
    // first. Neither may touch a sample or read outside the picture.
    MColorCurve::applyChannelCurve(pixelsOf(image), curve, 2, 0.0f, 255.0f);
    MColorCurve::applyChannelCurve(pixelsOf(image), curve, -1, 0.0f, 255.0f);
    EXPECT_TRUE(pixelsOf(image) == before);

    MColorCurve::applyChannelCurve(pixelsOf(image), curve, 0, 0.0f, 255.0f);
    const auto& pixels = pixelsOf(image);
    EXPECT_FLOAT_EQ(pixels(0, 0, 0, 0), 200.0f);
    // 300 lies past the last knot at 255, so it is kept as it is. The limit to 255 applies to what
    // the curve maps, not to the samples it leaves alone.
    EXPECT_FLOAT_EQ(pixels(1, 0, 0, 0), 300.0f);
    EXPECT_FLOAT_EQ(pixels(2, 0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(pixels(3, 0, 0, 0), 255.0f);
    // The other channel is untouched.
    EXPECT_TRUE(pixels.get_channel(1) == before.get_channel(1));

    // A curve that rises above the top stores the top; one that starts at 50 leaves what lies below.
    const auto steep =
        MColorCurve::createChannelCurve("Green", 0.0f, 255.0f, NCore::RGBColor{0, 255, 0, 255});
    // The curve climbs 250 levels between 50 and 60 and only 5 more up to 255, so a smooth spline
    // can swing past 255 between its knots.
    steep->setKnots({{50.0f, 0.0f}, {60.0f, 250.0f}, {255.0f, 255.0f}});
    auto values = ramp(1);
    const ToolkitImage original = pixelsOf(values);
    MColorCurve::applyChannelCurve(pixelsOf(values), steep, 0, 0.0f, 255.0f);
    cimg_forXY(original, x, y)
    {
        const float was = original(x, y);
        const float now = pixelsOf(values)(x, y);
        // The kept samples are compared exactly. For example, 48 at x 3, y 0 must stay 48, while
        // 52 one row below is already mapped.
        if (was < 50.0f) {
            EXPECT_EQ(now, was) << was;
        }
        EXPECT_GE(now, 0.0f);
        EXPECT_LE(now, 255.0f);
    }
}

// A curve's stage for a pass over rows maps as the curve's table in double precision does: within 1e-4 of
// a level, an 8-bit value onto its own sample exactly; a sample outside the knots, or no number, is kept,
// and the result is limited to the bounds, on rows of any length.
TEST(ChannelCurve, AStageMapsARowAsTheCurvesTableInDoubleDoes)
{
    const auto steep =
        MColorCurve::createChannelCurve("Green", 0.0f, 255.0f, NCore::RGBColor{0, 255, 0, 255});
    // The knot values leave the bounds on both sides, so both limits are exercised: at 50 the
    // table gives -20, which is stored as 0, and at 200 it gives 270, stored as 255.
    steep->setKnots({{50.0f, -20.0f}, {60.0f, 250.0f}, {200.0f, 270.0f}, {255.0f, 255.0f}});
    std::vector<MColorCurve::ChannelStage> stages;
    ASSERT_TRUE(MColorCurve::addChannelStage(stages, steep, 0, 0.0f, 255.0f));
    ASSERT_EQ(stages.size(), 1u);
    const auto& stage = stages.front();
    std::vector<float> values;
    // The steps run from below the first knot to above the last. Rounding that builds up in v does
    // no harm, because the expected value is computed from the same float.
    for (float v = -10.0f; v < 300.0f; v += 0.37f)
        values.push_back(v);
    for (int v = 0; v < 256; ++v)
        values.push_back(static_cast<float>(v));
    values.push_back(std::nanf(""));
    values.push_back(std::numeric_limits<float>::infinity());
    values.push_back(-std::numeric_limits<float>::infinity());
    // The nearest float below the first knot must still count as outside, while the last knot,
    // 255, counts as inside.
    values.push_back(std::nextafter(50.0f, 0.0f));
    values.push_back(255.0f);
    for (const int length : {1, 7, 8, 33, static_cast<int>(values.size())}) {
        SCOPED_TRACE(length);
        // The stage works in place, so each length gets a fresh copy and values keeps the samples
        // as they were.
        std::vector<float> row(values.begin(), values.begin() + length);
        stage.apply(row.data(), length);
        for (int i = 0; i < length; ++i) {
            const float was = values[static_cast<size_t>(i)];
            // The condition is negated as a whole so that NaN, for which both comparisons are
            // false, lands here with the samples outside the knots. Testing for below first or
            // above last would let it through to the table.
            if (!(was >= stage.first && was <= stage.last)) {
                // NaN equals nothing, itself included, so it needs isnan; the infinities compare
                // equal as usual.
                EXPECT_TRUE(std::isnan(was) ? std::isnan(row[i]) : row[i] == was) << was;
                continue;
            }
            // The limit is applied in double, before narrowing to float, so the only rounding left
            // in the expected value is the final one.
            const double expected = std::clamp(stage.table(was), 0.0, 255.0);
            if (was == std::floor(was))
                EXPECT_EQ(row[i], static_cast<float>(expected)) << was;
            else
                EXPECT_NEAR(row[i], expected, 1e-4) << was;
        }
    }
}

TEST(CurveSet, FindsItsCurvesByPositionAndGivesNothingPastThem)
{
    const auto rgb = MRGBCurves::Create();
    EXPECT_EQ(curveAt(rgb, 0)->getNameValue(), "Default");
    EXPECT_FALSE(curveAt(rgb, 0)->getIsEnabledValue());
    EXPECT_EQ(curveAt(rgb, 5)->getNameValue(), "Alpha");
    // The set has positions 0 to 5, so 6 is the first one past its end.
    EXPECT_FALSE(rgb->getChannelCurve(6));
    EXPECT_FALSE(rgb->getChannelCurve(-1));
}

TEST(CurveSet, AnUneditedSetChangesThePictureOnlyByTheRoundTripOfItsSpace)
{
    const struct
    {
        const char* space;
        MColorCurve::Shared set;
        // The largest allowed difference, in levels of 0 ... 255. RGB needs no conversion and must
        // come back exactly; the others pay for the conversion there and back.
        float tolerance;
    } cases[] = {
        {"RGB", MRGBCurves::Create(), 0.0f},    {"HSV", MHSVCurves::Create(), 0.01f},
        {"Lab", MLabCurves::Create(), 0.05f},   {"YCbCr", MYCbCrCurves::Create(), 1e-3f},
        {"CMYK", MCMYKCurves::Create(), 0.05f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.space);
        auto image = ramp(4);
        const ToolkitImage before = pixelsOf(image);
        // An unedited set still reports success, so the result does not tell whether a sample
        // changed.
        EXPECT_TRUE(item.set->applyCurves(pixelsOf(image), nullptr));
        EXPECT_LE(largestDifference(pixelsOf(image), before), item.tolerance);
    }
}

TEST(CurveSet, RGBTakesTheCommonCurveFirstThenEachChannelsOwnOnItsOwnChannel)
{
    const auto rgb = MRGBCurves::Create();
    curveAt(rgb, 1)->setKnot(1, 127.5, 200.0);
    curveAt(rgb, 2)->setKnot(1, 127.5, 60.0);
    // The expected red is the red curve's value at 200, the common curve's output for 127.5. In
    // the opposite order the red curve would give 60 first and the common curve would then map 60,
    // which shows as another value.
    double red = 0.0;
    ASSERT_TRUE(curveAt(rgb, 2)->getValue(200.0, red));
    auto image = makeImage(2, 2, 3, [](int, int, int) { return 127.5f; });
    ASSERT_TRUE(rgb->applyCurves(pixelsOf(image), nullptr));
    EXPECT_NEAR(pixelsOf(image)(0, 0, 0, 0), red, 1e-3);
    EXPECT_FLOAT_EQ(pixelsOf(image)(0, 0, 0, 1), 200.0f);
    EXPECT_FLOAT_EQ(pixelsOf(image)(0, 0, 0, 2), 200.0f);

    // A disabled channel curve leaves every other curve on its own channel.
    const auto set = MRGBCurves::Create();
    // If the disabled curve were applied, red would become 10. If it were dropped and the later
    // curves moved up, green's 30 would land on red.
    curveAt(set, 2)->setKnot(1, 127.5, 10.0);
    curveAt(set, 2)->setIsEnabledValue(false);
    curveAt(set, 3)->setKnot(1, 127.5, 30.0);
    auto other = makeImage(2, 2, 3, [](int, int, int) { return 127.5f; });
    ASSERT_TRUE(set->applyCurves(pixelsOf(other), nullptr));
    EXPECT_FLOAT_EQ(pixelsOf(other)(0, 0, 0, 0), 127.5f);
    EXPECT_FLOAT_EQ(pixelsOf(other)(0, 0, 0, 1), 30.0f);
    EXPECT_FLOAT_EQ(pixelsOf(other)(0, 0, 0, 2), 127.5f);
}

TEST(CurveSet, TheAlphaCurveActsOnlyOnAPictureWithAlpha)
{
    const auto rgb = MRGBCurves::Create();
    // Position 5 is the alpha curve, so with four channels 127.5 becomes 20 in channel 3 alone,
    // and with three nothing changes.
    curveAt(rgb, 5)->setKnot(1, 127.5, 20.0);
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        auto image = makeImage(2, 2, channels, [](int, int, int) { return 127.5f; });
        const ToolkitImage before = pixelsOf(image);
        ASSERT_TRUE(rgb->applyCurves(pixelsOf(image), nullptr));
        EXPECT_TRUE(pixelsOf(image).get_channels(0, 2) == before.get_channels(0, 2));
        if (channels == 4) {
            EXPECT_FLOAT_EQ(pixelsOf(image)(0, 0, 0, 3), 20.0f);
        }
    }
}

TEST(CurveSet, LabCurvesSeeTheLightnessShiftedBy128)
{
    const auto lab = MLabCurves::Create();
    // The lightness curve maps everything it sees from 128 on to 128, that is to lightness 0: black.
    curveAt(lab, 1)->setKnots({{0.0f, 0.0f}, {128.0f, 128.0f}, {255.0f, 128.0f}});
    auto image = makeImage(2, 2, 3, [](int, int, int) { return 200.0f; });
    ASSERT_TRUE(lab->applyCurves(pixelsOf(image), nullptr));
    // An unedited Lab set would leave the grey near 200. If the curve saw the lightness without
    // the shift, it would lie on the rising part below 128 and the picture would stay far from
    // black.
    EXPECT_LT(pixelsOf(image).max(), 20.0f);
}

TEST(ColorCurves, TheEffectAppliesTheChosenSpaceAndKeepsTheOthers)
{
    const auto effect =
        OImageColorCurves::Cast(NReflection::MObjectFactory::Singleton()->createObject("OImageColorCurves"));
    ASSERT_TRUE(effect);
    const auto spaces = effect->getCurves();
    const auto rgb = MRGBCurves::Cast(spaces->getItem(0));
    ASSERT_TRUE(rgb);
    // rgb is the object the effect itself holds, so this edit takes effect without being stored
    // back.
    curveAt(rgb, 1)->setKnot(1, 127.5, 200.0);

    auto image = makeImage(2, 2, 3, [](int, int, int) { return 127.5f; });
    ASSERT_TRUE(effect->execute(operationTask(effect, image)));
    EXPECT_FLOAT_EQ(pixelsOf(image)(0, 0, 0, 1), 200.0f);

    // With HSV chosen, whose curves are unedited, the RGB edit stays but is not applied.
    spaces->setCurrentIndex(1);
    // The first picture was changed in place, so the second run needs a new one.
    auto second = makeImage(2, 2, 3, [](int, int, int) { return 127.5f; });
    ASSERT_TRUE(effect->execute(operationTask(effect, second)));
    EXPECT_NEAR(pixelsOf(second)(0, 0, 0, 1), 127.5f, 0.01f);
    EXPECT_FALSE(curveAt(rgb, 1)->equalsDefault());

    // No picture is no failure.
    EXPECT_TRUE(effect->execute(operationTask(effect, nullptr)));
}

TEST(ChannelBlur, TheBaseBlursNothing)
{
    const auto blur = std::make_shared<MChannelBlur>();
    auto image = ramp(3);
    const ToolkitImage before = pixelsOf(image);
    // False tells the caller that no blur was applied.
    EXPECT_FALSE(blur->applyBlur(pixelsOf(image), nullptr));
    EXPECT_TRUE(pixelsOf(image) == before);
}

TEST(WaveletDenoise, NeverWorksOnMoreLevelsThanTheDecompositionHas)
{
    const auto denoise = OImageWaveletDenoise::Cast(OImageWaveletDenoise::Class()->createObject());
    ASSERT_TRUE(denoise);
    const struct
    {
        int32_t count;
        int32_t index;
        // The expected level count is the smaller of count and index: 10 and 5 give 5, 2 and 5
        // give 2, 0 and 3 give 0.
        int32_t levels;
    } cases[] = {{5, 5, 5}, {10, 5, 5}, {2, 5, 2}, {0, 3, 0}, {5, 1, 1}};
    for (const auto& item : cases) {
        denoise->getWaveletCount()->setValue(item.count);
        denoise->getWaveletIndex()->setValue(item.index);
        EXPECT_EQ(denoise->levelsToDenoise(nullptr), item.levels) << item.count << " " << item.index;
    }
    // The index's range does not follow the count.
    denoise->getWaveletCount()->setValue(10);
    // The index may therefore stand above the count, as in the case 2 and 5, and levelsToDenoise
    // has to take the smaller one itself.
    EXPECT_EQ(denoise->getWaveletIndex()->getMaximumValue(), 5);
}

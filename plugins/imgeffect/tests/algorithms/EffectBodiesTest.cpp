// The centred blurs, distortions, colour keys, tone, edge, light and gradient effects run as the task engine
// runs them, on synthetic pictures of known content: 1 to 4 channels, a 1 x 1 and a 3000 x 10 picture, the
// ends of every range, interruptions, seeds on one worker and on several, and the results each promises.

#include "EffectSettings.h"
#include "EffectTestSupport.h"
#include "GoldenPictures.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/MCMYKBlur.h"
#include "ImageEffect/OColorTemperature.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/WarpPass.h"
#include "ImageLayerStandIns.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MPositionParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MFieldCollection.h"
#include "ValueRange.h"
#include "WholePictureSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace EffectTest;
using NProcess::MOperation;

namespace {

// One row of the table that the first three tests walk: every size and channel count,
// interruption, and the ends of each number's range. An effect added as a row comes under those
// three at once, while the later tests name their effects themselves and check what each one
// promises.
struct Body
{
    // The name under which createEffect and runWith make the effect. It also goes into the trace,
    // so a failure in a loop tells which row it came from.
    const char* type;
    // Whether the run polls before it changes anything, so that an abort then leaves the picture.
    bool pollsFirst;
};

// A row with false skips the check that an abort before the start leaves the picture untouched. It
// still goes through the later interruptions, so false doesn't excuse an error or a non-finite
// value.
const Body kBodies[] = {
    {"OImageRadialBlur", true},
    {"OImageAngularBlur", true},
    {"OImageZoomBlur", true},
    {"OImageNoiseBlur", true},
    {"OImageBlurMedian", true},
    {"OImageSmooth", false},
    {"OImageSharpen", true},
    {"OImageWater", true},
    {"OImageRipple", true},
    {"OImageTwirl", true},
    {"OImageDeform", true},
    {"OImageWave", false},
    {"OImagePixelize", true},
    {"OImageGrain", true},
    {"OImageThreshold", true},
    {"OImageSolarize", true},
    {"OColorTemperature", true},
    {"OImageColorMask", true},
    {"OImageChromaKey", true},
    {"OImageTint", true},
    {"OImageColorBalance", true},
    {"OImageEdges", false},
    {"OImageEdgeGlow", true},
    {"OImageCartoon", false},
    {"OImageVignette", true},
    {"OImageLinearColorGradient", true},
    {"OImageRadialColorGradient", true},
    {"OImageDropShadow", true},
    {"OImageLensDistorsion", true},
    {"OImageSoftGlow", true},
    {"OImageSoftlight", true},
};

// Sets a field held by an MIntegerParameter. Fields held by an MDoubleParameter go through setReal
// instead, so the caller has to know the kind of field, as the range test finds out with its two
// casts.
void setWhole(const MOperation::Shared& operation, const char* name, int64_t value)
{
    set<NProcess::MIntegerParameter>(operation, name, value);
}

// The item is passed as its text, such as "No Blending" or "Red", so renaming an item in an effect
// has to be followed here.
void setChoice(const MOperation::Shared& operation, const char* name, const std::string& item)
{
    set<NProcess::MStringChoiceParameter>(operation, name, item);
}

} // namespace

// Runs each effect at its default settings on sixteen pictures, four sizes by four channel counts.
// The result must keep width, height and channel count, whatever the effect does to the values.
TEST(EffectBodies, EveryBodyRunsOnEveryChannelCountAndSize)
{
    struct Size
    {
        int width;
        int height;
    };
    // The sizes cover different traps: 1 x 1 has no neighbours and a width - 1 of 0, 3000 x 10 and
    // 2 x 300 are extreme in either direction, and 23 x 17 has odd sides that blocks and tiles
    // don't divide evenly.
    for (const auto& body : kBodies)
        for (const Size size : {Size{1, 1}, Size{3000, 10}, Size{2, 300}, Size{23, 17}})
            for (int channels = 1; channels <= 4; ++channels) {
                // Gives traces such as "OImageRipple 3000x10x3", the only way to tell apart
                // failures from the same line of this loop.
                SCOPED_TRACE(std::string(body.type) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + "x" + std::to_string(channels));
                const auto before = scene(size.width, size.height, channels);
                const auto run = runWith(body.type, before);
                EXPECT_TRUE(run.result);
                EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
                // A wrong shape ends the whole test here, so the remaining effects and sizes don't
                // run; the EXPECT lines around it report and go on.
                ASSERT_TRUE(run.pixels.is_sameXYZC(before));
                EXPECT_FALSE(hasNonFinite(run.pixels));
            }
}

TEST(EffectBodies, InterruptionStopsTheRunWithoutAnError)
{
    const auto before = scene(40, 30, 4);
    for (const auto& body : kBodies) {
        SCOPED_TRACE(body.type);
        if (body.pollsFirst) {
            // With 0 the effect is told to abort at the outset. It has to report false and hand
            // back exactly the picture it got, hence the comparison with 0.0 and no tolerance.
            const auto stopped = runInterrupted(createEffect(body.type), before, 0);
            EXPECT_FALSE(stopped.result);
            EXPECT_EQ(largestDifference(stopped.pixels, before), 0.0) << "told to abort before it began";
        }
        // The result is left unchecked on purpose of the loop's shape: an effect that polls fewer
        // times than this may finish normally. What must hold wherever the stop falls is that it
        // isn't reported as an error and that no half-computed value is NaN or infinite.
        for (int after = 1; after < 10; ++after) {
            const auto run = runInterrupted(createEffect(body.type), before, after);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_FALSE(hasNonFinite(run.pixels));
        }
    }
}

// Takes the fields from the effect's reflection data, so a number field added to an effect is
// tested without a change here. One field at a time goes to its minimum or maximum and the setup
// touches no other, so combinations of extremes aren't covered.
TEST(EffectBodies, EveryNumberAtTheEndsOfItsRangeGivesFiniteValues)
{
    const auto before = scene(40, 30, 4);
    for (const auto& body : kBodies) {
        // The probe is only asked for its fields and their ranges; the runs go by type name.
        const auto probe = createEffect(body.type);
        for (const auto& field : probe->getType()->getFieldDefs()->getValues()) {
            const std::string name = field->getNameValue();
            const auto real = NProcess::MDoubleParameter::Cast(probe->getField(name));
            const auto whole = NProcess::MIntegerParameter::Cast(probe->getField(name));
            // At most one of the two casts gives a parameter. A colour, choice or switch gives
            // neither, so the list stays empty and the loop below does nothing for it. Seed is
            // left out by name.
            const std::vector<double> ends = [&]() -> std::vector<double> {
                if (real)
                    return {real->getMinimumValue(), real->getMaximumValue()};
                if (whole && name != "Seed")
                    return {double(whole->getMinimumValue()), double(whole->getMaximumValue())};
                return {};
            }();
            for (double value : ends) {
                SCOPED_TRACE(std::string(body.type) + " " + name + " = " + std::to_string(value));
                const auto run = runWith(body.type, before, [&](const MOperation::Shared& e) {
                    // The same test that chose the range chooses the setter. The whole numbers
                    // passed through double on the way, so they are turned back here.
                    if (real)
                        setReal(e, name.c_str(), value);
                    else
                        setWhole(e, name.c_str(), int64_t(value));
                });
                EXPECT_TRUE(run.result);
                EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
                EXPECT_FALSE(hasNonFinite(run.pixels));
            }
        }
    }
}

// Each row is a setting at which the effect has nothing to do, and the picture must come through
// within 0.01. An effect with several such settings has a row for each: OImageGrain is neutral at
// an Amount of 0 and also at a GrainSize of 0. The trace shows just the type, so such rows look
// alike in a failure.
TEST(EffectBodies, SettingsThatDoNothingLeaveThePicture)
{
    struct Case
    {
        const char* type;
        // Null means the default settings already do nothing; the empty function is handed to
        // runWith as it is.
        std::function<void(const MOperation::Shared&)> setUp;
    };
    // Several rows use 0.0005 and not 0, so they also hold for a setting that is almost, but not
    // exactly, neutral.
    const Case cases[] = {
        {"OImageRadialBlur", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0005); }},
        {"OImageAngularBlur", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0005); }},
        {"OImageZoomBlur", nullptr}, // one copy at opacity 0
        {"OImageZoomBlur",
         [](const MOperation::Shared& e) {
             setReal(e, "Magnification", 0.0);
             setReal(e, "Amount", 0.0);
         }},
        {"OImageNoiseBlur", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0); }},
        {"OImageBlurMedian", [](const MOperation::Shared& e) { setWhole(e, "FilterSize", 1); }},
        {"OImageSharpen", [](const MOperation::Shared& e) { setReal(e, "Sharpness", 0.0); }},
        {"OImageRipple", [](const MOperation::Shared& e) { setReal(e, "Amplitude", 0.0005); }},
        {"OImageTwirl", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0005); }},
        {"OImageDeform", [](const MOperation::Shared& e) { setReal(e, "Size", 1.0); }},
        {"OImageWave", [](const MOperation::Shared& e) { setReal(e, "Amplitude", 0.0005); }},
        {"OImageGrain", [](const MOperation::Shared& e) { setWhole(e, "Amount", 0); }},
        {"OImageGrain", [](const MOperation::Shared& e) { setWhole(e, "GrainSize", 0); }},
        {"OImageColorMask", [](const MOperation::Shared& e) { setReal(e, "Tolerance", 0.0); }},
        {"OImageColorMask", [](const MOperation::Shared& e) { setReal(e, "Amount", 1.0); }},
        {"OImageTint", [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0); }},
        {"OImageEdgeGlow", [](const MOperation::Shared& e) { setReal(e, "Blending", 0.0); }},
        {"OImageLensDistorsion", nullptr},
        {"OImageSoftGlow", [](const MOperation::Shared& e) { setReal(e, "Radius", 0.0); }},
    };
    const auto before = scene(48, 36, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto run = runWith(c.type, before, c.setUp);
        EXPECT_TRUE(run.result);
        EXPECT_LT(largestDifference(run.pixels, before), 0.01);
    }
}

// On a picture of one value there is no detail, edge or span, which is where a stretch or a
// normalisation would divide by zero. Each effect must return one value again and leave alpha
// exactly as it was.
TEST(EffectBodies, AFlatPictureKeepsItsValues)
{
    struct Case
    {
        const char* type;
        std::function<void(const MOperation::Shared&)> setUp;
        // The value the colour channels must have afterwards. A negative number means the exact
        // value isn't fixed and the result merely has to be brighter than 10, as for the tint,
        // whose colour depends on its map.
        float expected;
    };
    const Case cases[] = {
        // No grain fits a picture smaller than one grain: nothing is added, and nothing stretched.
        {"OImageGrain", [](const MOperation::Shared& e) { setWhole(e, "GrainSize", 20); }, 90.0f},
        {"OImageColorBalance",
         [](const MOperation::Shared& e) {
             set<NProcess::MBooleanParameter>(e, "PreserveBrightness", false);
         },
         90.0f},
        {"OImageColorBalance", nullptr, 90.0f},
        // The grey ramp colour of a flat picture is the one colour of the map, kept instead of blackened.
        {"OImageTint",
         [](const MOperation::Shared& e) {
             setChoice(e, "VarianceType", "No Blending");
             setReal(e, "Amount", 1.0);
         },
         -1.0f},
        {"OImageEdges", nullptr, 255.0f},
        {"OImageEdges",
         [](const MOperation::Shared& e) { set<NProcess::MBooleanParameter>(e, "Invert", false); }, 0.0f},
        {"OImageSoftGlow", nullptr, 90.0f},
        {"OImageRadialBlur", nullptr, 90.0f},
        {"OImageAngularBlur", nullptr, 90.0f},
        // No edge, no stroke; no light and dark, no pattern of light.
        {"OImageCartoon", nullptr, 90.0f},
        {"OImageCartoon", [](const MOperation::Shared& e) { setReal(e, "Threshold", 0.0); }, 90.0f},
        {"OImageSoftlight", nullptr, 90.0f},
        {"OImageSoftlight", [](const MOperation::Shared& e) { setReal(e, "Range", 0.0); }, 90.0f},
        // No detail to cut away: every level of the decomposition is empty.
        {"OImageWaveletDenoise", nullptr, 90.0f},
        {"OImageWaveletDenoise",
         [](const MOperation::Shared& e) {
             for (const char* name : {"Luminance", "BlueChroma", "RedChroma"})
                 setReal(e, name, 100.0);
         },
         90.0f},
    };
    const auto before = flat(12, 10, 4, 90.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto run = runWith(c.type, before, c.setUp);
        ASSERT_TRUE(run.result);
        const auto colour = run.pixels.get_channels(0, 2);
        // The minimum and maximum are taken over the three colour channels together, so the
        // channels must also agree with each other: 90, 90 and 95 would give 5 and fail, though
        // each channel is flat.
        EXPECT_LT(colour.max() - colour.min(), 0.01) << "a flat picture stays flat";
        // One pixel can stand for the picture, because the check above has already bounded the
        // spread.
        if (c.expected >= 0.0f)
            EXPECT_NEAR(colour(0, 0), c.expected, 0.05);
        else
            EXPECT_GT(colour(0, 0), 10.0f);
        EXPECT_EQ(largestDifference(run.pixels.get_channel(3), before.get_channel(3)), 0.0);
    }
}

// The random effects must depend on the seed alone, not on the worker that runs them, the place of
// a picture in the batch or an earlier run of the same effect object.
TEST(EffectBodies, SeededEffectsGiveOnePictureOnEveryRunAndWorkerCount)
{
    // Five pictures of equal content, so that any two results can be compared with each other.
    std::vector<ToolkitImage> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.push_back(scene(90, 60, 4));
    for (const char* type : {"OImageWater", "OImageDeform", "OImageGrain"}) {
        SCOPED_TRACE(type);
        const auto effect = createEffect(type);
        setWhole(effect, "Seed", 12345);
        // OImageDeform needs settings at which its work shows: a Size of 1 leaves the picture as
        // it is, as the test of neutral settings states.
        if (std::string(type) == "OImageDeform") {
            setReal(effect, "Amplitude", 5.0);
            setReal(effect, "Size", 0.0);
        }
        // Both runs use the same effect object, so a random state carried over from the first run
        // would show up in the second.
        const auto alone = runOnWorkers({effect}, pictures, 1);
        const auto together = runOnWorkers({effect}, pictures, 4);
        ASSERT_EQ(together.size(), pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Three claims for each picture: the worker count doesn't matter, the place in the
            // batch doesn't matter, and the effect did change something. Without the last, an
            // effect that does nothing would pass the first two.
            EXPECT_EQ(largestDifference(alone[i], together[i]), 0.0) << i;
            EXPECT_EQ(largestDifference(alone[0], together[i]), 0.0) << i;
            EXPECT_GT(largestDifference(alone[i], pictures[i]), 1.0) << i;
        }
        // This run starts from the type name, so the OImageDeform settings have to be repeated;
        // otherwise the difference could come from them and not from the seed.
        const auto other = runWith(type, pictures[0], [&](const MOperation::Shared& e) {
            setWhole(e, "Seed", 54321);
            if (std::string(type) == "OImageDeform") {
                setReal(e, "Amplitude", 5.0);
                setReal(e, "Size", 0.0);
            }
        });
        EXPECT_GT(largestDifference(other.pixels, alone[0]), 1.0) << "another seed, another picture";
    }
}

TEST(EffectBodies, DisplacementsGoWhereTheyPromise)
{
    // Rows of known value: a ripple without frequency takes every pixel from A pixels further down.
    const auto rows = picture(100, 40, 3, [](int, int y, int) { return float(y * 4); });
    // Rows differ by 4, so a shift that is one row off misses by 4 where 0.01 is allowed. Row 10
    // held 40 and must now hold the 48 of row 12.
    const auto ripple = runWith("OImageRipple", rows, [](const MOperation::Shared& e) {
        setReal(e, "Frequency", 0.0);
        setReal(e, "Amplitude", 2.0);
    });
    ASSERT_TRUE(ripple.result);
    EXPECT_NEAR(ripple.pixels(50, 10, 0, 0), rows(50, 12, 0, 0), 0.01);
    // Spread never moves a pixel farther than its reach: far from the only edge nothing changes.
    const auto halves = picture(200, 20, 3, [](int x, int, int) { return x < 100 ? 0.0f : 200.0f; });
    const auto spread = runWith("OImageNoiseBlur", halves, [](const MOperation::Shared& e) {
        setReal(e, "Amount", 2.0); // 4 pixels
    });
    // The edge lies between x 99 and 100. With a reach of 4 pixels, x 94 sees at most x 98, still
    // 0, and x 106 sees at least x 102, still 200. Columns nearer to the edge may change and are
    // therefore not listed.
    for (int x : {0, 50, 94, 106, 150, 199})
        EXPECT_EQ(spread.pixels(x, 10, 0, 0), halves(x, 10, 0, 0)) << x;
    // Pixelize on 100 x 50 at 10 % with square blocks: blocks of 5 x 5.
    const auto varied = scene(100, 50, 3);
    const auto blocks =
        runWith("OImagePixelize", varied, [](const MOperation::Shared& e) { setReal(e, "PixelSize", 10.0); });
    // The block from (50, 30) to (54, 34) must have one value. The two checks below look just past
    // its right and its lower end, since larger blocks would pass this loop too.
    for (int y = 30; y < 35; ++y)
        for (int x = 50; x < 55; ++x)
            EXPECT_EQ(blocks.pixels(x, y, 0, 1), blocks.pixels(50, 30, 0, 1));
    EXPECT_NE(blocks.pixels(55, 30, 0, 1), blocks.pixels(50, 30, 0, 1));
    EXPECT_NE(blocks.pixels(50, 35, 0, 1), blocks.pixels(50, 30, 0, 1));
    // A lens zoom of -1 halves the picture about its centre: the border turns transparent black.
    const auto lens = runWith("OImageLensDistorsion", flat(40, 40, 4, 200.0f),
                              [](const MOperation::Shared& e) { setReal(e, "Zoom", -1.0); });
    EXPECT_EQ(lens.pixels(0, 0, 0, 3), 0.0f);
    EXPECT_NEAR(lens.pixels(20, 20, 0, 0), 200.0f, 0.01);
}

// Compares the cartoon with itself at a Thickness of 0 and not with the input, because the effect
// also changes the colours; what is left between the two runs is the strokes.
TEST(EffectBodies, TheCartoonDrawsStrokesOnlyWhereThePictureHasEdges)
{
    const auto withoutStrokes = [](const MOperation::Shared& e) { setReal(e, "Thickness", 0.0); };
    // Smooth gradients, across and down, of grey and of colour: nothing there is an edge.
    const auto greyRamp =
        picture(96, 64, 4, [](int x, int, int c) { return c == 3 ? 255.0f : 20.0f + x * 2.2f; });
    // The factors keep each channel inside 0 to 255: the first ends at 220, the second falls to
    // 42.5 and the third ends at 186.4. A ramp that ran into a limit would have a kink, which
    // could count as an edge.
    const auto colourRamp = picture(96, 64, 3, [](int x, int y, int c) {
        return c == 0 ? 30.0f + x * 2.0f : c == 1 ? 200.0f - y * 2.5f : 60.0f + (x + y) * 0.8f;
    });
    for (const ToolkitImage* ramp : {&greyRamp, &colourRamp}) {
        const auto cartoon = runWith("OImageCartoon", *ramp);
        ASSERT_TRUE(cartoon.result);
        EXPECT_LT(largestDifference(cartoon.pixels, runWith("OImageCartoon", *ramp, withoutStrokes).pixels),
                  1e-3)
            << "no dark bands in an edge-free picture";
    }
    // Sharp borders between three greys are outlined on both of their sides. The darkest band is stretched
    // to black, so the outline shows on the others.
    const auto bands = picture(96, 64, 3, [](int x, int, int) {
        return x < 32 ? 40.0f : x < 64 ? 120.0f : 220.0f;
    });
    const auto outlined = runWith("OImageCartoon", bands).pixels;
    const auto plain = runWith("OImageCartoon", bands, withoutStrokes).pixels;
    // x 32 and 63 are the first and last column of the middle band and x 64 is the first of the
    // bright one. x 31 belongs to the darkest band, which is already black, so a stroke there
    // couldn't be seen.
    for (const int x : {32, 63, 64}) {
        // The unstroked picture has to be bright here, or "less than half of it" would say little
        // about a stroke.
        EXPECT_GT(plain(x, 32, 0, 0), 100.0f) << x;
        EXPECT_LT(outlined(x, 32, 0, 0), 0.5f * plain(x, 32, 0, 0)) << x;
    }
    // The middle of the second band and a column 21 pixels into the third. The strokes must not
    // reach there, so the two runs agree.
    for (const int x : {47, 85})
        EXPECT_NEAR(outlined(x, 32, 0, 0), plain(x, 32, 0, 0), 1e-3) << x << " is far from the borders";
}

TEST(EffectBodies, SoftLightWithoutAPatternKeepsThePicture)
{
    // A Range of 1 leaves the sine no span: the pattern has one value, and the picture only its stretch.
    const auto frame = scene(40, 30, 4);
    const auto run =
        runWith("OImageSoftlight", frame, [](const MOperation::Shared& e) { setReal(e, "Range", 1.0); });
    ASSERT_TRUE(run.result);
    auto stretched = frame;
    // The shared channels are a view into stretched, so normalize writes through to it. The three
    // colours are stretched by one common minimum and maximum, which keeps their relation, and
    // alpha isn't part of the view.
    auto colours = stretched.get_shared_channels(0, 2);
    colours.normalize(0.0f, 255.0f);
    EXPECT_LT(largestDifference(run.pixels, stretched), 1e-3);
    // With a pattern the light changes the picture.
    EXPECT_GT(largestDifference(runWith("OImageSoftlight", frame).pixels, stretched), 10.0);
}

// The interruption test accepts a run that finishes; this one demands that the median really stops
// partway. It also demands the input picture back, so a half-filtered result must never be written
// into it.
TEST(EffectBodies, TheMedianStopsDuringItsWork)
{
    const auto frame = scene(120, 80, 4);
    const auto median = createEffect("OImageBlurMedian");
    // A large window gives the median enough work to be still busy when the stop comes. If it
    // looked for a stop less often, it could finish first and the test would fail.
    setWhole(median, "FilterSize", 50);
    const auto stopped = runInterrupted(median, frame, 2);
    EXPECT_FALSE(stopped.result) << "told to stop after it began, it stops";
    EXPECT_TRUE(stopped.errors.empty());
    EXPECT_EQ(largestDifference(stopped.pixels, frame), 0.0);
}

TEST(EffectBodies, ATwirlOfWholeTurnsIsTheRoundTripThroughThePolarForm)
{
    // Ten rows of angle: an Amount of 10 turns every column of radius by whole turns.
    const auto frame =
        picture(40, 10, 4, [](int x, int y, int c) { return float((x * 9 + y * 23 + c * 41) % 256); });
    // The expected picture is the round trip and not the frame itself, since resampling into polar
    // form and back already changes the pixels a little.
    auto roundTrip = frame;
    EffectTest::resampleToPolar(roundTrip, 0.5f, 0.5f, 1);
    EffectTest::resampleFromPolar(roundTrip, 0.5f, 0.5f, 1);
    // Column x turns by x * Amount rows out of 10. At 10 each shift is a multiple of 10 and wraps
    // to nothing. At 5, column 1 shifts by 5 rows, half a turn, and column 2 by 10, a whole one,
    // so the odd columns move.
    for (const double amount : {10.0, 5.0}) {
        const auto twirl =
            runWith("OImageTwirl", frame, [&](const MOperation::Shared& e) { setReal(e, "Amount", amount); });
        ASSERT_TRUE(twirl.result);
        if (amount == 10.0)
            EXPECT_LT(largestDifference(twirl.pixels, roundTrip), 1e-3);
        else
            EXPECT_GT(largestDifference(twirl.pixels, roundTrip), 10.0) << "half turns do turn the picture";
    }
}

// The twirl as three resamplings of the whole picture, each into a picture of its own: the toolkit's warp
// into polar form, each column of that turned along the angle by its index times the amount (the periodic
// resampling of the warps), the toolkit's warp back.
ToolkitImage twirlInThreePasses(const ToolkitImage& source, float cx, float cy, float amount)
{
    const int width = source.width();
    const int height = source.height();
    ToolkitImage polar = source;
    EffectTest::resampleToPolar(polar, cx, cy, 1);
    // This takes just the dimensions of polar, not its pixels. The loop below must therefore write
    // every row before turned is read.
    ToolkitImage turned(polar, "xyzc");
    const auto from = NImage::FramePlanes::viewOf(polar, 0, polar.spectrum());
    const auto to = NImage::FramePlanes::viewOf(turned, 0, turned.spectrum());
    // Source positions for one row at a time, filled again for each y.
    std::vector<float> xs(static_cast<std::size_t>(width));
    std::vector<float> ys(xs.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            xs[std::size_t(x)] = static_cast<float>(EffectTest::wrappedPosition(x, 0.0f, width));
            // The shift grows with the column and wraps at the height. For example, with an amount
            // of 2 and 203 rows, column 110 shifts by 220 rows, which is one full turn and 17
            // rows.
            ys[std::size_t(x)] =
                static_cast<float>(EffectTest::wrappedPosition(y, float(x) * amount, height));
        }
        // The rows are angles, so the last row and row 0 are neighbours. The wrapped edge lets a
        // position between them draw on both; a clamped one would leave a seam along that angle.
        NImage::sampleRow(from, to, y, xs.data(), ys.data(), NImage::WarpEdge::Wrapped);
    }
    EffectTest::resampleFromPolar(turned, cx, cy, 1);
    return turned;
}

// Holds the effect to the plain three-pass reference above, for several shapes, centres and worker
// counts. A change to the effect's tiling or its combined mapping has to stay within the tolerance
// against that reference.
TEST(EffectBodies, ATwirlIsItsThreeResamplingsInOnePass)
{
    struct Case
    {
        int width;
        int height;
        int channels;
        double amount;
        // The centre is in percent, as the effect's fields take it. The reference takes fractions,
        // so 12.3 becomes 0.123 there.
        double centreX;
        double centreY;
    };
    // Landscape and portrait, sides that are no multiple of the tiles the work is cut into, the centre
    // inside, on a corner and on an edge, one pixel thin.
    const Case cases[] = {
        {301, 203, 3, 2.0, 50.0, 50.0}, {203, 301, 4, 0.37, 12.3, 88.0}, {130, 70, 1, 9.99, 0.0, 0.0},
        {257, 1, 1, 2.0, 50.0, 50.0},   {1, 190, 2, 3.5, 50.0, 50.0},    {64, 64, 4, 1.25, 100.0, 37.5},
        {700, 460, 3, 5.0, 61.0, 43.0},
    };
    for (const Case& c : cases) {
        const auto before = scene(c.width, c.height, c.channels);
        // Computed once per case, outside the loop over the threads, so each worker count is
        // measured against the same picture.
        const ToolkitImage expected =
            twirlInThreePasses(before, float(c.centreX / 100.0), float(c.centreY / 100.0), float(c.amount));
        for (const int threads : {1, 2, 8}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                         std::to_string(c.channels) + " amount " + std::to_string(c.amount) + " at " +
                         std::to_string(threads) + " threads");
            // The override has to be a named object: it lives to the end of the loop body and so
            // spans the run below. A temporary would be gone before the effect started.
            const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
            const auto twirl = runWith("OImageTwirl", before, [&](const MOperation::Shared& e) {
                setReal(e, "Amount", c.amount);
                setReal(e, "CenterX", c.centreX);
                setReal(e, "CenterY", c.centreY);
            });
            ASSERT_TRUE(twirl.result);
            // This allows 0.0255 of a grey level, room for rounding when the positions are
            // combined in one pass, but not for a pixel taken from the wrong place.
            EXPECT_LE(largestDifference(twirl.pixels, expected), 1e-4 * 255.0);
        }
    }
}

TEST(EffectBodies, MedianKeepsTheRangeOfThePicture)
{
    // A spike the median removes: the rest is stretched back to the span the picture had.
    const auto spike =
        picture(30, 30, 4, [](int x, int y, int) { return (x == 15 && y == 15) ? 250.0f : float(x * 5); });
    // Without the spike the values run from 0 to 145, and the effect has to stretch that span back
    // to the 0 to 250 it found.
    const auto median = runWith("OImageBlurMedian", spike);
    ASSERT_TRUE(median.result);
    EXPECT_NEAR(median.pixels.min(), 0.0f, 0.01);
    EXPECT_NEAR(median.pixels.max(), 250.0f, 0.01);
    // Around column 15 the median is about 75, which the stretch by 250 / 145 lifts to roughly
    // 130. A spike that survived would still be near 250.
    EXPECT_LT(median.pixels(15, 15, 0, 0), 200.0f);
}

TEST(EffectBodies, ToneEffectsAtTheirEdges)
{
    // One column for each level from 0 to 255, so x is also the input value and both ends are
    // present.
    const auto ramp = picture(256, 4, 4, [](int x, int, int c) { return c == 3 ? 255.0f : float(x); });
    // Solarize: the brightest pixels take the palette's last entry, not black past its end.
    const auto solar =
        runWith("OImageSolarize", ramp, [](const MOperation::Shared& e) { setReal(e, "Threshold", 1.0); });
    EXPECT_EQ(solar.pixels(255, 0, 0, 0), 255.0f);
    EXPECT_EQ(solar.pixels(0, 0, 0, 0), 255.0f) << "the darkest take the first entry, red";
    EXPECT_EQ(solar.pixels(0, 0, 0, 1), 0.0f);
    // Threshold 0 turns everything white, black when inverted.
    for (bool invert : {false, true}) {
        const auto run = runWith("OImageThreshold", ramp, [&](const MOperation::Shared& e) {
            // Column 0 holds exactly 0 and must turn white as well, so a value equal to the
            // threshold counts as above it.
            setReal(e, "Threshold", 0.0);
            setChoice(e, "Channel", "Red");
            set<NProcess::MBooleanParameter>(e, "Invert", invert);
        });
        EXPECT_EQ(run.pixels.get_channels(0, 2).min(), invert ? 0.0f : 255.0f);
        EXPECT_EQ(run.pixels.get_channels(0, 2).max(), invert ? 0.0f : 255.0f);
    }
    // A temperature between rows takes the nearer row instead of failing.
    const auto at6550 = runWith("OColorTemperature", scene(20, 20, 4),
                                [](const MOperation::Shared& e) { setWhole(e, "Temperature", 6550); });
    // 6550 lies exactly halfway between 6500 and 6600, so this also fixes that a tie goes to the
    // higher row. Both runs then use the same colour and agree to the last bit.
    const auto at6600 = runWith("OColorTemperature", scene(20, 20, 4),
                                [](const MOperation::Shared& e) { setWhole(e, "Temperature", 6600); });
    EXPECT_TRUE(at6550.result);
    EXPECT_EQ(largestDifference(at6550.pixels, at6600.pixels), 0.0);
    const auto warm = runWith("OColorTemperature", scene(20, 20, 4),
                              [](const MOperation::Shared& e) { setWhole(e, "Temperature", 1500); });
    EXPECT_GT(largestDifference(warm.pixels, scene(20, 20, 4)), 10.0);
}

// Checks the table by its shape, not by a copy of its values: with rising temperature red never
// grows and blue never shrinks, the strongest channel is always 255, and red is a whole number. A
// few single entries are pinned at the end.
TEST(EffectBodies, TheTemperatureTableHoldsEveryHundredKelvin)
{
    NCore::RGBColor previous;
    ASSERT_TRUE(NImage::OColorTemperature::getTemperatureColor(1000, previous));
    for (int kelvin = 1100; kelvin <= 40000; kelvin += 100) {
        NCore::RGBColor colour;
        ASSERT_TRUE(NImage::OColorTemperature::getTemperatureColor(kelvin, colour)) << kelvin;
        EXPECT_LE(colour.red, previous.red) << kelvin;
        EXPECT_GE(colour.blue, previous.blue) << kelvin;
        EXPECT_EQ(std::max({colour.red, colour.green, colour.blue}), 255.0) << kelvin;
        EXPECT_EQ(colour.red, std::round(colour.red));
        previous = colour;
    }
    // Filled with marker values, so that the check of red after the two failed lookups shows they
    // left the output alone.
    NCore::RGBColor colour{1, 2, 3, 4};
    // The lookup itself is strict and fails between rows and past the end. Taking the nearer row
    // is the job of the effect, as the tone test checks at 6550.
    EXPECT_FALSE(NImage::OColorTemperature::getTemperatureColor(1050, colour));
    EXPECT_FALSE(NImage::OColorTemperature::getTemperatureColor(40100, colour));
    EXPECT_EQ(colour.red, 1.0);
    // Red isn't checked here because the loop settles it: the largest channel is 255, and green
    // and blue are both below that.
    ASSERT_TRUE(NImage::OColorTemperature::getTemperatureColor(6500, colour));
    EXPECT_EQ(colour.green, 249.0);
    EXPECT_EQ(colour.blue, 253.0);
    ASSERT_TRUE(NImage::OColorTemperature::getTemperatureColor(2000, colour));
    EXPECT_EQ(colour.blue, 18.0);
}

TEST(EffectBodies, KeysCutAwayTheirColour)
{
    const NCore::RGBColor green{51, 161, 71, 255};
    // The left ten columns have the key colour and the right ten a red of 200, 60, 60, all opaque.
    // One picture thus shows both what a key must cut and what it must keep.
    const auto screen = picture(20, 10, 4, [&](int x, int, int c) {
        if (c == 3)
            return 255.0f;
        if (x < 10)
            return float(c == 0 ? green.red : c == 1 ? green.green : green.blue);
        return float(c == 0 ? 200 : 60);
    });
    // No colour is set here, so the default key has to catch this green, while the colour mask
    // below is given it.
    const auto keyed = runWith("OImageChromaKey", screen);
    ASSERT_TRUE(keyed.result);
    EXPECT_EQ(keyed.pixels(2, 5, 0, 3), 0.0f);
    EXPECT_EQ(keyed.pixels(17, 5, 0, 3), 255.0f);
    const auto masked = runWith("OImageColorMask", screen, [&](const MOperation::Shared& e) {
        set<NProcess::MColorParameter>(e, "SelectColor", green);
        setChoice(e, "Method", "RGB");
        // Without smoothing the mask has no soft transition, so alpha can be compared with exactly
        // 0 and 255.
        setReal(e, "Smoothness", 0.0);
    });
    EXPECT_EQ(masked.pixels(2, 5, 0, 3), 0.0f);
    EXPECT_EQ(masked.pixels(17, 5, 0, 3), 255.0f);
    // The mask works through alpha alone; the colours under the cut-away pixels stay as they were.
    EXPECT_EQ(largestDifference(masked.pixels.get_channels(0, 2), screen.get_channels(0, 2)), 0.0);
}

TEST(EffectBodies, LayersOverThePicture)
{
    // The linear gradient replaces the picture by a ramp from left to right, also on a very wide picture.
    const auto wide = runWith("OImageLinearColorGradient", scene(3000, 10, 4));
    ASSERT_TRUE(wide.result);
    EXPECT_NEAR(wide.pixels(0, 5, 0, 0), 0.0f, 1.0f);
    EXPECT_NEAR(wide.pixels(2999, 5, 0, 0), 255.0f, 1.0f);
    EXPECT_NEAR(wide.pixels(1500, 5, 0, 0), 127.5f, 3.0f);
    // The radial gradient reads its centre without writing the parameter the editor shows.
    const auto radial = createEffect("OImageRadialColorGradient");
    const auto position = NProcess::MPositionParameter::Cast(radial->getField("Position"));
    ASSERT_TRUE(position);
    const auto boundsBefore = position->getBoundariesValue();
    // Runs this very object and not a new one made by type name, because its Position parameter is
    // compared before and after.
    const auto centred = runEffect(radial, scene(64, 32, 4));
    ASSERT_TRUE(centred.result);
    EXPECT_EQ(position->getBoundariesValue(), boundsBefore);
    EXPECT_GT(centred.pixels(32, 16, 0, 0), 250.0f);
    EXPECT_LT(centred.pixels(0, 0, 0, 0), 5.0f);
    // The vignette darkens the corners and keeps the centre.
    const auto lit = flat(60, 40, 4, 200.0f);
    const auto vignette = runWith("OImageVignette", lit);
    EXPECT_NEAR(vignette.pixels(30, 20, 0, 0), 200.0f, 3.0f);
    EXPECT_LT(vignette.pixels(0, 0, 0, 0), 120.0f);
    // An opaque picture hides its own shadow.
    const auto opaque = picture(60, 40, 4, [](int x, int, int c) { return c == 3 ? 255.0f : float(x * 4); });
    const auto shadow = runWith("OImageDropShadow", opaque);
    EXPECT_LT(largestDifference(shadow.pixels, opaque), 0.01);
}

TEST(EffectBodies, PolarFormAndStopGradients)
{
    const auto smooth = picture(64, 64, 3, [](int x, int y, int c) { return float(x * 2 + y + c * 10); });
    auto polar = smooth;
    EffectTest::resampleToPolar(polar, 0.5f, 0.5f, 1);
    // Guards the round trip below: if both conversions did nothing, the picture would come back
    // perfectly.
    EXPECT_GT(largestDifference(polar, smooth), 10.0);
    EffectTest::resampleFromPolar(polar, 0.5f, 0.5f, 1);
    // The picture rises by 2 per column and 1 per row, so a tolerance of 2 amounts to about one
    // pixel of displacement.
    EXPECT_NEAR(polar(32, 40, 0, 0), smooth(32, 40, 0, 0), 2.0f);
    EXPECT_NEAR(polar(20, 30, 0, 2), smooth(20, 30, 0, 2), 2.0f);

    // The centre is the fraction times the last index: 0.5 of 3 pixels is pixel 1, with a distance
    // of 1 on both sides. With a single pixel the last index is 0, and the distance must be 0 and
    // not NaN.
    const auto line = NImage::makePointDistanceMap(3, 1, 0.5f, 0.5f);
    EXPECT_EQ(line(0, 0), 1.0f);
    EXPECT_EQ(line(1, 0), 0.0f);
    EXPECT_EQ(line(2, 0), 1.0f);
    EXPECT_EQ(NImage::makePointDistanceMap(1, 1, 0.5f, 0.5f)(0, 0), 0.0f);
    EXPECT_EQ(NImage::makePointDistanceMap(4, 1, 1.0f, 1.0f)(3, 0), 0.0f)
        << "a fraction of 1 is the last pixel";

    NImage::ColorStopMap one;
    one[0] = NCore::RGBColor{10, 20, 30, 40};
    ToolkitImage out;
    // A single stop has no second colour to run to, so it fills the whole picture. The minimum
    // over the four channels is its red of 10. The image starts empty and gets its size from the
    // call.
    EffectTest::renderLinearGradient(one, out, 5000, 3, 0, 4);
    ASSERT_EQ(out.width(), 5000);
    EXPECT_EQ(out.min(), 10.0f);
    EXPECT_EQ(out.get_channel(3).max(), 40.0f);
    NImage::ColorStopMap two;
    two[0] = NCore::RGBColor{0, 0, 0, 255};
    two[1000] = NCore::RGBColor{255, 255, 255, 255};
    // At an angle of 90 the ramp runs from top to bottom, so the stops at 0 and 1000 land on the
    // first and the last row. The image still has the size of the call before and must be given a
    // new one.
    EffectTest::renderLinearGradient(two, out, 20, 300, 90, 1);
    EXPECT_NEAR(out(10, 0), 0.0f, 0.01);
    EXPECT_NEAR(out(10, 299), 255.0f, 0.01);
    EffectTest::renderRadialGradient(two, out, 10, 3000, 0.5f, 0.5f, true, 3);
    ASSERT_EQ(out.height(), 3000);
    EXPECT_FALSE(hasNonFinite(out));

    ToolkitImage mask(21, 11, 1, 1);
    NImage::makeGaussianMask(mask, 3.0f, 2.0f, 30.0f, 0.0f, 0.0f, false);
    EXPECT_NEAR(mask.max(), 1.0f, 0.05);
    EXPECT_GT(mask(10, 5), mask(0, 0));
    // Spreads of 0 would mean a division by zero in the exponent of a Gaussian. EXPECT_NEAR also
    // fails on NaN, so the next line covers that case.
    NImage::makeGaussianMask(mask, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_NEAR(mask(0, 0), 1.0f, 0.001);
}

TEST(EffectBodies, TheCMYKBlurWithoutAmountsKeepsThePicture)
{
    const auto blur = create<NImage::MCMYKBlur>("MCMYKBlur");
    ASSERT_TRUE(blur);
    auto pixels = scene(30, 20, 4);
    // A copy taken first, since applyBlur changes the pixels in place. It stays the reference for
    // both calls, although the second one starts from the output of the first.
    const auto before = pixels;
    const auto task = taskFor(blur, imageOf(pixels));
    EXPECT_TRUE(blur->applyBlur(pixels, task));
    EXPECT_LT(largestDifference(pixels, before), 0.01);
    blur->getBlack()->setValue(4.0f);
    EXPECT_TRUE(blur->applyBlur(pixels, task));
    EXPECT_GT(largestDifference(pixels, before), 1.0);
    // Exact equality: blurring the black part must not touch alpha at all.
    EXPECT_EQ(largestDifference(pixels.get_channel(3), before.get_channel(3)), 0.0);
}

TEST(EffectBodies, TheDropShadowFollowsItsOffsetAndStandsAloneInTheOverlayPass)
{
    // A small opaque square in a transparent picture of 400 pixels: ShadowX 10 moves the shadow 40 pixels.
    const auto square = picture(400, 60, 4, [](int x, int y, int c) {
        // The square covers 20 to 39 in both directions. ShadowX 10 is 10 % of the 400 pixels, so
        // its shadow covers x 60 to 79: x 70 lies inside it and x 90 beyond it.
        const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
        // The transparent pixels have a colour of 200 too, so the 0 expected at x 70 must come
        // from the shadow and can't be left over from the picture.
        return c == 3 ? (inside ? 255.0f : 0.0f) : 200.0f;
    });
    const auto setUp = [](const MOperation::Shared& e) {
        setReal(e, "ShadowX", 10.0);
        // No growth and no feathering keep the shadow's edge hard, so alpha is 127.5 inside, half
        // of 255 at an opacity of 50, and exactly 0 outside.
        setReal(e, "ShadowSize", 0.0);
        setReal(e, "ShadowFeather", 0.0);
        setReal(e, "ShadowOpacity", 50.0);
    };
    const auto cast = runWith("OImageDropShadow", square, setUp);
    ASSERT_TRUE(cast.result);
    EXPECT_EQ(cast.pixels(30, 30, 0, 3), 255.0f) << "the picture lies over its shadow";
    EXPECT_NEAR(cast.pixels(70, 30, 0, 3), 127.5f, 0.01);
    EXPECT_EQ(cast.pixels(70, 30, 0, 0), 0.0f);
    EXPECT_EQ(cast.pixels(90, 30, 0, 3), 0.0f);

    // The overlay pass reaches a filter inside an object layer.
    const auto shadow = createEffect("OImageDropShadow");
    setUp(shadow);
    const MOperation::Shared layer = ImageLayerTest::OImageFileObject::Create();
    // Gives the layer a sequence if it has none, since the filter has to be added to one to sit
    // inside the layer.
    if (!layer->getSubOperations())
        layer->setSubOperations(NProcess::MOperationSequence::Create());
    ASSERT_TRUE(layer->getSubOperations()->addOperation(shadow));
    const auto image = imageOf(square);
    const auto task = taskFor(shadow, image);
    // The pass has to be set on the task's context before initialize, so the steps are done by
    // hand here where the other tests leave them to runWith.
    NProcess::MOperation::getOperationContext(task)->setPassValue(1);
    ASSERT_TRUE(shadow->initialize(task));
    ASSERT_TRUE(shadow->execute(task));
    const auto& alone = pixelsOf(MImage::Cast(task->getOutputObject()));
    // The same pixel was 255 in the first run, where the picture lay over its shadow. Here it is
    // empty, while the shadow at x 70 keeps the same strength.
    EXPECT_EQ(alone(30, 30, 0, 3), 0.0f) << "the overlay pass keeps the shadow alone";
    EXPECT_NEAR(alone(70, 30, 0, 3), 127.5f, 0.01);
}

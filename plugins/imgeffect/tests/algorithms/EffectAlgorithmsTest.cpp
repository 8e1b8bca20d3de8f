// Every effect of this half of the catalogue run as the task engine runs it, on synthetic pictures of known
// content: invariants per effect, 1 to 4 channels, a 1 x 1 and a 3000 x 10 picture, interruptions, the
// degenerate values the declared ranges allow, and the same pictures from one worker and from several.

#include "EffectSettings.h"
#include "EffectTestSupport.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/MChannelBlur.h"
#include "ImageLayerStandIns.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>

using namespace EffectTest;
using NProcess::MOperation;

namespace {

// The effects whose algorithms this half builds, each with what it changes: colour effects leave a fourth
// channel alone, whole-buffer effects change every channel.
struct Effect
{
    // The name handed to createEffect and runWith, which is also the text the traces show when a
    // run fails.
    const char* type;
    // Decides whether the sweep over sizes compares the last channel of pictures with 2 or 4
    // channels. An effect marked false here has only its shape, result, errors and finite values
    // checked there.
    bool colour;
    // True where an abort given before the run has to end it with a false result and not one
    // sample changed. Where it is false, the interruption test leaves out that claim and checks
    // only the later polls.
    bool interruptibleAtStart;
};

// Four tests walk this table, so a new row is at once run at every size and channel count,
// interrupted, driven to the ends of its number ranges and added to the long sequence. That
// sequence is built in the order of the rows, so moving a row changes what the effects after it
// are given.
const Effect kEffects[] = {
    {"OImageBlur", false, true},           {"OImageLinearBlur", false, true},
    {"OImageEqualize", true, true},        {"OImageInvert", true, true},
    {"OImageAutoLevels", true, false},     {"OImageAutoColor", true, false},
    {"OImageBrightness", true, true},      {"OImageUnsharpMask", false, true},
    {"OImageColorBoost", true, false},     {"OImageErode", false, true},
    {"OImageDilate", false, true},         {"OImageExposure", true, true},
    {"OImageVibrance", true, true},        {"OImageHSL", true, false},
    {"OImageWaveletDenoise", true, false}, {"OImageRedEye", true, true},
    {"OImageSketch", true, true},          {"OImageDOG", true, true},
    {"OImageWhiteBalance", true, true},    {"OImageGlow", true, true},
    {"OImageDarkGlow", true, false},
};

// get_channel returns a copy, so the result outlives the picture it came from and can be compared
// on its own. The get_shared_channel calls further down are views into the picture's own buffer
// instead.
ToolkitImage channelOf(const ToolkitImage& image, int channel)
{
    return image.get_channel(channel);
}

} // namespace

// With 21 effects, 3 sizes and 4 channel counts this makes 252 runs, with the settings a new
// effect starts with. The single pixel leaves no neighbours to work with, and the 3000 x 10 frame
// makes sizes taken from the width large beside the height.
TEST(EffectAlgorithms, EveryEffectRunsOnEveryChannelCountAndSize)
{
    struct Size
    {
        int width;
        int height;
    };
    for (const auto& effect : kEffects)
        for (const Size size : {Size{1, 1}, Size{3000, 10}, Size{23, 17}})
            for (int channels = 1; channels <= 4; ++channels) {
                // The loops share one test body, so the trace is what tells which effect, size and
                // channel count a failure belongs to.
                SCOPED_TRACE(std::string(effect.type) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + "x" + std::to_string(channels));
                const auto before = scene(size.width, size.height, channels);
                const auto run = runWith(effect.type, before);
                EXPECT_TRUE(run.result);
                EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
                // An ASSERT, because the channel comparison below needs two pictures of one shape.
                // A failure here leaves the whole test, not only this combination.
                ASSERT_TRUE(run.pixels.is_sameXYZC(before));
                EXPECT_FALSE(hasNonFinite(run.pixels));
                // Colour effects leave the alpha of grey-with-alpha and of colour pictures alone.
                if (effect.colour && (channels == 2 || channels == 4)) {
                    // The last channel is number 1 for grey with alpha and number 3 for colour.
                    // The difference has to be exactly 0, so even a round trip that only rounds
                    // the alpha would fail.
                    EXPECT_EQ(largestDifference(channelOf(run.pixels, channels - 1),
                                                channelOf(before, channels - 1)),
                              0.0);
                }
            }
}

TEST(EffectAlgorithms, InterruptionStopsTheRunWithoutAnError)
{
    const auto before = scene(40, 30, 4);
    for (const auto& effect : kEffects) {
        SCOPED_TRACE(effect.type);
        if (effect.interruptibleAtStart) {
            // The last argument says after how many polls the abort is given, and 0 means before
            // the work starts. Every run gets an effect of its own, so nothing an interrupted run
            // leaves behind reaches the next.
            const auto stopped = runInterrupted(createEffect(effect.type), before, 0);
            EXPECT_FALSE(stopped.result);
            // The exact comparison proves that the abort is noticed before the first sample is
            // written, not merely before the run returns.
            EXPECT_EQ(largestDifference(stopped.pixels, before), 0.0) << "told to abort before it began";
        }
        // Halfway: at every later poll the run ends, true or false, with nothing thrown or reported.
        for (int after = 1; after < 8; ++after) {
            // The result is left unchecked because an effect that polls fewer times than this
            // finishes normally. The picture may be half done, but it must not hold values left
            // infinite or undefined in the middle of a step.
            const auto run = runInterrupted(createEffect(effect.type), before, after);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_FALSE(hasNonFinite(run.pixels));
        }
    }
}

TEST(EffectAlgorithms, EveryNumberAtTheEndsOfItsRangeGivesFiniteValues)
{
    const auto before = scene(40, 30, 4);
    for (const auto& effect : kEffects) {
        // This instance only supplies the list of fields and their declared bounds. The runs below
        // name the type again and set the value on the effect that runWith hands to the lambda, so
        // the probe keeps its own values throughout.
        const auto probe = createEffect(effect.type);
        for (const auto& field : probe->getType()->getFieldDefs()->getValues()) {
            const std::string name = field->getNameValue();
            // Cast gives null for a field of another kind, such as a choice or a switch, and those
            // are passed over. New number fields of an effect are therefore covered without a
            // change here.
            const auto parameter = NProcess::MDoubleParameter::Cast(probe->getField(name));
            if (!parameter)
                continue;
            // One field moves at a time while the others keep the values the effect was created
            // with. Widening a declared range widens what this test demands of the algorithm.
            for (double value : {parameter->getMinimumValue(), parameter->getMaximumValue()}) {
                SCOPED_TRACE(std::string(effect.type) + " " + name + " = " + std::to_string(value));
                const auto run = runWith(effect.type, before, [&](const MOperation::Shared& e) {
                    setReal(e, name.c_str(), value);
                });
                EXPECT_TRUE(run.result);
                EXPECT_TRUE(run.errors.empty());
                EXPECT_FALSE(hasNonFinite(run.pixels));
            }
        }
    }
}

TEST(EffectAlgorithms, AnAmountOfAboutZeroLeavesThePictureAsItIs)
{
    const auto before = scene(20, 20, 4);
    for (const char* type : {"OImageBlur", "OImageLinearBlur", "OImageColorBoost"}) {
        SCOPED_TRACE(type);
        // Amounts this close to zero, of either sign, must count as no effect at all. The
        // difference is compared with exactly 0, so a pass with a tiny strength, or a conversion
        // there and back, would show.
        for (double amount : {0.0, 0.0005, -0.0005}) {
            const auto run =
                runWith(type, before, [&](const MOperation::Shared& e) { setReal(e, "Amount", amount); });
            EXPECT_TRUE(run.result);
            EXPECT_EQ(largestDifference(run.pixels, before), 0.0) << amount;
        }
    }
    // The counterpart to the loop above: a small amount that does count. Half a percent of a width
    // of 200 is a sigma of 1 pixel, while on the 20 pixel wide picture it would be only 0.1.
    const auto runs = runWith("OImageBlur", scene(200, 20, 3),
                              [](const MOperation::Shared& e) { setReal(e, "Amount", 0.5); });
    EXPECT_GT(largestDifference(runs.pixels, scene(200, 20, 3)), 0.0);
}

TEST(EffectAlgorithms, BlursKeepAFlatPictureFlatAndFollowTheirDirection)
{
    const auto uniform = flat(64, 48, 4, 120.0f);
    EXPECT_LT(largestDifference(runWith("OImageBlur", uniform).pixels, uniform), 1e-3);

    // Extremes of the whole buffer stay where they were; an opaque frame keeps alpha 255.
    auto opaque = scene(64, 48, 4);
    // The shared channel is a view, so filling it writes into the picture itself. On a copy from
    // get_channel the fill would be lost and the frame would keep the alpha of the scene.
    opaque.get_shared_channel(3).fill(255.0f);
    const auto blurred =
        runWith("OImageBlur", opaque, [](const MOperation::Shared& e) { setReal(e, "Amount", 5.0); }).pixels;
    // Smoothing pulls the extremes inwards and the blur then stretches the whole buffer back, so
    // lowest and highest value have to match the source. The range is that of all four planes
    // together, alpha included, not of one channel.
    EXPECT_FLOAT_EQ(blurred.min(), opaque.min());
    EXPECT_FLOAT_EQ(blurred.max(), opaque.max());
    EXPECT_NEAR(channelOf(blurred, 3).min(), 255.0f, 1e-2);

    // Stripes that are constant along x, so a horizontal blur averages equal values and changes
    // nothing. The columns below are the same pattern turned, and there it mixes 20 with 200: a
    // full average is 110, which is 90 from both, so a difference above 50 shows that the blur
    // really ran across them.
    const auto rows = picture(50, 40, 3, [](int, int y, int) { return y % 2 ? 200.0f : 20.0f; });
    const auto columns = picture(50, 40, 3, [](int x, int, int) { return x % 2 ? 200.0f : 20.0f; });
    // Direction is not set here, so these two checks also hold the effect to horizontal as its
    // initial direction.
    const auto horizontal = [](const MOperation::Shared& e) { setReal(e, "Amount", 4.0); };
    const auto vertical = [](const MOperation::Shared& e) {
        setReal(e, "Amount", 4.0);
        set<NProcess::MStringChoiceParameter>(e, "Direction", std::string("Vertical"));
    };
    EXPECT_LT(largestDifference(runWith("OImageLinearBlur", rows, horizontal).pixels, rows), 1e-3);
    EXPECT_GT(largestDifference(runWith("OImageLinearBlur", columns, horizontal).pixels, columns), 50.0);
    EXPECT_LT(largestDifference(runWith("OImageLinearBlur", columns, vertical).pixels, columns), 1e-3);
    EXPECT_GT(largestDifference(runWith("OImageLinearBlur", rows, vertical).pixels, rows), 50.0);
}

// The Blur of a picture with alpha is its planes blurred premultiplied, stretched back to the range they had
// and divided out again, whatever the alpha: one value throughout (opaque, or half transparent), which the
// blur keeps to the bit, one value but in a few rows, or varying everywhere; and under a sigma below a tenth
// of a pixel, which smooths nothing but still stretches back.
TEST(EffectAlgorithms, TheBlurIsThePremultipliedPlanesBlurredAndStretchedBackWhateverTheAlpha)
{
    // With the bands of 16 rows used below, 300 rows make 18 full bands and one of 12. The rows
    // 130 to 149 that are not opaque fall into the two bands from 128 to 159, so the other bands
    // see nothing but alpha 255.
    constexpr int w = 120;
    constexpr int h = 300;
    struct Case
    {
        const char* name;
        std::function<float(int x, int y)> alpha;
        // Set where one alpha value fills the plane. Such a plane must come back bit for bit,
        // while a varying one is only held to the tolerance.
        bool flat;
    };
    // No alpha here is 0: the few rows run from 40 to 239 and the varying plane from 30 to 254.
    // The expected picture divides by alpha, so a case that reaches 0 would need its own rule
    // below.
    const Case cases[] = {
        {"opaque", [](int, int) { return 255.0f; }, true},
        {"half transparent throughout", [](int, int) { return 128.0f; }, true},
        {"opaque but for a few rows",
         [](int x, int y) { return y >= 130 && y < 150 ? float(40 + (x * 7) % 200) : 255.0f; }, false},
        {"varying everywhere", [](int x, int y) { return float(30 + (x * 5 + y * 3) % 225); }, false},
    };
    // On a width of 120 these amounts are a sigma of 3.6 and of 0.06 pixels, one on each side of
    // the limit of a tenth of a pixel.
    for (const double amount : {3.0, 0.05})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(amount) + " %");
            // Colours end at 255 * 0.75 = 191.25, so after premultiplying a colour is at most
            // three quarters of the alpha at its pixel. The top of the common range therefore lies
            // in the alpha plane in every case.
            const auto source = picture(w, h, 4, [&](int x, int y, int ch) {
                return ch == 3 ? c.alpha(x, y) : float((x * 37 + y * 91 + ch * 53) % 256) * 0.75f;
            });
            // The toolkit's own smoothing of every plane, between the premultiplication and its undoing.
            ToolkitImage expected = source;
            // Only channels 0 to 2 are multiplied, so channel 3 still holds the plain alpha while
            // it serves as the factor. A colour of 100 under alpha 128 becomes about 50.2.
            cimg_forXY(expected, x, y) for (int ch = 0; ch < 3; ++ch) expected(x, y, 0, ch) *=
                expected(x, y, 0, 3) / 255.0f;
            // The range is taken after the premultiplication and before the smoothing, over all
            // four planes. Measured on the source instead, the stretch would aim at colours that
            // the premultiplied planes do not contain.
            const float beforeLow = expected.min();
            const float beforeHigh = expected.max();
            const auto sigma = static_cast<float>(amount / 100.0 * w);
            // Order 0 is smoothing rather than a derivative, and the last argument repeats the
            // edge samples beyond the border. With zeros there instead, an opaque alpha would
            // darken towards the edges.
            expected.deriche(sigma, 0, 'x', 1);
            expected.deriche(sigma, 0, 'y', 1);
            const float afterLow = expected.min();
            const float afterHigh = expected.max();
            // A linear map that takes the smoothed lowest and highest values to the earlier ones,
            // the same for all planes. It needs two different extremes, which the varied colours
            // of the source provide.
            cimg_for(expected, p, float)* p =
                (*p - afterLow) / (afterHigh - afterLow) * (beforeHigh - beforeLow) + beforeLow;
            cimg_forXY(expected, x, y)
            {
                // This is the alpha after smoothing and stretching, not the one of the source. The
                // colours were smoothed along with it, so dividing by the old alpha would leave
                // bright or dark fringes where the alpha changes.
                const float a = expected(x, y, 0, 3);
                if (a < 255.0f)
                    for (int ch = 0; ch < 3; ++ch)
                        expected(x, y, 0, ch) *= 255.0f / a;
            }
            for (const int threads : {1, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, bands of 16 rows");
                // The schedule holds for as long as this object lives, so it has to be a named
                // variable that is still there when runWith works. The expected picture is
                // computed once, outside the loop, and serves both thread counts.
                const NCore::BandSchedule::Override schedule({nullptr, threads, 16});
                const auto run = runWith("OImageBlur", source,
                                         [&](const MOperation::Shared& e) { setReal(e, "Amount", amount); });
                ASSERT_TRUE(run.result);
                // The tolerance is 0.0255, a ten-thousandth of the full range, and leaves room for
                // rounding but not for a seam between bands.
                EXPECT_LE(largestDifference(run.pixels, expected), 255.0 * 1e-4);
                if (c.flat) {
                    // Equal lowest and highest values mean that every sample of the plane equals
                    // the source's first one. EXPECT_EQ allows no rounding here, unlike the
                    // comparison of the whole picture above.
                    EXPECT_EQ(channelOf(run.pixels, 3).min(), source(0, 0, 0, 3));
                    EXPECT_EQ(channelOf(run.pixels, 3).max(), source(0, 0, 0, 3));
                }
            }
        }
}

TEST(EffectAlgorithms, TonalAdjustmentsKeepTheirPromises)
{
    // A negative against the frame's own maximum, twice, gives the frame back.
    auto frame = scene(30, 20, 4);
    // Inverting twice gives the frame back only if its lowest colour is 0. With values from 0 to
    // 250 the first pass gives 250 to 0 and the second finds the same maximum; from 10 to 250 it
    // would give 240 to 0 and the second pass 0 to 240, which is 10 too low.
    frame(0, 0, 0, 1) = 0.0f;
    const auto once = runWith("OImageInvert", frame).pixels;
    EXPECT_FLOAT_EQ(once(0, 0, 0, 1), frame.get_shared_channels(0, 2).max());
    EXPECT_LT(largestDifference(runWith("OImageInvert", once).pixels, frame), 1e-3);

    // The values run only from 100 to 110. Equalizing may spread them within that span but must
    // not carry them out to 0 and 255.
    const auto narrow =
        picture(16, 16, 3, [](int x, int y, int c) { return 100.0f + float((x + y + c) % 11); });
    const auto equalized = runWith("OImageEqualize", narrow).pixels;
    EXPECT_GE(equalized.min(), 100.0f);
    EXPECT_LE(equalized.max(), 110.0f);

    for (double midRange : {0.0, 1.0, 0.5}) {
        const auto levelled = runWith("OImageAutoLevels", frame,
                                      [&](const MOperation::Shared& e) { setReal(e, "MidRange", midRange); });
        EXPECT_TRUE(levelled.result);
        EXPECT_FALSE(hasNonFinite(levelled.pixels)) << midRange;
    }
    // All samples are equal, so there is no span between darkest and brightest to divide by. The
    // result must still be finite numbers.
    EXPECT_FALSE(hasNonFinite(runWith("OImageAutoLevels", flat(8, 8, 3, 0.0f)).pixels));

    // With nothing clipped at either end, the extremes of a channel themselves become 0 and 255.
    // They are checked channel by channel because each has to reach both ends on its own, whatever
    // the others hold.
    const auto stretched = runWith("OImageAutoColor", frame, [](const MOperation::Shared& e) {
                               setReal(e, "ClipLow", 0.0);
                               setReal(e, "ClipHigh", 0.0);
                           }).pixels;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(channelOf(stretched, c).min(), 0.0f, 1e-3) << c;
        EXPECT_NEAR(channelOf(stretched, c).max(), 255.0f, 1e-3) << c;
    }
    EXPECT_FALSE(hasNonFinite(runWith("OImageAutoColor", flat(8, 8, 3, 0.0f)).pixels));

    // One unit of Brightness adds 2.55, as the run with 10 further down shows by turning 100 into
    // 125.5. At 100 the shift is 255, so even a black sample arrives at white, and at -100 even a
    // white one arrives at black.
    const auto bright = runWith("OImageBrightness", frame, [](const MOperation::Shared& e) {
                            setReal(e, "Brightness", 100.0);
                        }).pixels;
    // Contrast 0 runs the curve of gain 0.1, which moves 255 by a hair.
    EXPECT_NEAR(bright.get_shared_channels(0, 2).min(), 255.0f, 0.01f);
    const auto dark = runWith("OImageBrightness", frame, [](const MOperation::Shared& e) {
                          setReal(e, "Brightness", -100.0);
                      }).pixels;
    EXPECT_NEAR(dark.get_shared_channels(0, 2).max(), 0.0f, 0.01f);
    // The tiny contrasts are traps for a test against zero: -1e-300 is not zero as a double but
    // becomes zero as a float, and 1e-30 survives as a float yet vanishes when added to 1.
    for (double contrast : {-50.0, -1e-300, 1e-30, 0.0, 50.0}) {
        const auto run = runWith("OImageBrightness", frame,
                                 [&](const MOperation::Shared& e) { setReal(e, "Contrast", contrast); });
        EXPECT_FALSE(hasNonFinite(run.pixels)) << contrast;
    }
}

TEST(EffectAlgorithms, SharpeningBoostAndMorphology)
{
    const auto frame = scene(40, 40, 4);
    const auto sharpened = runWith("OImageUnsharpMask", frame).pixels;
    // Sharpening overshoots at edges, so these bounds hold only if the result is kept within the
    // range the picture had before.
    EXPECT_GE(sharpened.min(), frame.min());
    EXPECT_LE(sharpened.max(), frame.max());
    EXPECT_EQ(largestDifference(runWith("OImageUnsharpMask", frame,
                                        [](const MOperation::Shared& e) { setReal(e, "Sharpness", 0.0); })
                                    .pixels,
                                frame),
              0.0);

    // An opaque picture's alpha is left as it is, and its colours come out as beside an alpha that varies
    // (one pixel short of opaque, within the range either way): each plane is sharpened on its own.
    const auto colours = [](int x, int y, int c) { return float((x * 37 + y * 11 + c * 53) % 256); };
    const auto opaque =
        picture(40, 40, 4, [&](int x, int y, int c) { return c == 3 ? 255.0f : colours(x, y, c); });
    // One alpha sample of 254 is enough to make the alpha plane vary. If the colours were weighted
    // by alpha, those around pixel 3, 5 would differ from the opaque run, and the exact comparison
    // would catch it.
    const auto nearly = picture(40, 40, 4, [&](int x, int y, int c) {
        return c == 3 ? (x == 3 && y == 5 ? 254.0f : 255.0f) : colours(x, y, c);
    });
    const auto opaqueSharpened = runWith("OImageUnsharpMask", opaque).pixels;
    const auto nearlySharpened = runWith("OImageUnsharpMask", nearly).pixels;
    EXPECT_EQ(largestDifference(opaqueSharpened.get_shared_channels(0, 2),
                                nearlySharpened.get_shared_channels(0, 2)),
              0.0);
    EXPECT_EQ(channelOf(opaqueSharpened, 3).min(), 255.0f);
    EXPECT_EQ(channelOf(opaqueSharpened, 3).max(), 255.0f);
    // Without this the comparison above would also pass for an effect that left both pictures
    // alone.
    EXPECT_GT(largestDifference(opaqueSharpened, opaque), 1.0) << "nothing was sharpened";

    // One colour throughout, 40, 90 and 140. The boost has to take the lowest channel to 0 and the
    // highest to 255.
    const auto single = picture(6, 6, 3, [](int, int, int c) { return float(40 + 50 * c); });
    const auto boosted = runWith("OImageColorBoost", single).pixels;
    EXPECT_NEAR(channelOf(boosted, 0).min(), 0.0f, 1e-3);
    EXPECT_NEAR(channelOf(boosted, 2).max(), 255.0f, 1e-3);
    // With three equal channels there is no spread to stretch. The expected answer is black, not
    // the grey of 90 that went in.
    const auto grey = runWith("OImageColorBoost", flat(6, 6, 3, 90.0f)).pixels;
    EXPECT_EQ(grey.max(), 0.0f);

    // 5 percent of a 40 pixel wide frame: a box of 2.
    const auto speck = picture(
        40, 40, 4, [](int x, int y, int c) { return c == 3 || (x == 20 && y == 20) ? 255.0f : 0.0f; });
    const auto sizeFive = [](const MOperation::Shared& e) { setReal(e, "Size", 5.0); };
    // Eroding takes the lowest value in the box, and a box of 2 around the one bright pixel always
    // takes in a black neighbour, so the speck is gone. Alpha is 255 everywhere in this picture
    // and is left out of the maximum.
    EXPECT_EQ(runWith("OImageErode", speck, sizeFive).pixels.get_shared_channels(0, 2).max(), 0.0f);
    EXPECT_EQ(largestDifference(runWith("OImageErode", speck).pixels, speck), 0.0)
        << "1 percent is below 2 pixels";
    // The mirror of the speck: dilating takes the highest value, so the single black pixel is
    // filled from its neighbours and the lowest value left is 255.
    const auto hole = picture(40, 40, 3, [](int x, int y, int) { return x == 7 && y == 9 ? 0.0f : 255.0f; });
    EXPECT_EQ(runWith("OImageDilate", hole, sizeFive).pixels.min(), 255.0f);
}

TEST(EffectAlgorithms, ColourAdjustmentsAtTheirEdges)
{
    const auto frame = scene(24, 24, 4);
    // Gamma 0 and an exposure of 0 stay finite; exposure 0 leaves the offset everywhere.
    const auto gammaZero =
        runWith("OImageExposure", frame, [](const MOperation::Shared& e) { setReal(e, "Gamma", 0.0); });
    EXPECT_FALSE(hasNonFinite(gammaZero.pixels));
    // An exposure of 0 multiplies the colours away, so only the offset of 60 remains. Lowest and
    // highest value both being 60 proves it for every colour sample.
    const auto offsetOnly = runWith("OImageExposure", frame, [](const MOperation::Shared& e) {
                                setReal(e, "Exposure", 0.0);
                                setReal(e, "Offset", 60.0);
                            }).pixels;
    EXPECT_FLOAT_EQ(offsetOnly.get_shared_channels(0, 2).min(), 60.0f);
    EXPECT_FLOAT_EQ(offsetOnly.get_shared_channels(0, 2).max(), 60.0f);

    // The conversions work in place, so they are given a copy of the three colour channels. With
    // its initial settings the vibrance may change the colours no more than this trip to HSL and
    // back does.
    ToolkitImage roundTrip = frame.get_channels(0, 2);
    NImage::toHSL(roundTrip);
    NImage::fromHSL(roundTrip);
    EXPECT_LT(largestDifference(runWith("OImageVibrance", frame).pixels.get_channels(0, 2), roundTrip), 1e-2);
    for (double amount : {-1.0, 1.0})
        EXPECT_FALSE(hasNonFinite(runWith("OImageVibrance", frame, [&](const MOperation::Shared& e) {
                                      setReal(e, "Amount", amount);
                                  }).pixels));

    const auto red = picture(2, 2, 3, [](int, int, int c) { return c == 0 ? 255.0f : 0.0f; });
    // Red has hue 0, and half a turn leads to cyan, which is 0, 255, 255. The red and green
    // channels have to change places between empty and full.
    const auto cyan =
        runWith("OImageHSL", red, [](const MOperation::Shared& e) { setReal(e, "Hue", 180.0); }).pixels;
    EXPECT_NEAR(cyan(1, 1, 0, 0), 0.0f, 1e-3);
    EXPECT_NEAR(cyan(1, 1, 0, 1), 255.0f, 1e-3);

    // A colour with a component of 0 makes no infinite factor.
    const auto balanced = runWith("OImageWhiteBalance", frame, [](const MOperation::Shared& e) {
        set<NProcess::MColorParameter>(e, "Color", NCore::RGBColor{255, 0, 120, 255});
    });
    EXPECT_TRUE(balanced.result);
    EXPECT_FALSE(hasNonFinite(balanced.pixels));
}

TEST(EffectAlgorithms, DenoiseIsBoundedByThePictureAndKeepsItWithoutStrength)
{
    const auto frame = scene(40, 36, 4);
    const auto none = runWith("OImageWaveletDenoise", frame, [](const MOperation::Shared& e) {
        for (const char* name : {"Luminance", "BlueChroma", "RedChroma"})
            setReal(e, name, 0.0);
    });
    EXPECT_TRUE(none.result);
    EXPECT_LT(largestDifference(none.pixels, frame), 1e-3) << "the colours come back from luma and chroma";

    // The noise takes the values 116, 122, 128, 134 and 140 and is the same in all three channels.
    // It is therefore pure grey and lies in the luminance alone, which is why only that strength
    // is raised.
    const auto noisy =
        picture(64, 64, 3, [](int x, int y, int) { return 128.0f + ((x * 7 + y * 13) % 5 - 2) * 6.0f; });
    const auto smoothed = runWith("OImageWaveletDenoise", noisy,
                                  [](const MOperation::Shared& e) { setReal(e, "Luminance", 60.0); });
    // One channel speaks for all here because the input is grey. Less than half the variance means
    // that the spread itself falls below about 71 percent.
    const auto spread = [](const ToolkitImage& image) { return image.get_shared_channel(1).variance(); };
    EXPECT_LT(spread(smoothed.pixels), spread(noisy) * 0.5);

    // Ten levels asked of small pictures, previews among them.
    for (int side : {1, 2, 3, 5, 9})
        EXPECT_FALSE(hasNonFinite(runWith("OImageWaveletDenoise", scene(side, side, 3),
                                          [](const MOperation::Shared& e) {
                                              set<NProcess::MIntegerParameter>(e, "WaveletCount", 10);
                                          })
                                      .pixels))
            << side;
}

TEST(EffectAlgorithms, RedEyeTouchesOnlyFramesWithRedAreas)
{
    // The three colour channels are equal at every pixel, running from 60 to 155, so no pixel is
    // redder than it is green or blue. The picture then has to come back without a single changed
    // sample.
    const auto calm =
        picture(20, 20, 4, [](int x, int y, int c) { return c == 3 ? 255.0f : float(60 + 3 * x + 2 * y); });
    const auto untouched = runWith("OImageRedEye", calm);
    EXPECT_TRUE(untouched.result);
    EXPECT_EQ(largestDifference(untouched.pixels, calm), 0.0);

    const auto eyes = picture(20, 20, 3, [](int x, int y, int c) {
        // A squared distance below 9 takes in all offsets from -2 to 2, since 4 + 4 = 8, and
        // leaves out 3. The pupil is thus the 25 pixels from 8 to 12 in both directions.
        const bool pupil = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 9;
        return pupil ? (c == 0 ? 220.0f : 30.0f) : 100.0f;
    });
    const auto fixed = runWith("OImageRedEye", eyes, [](const MOperation::Shared& e) {
                           setReal(e, "Smoothness", 0.0);
                       }).pixels;
    // In the pupil red starts 190 above green, 220 against 30, and less than 40 of that may remain
    // at the centre.
    EXPECT_LT(fixed(10, 10, 0, 0) - fixed(10, 10, 0, 1), 40.0f) << "the pupil lost its red";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(fixed(0, 0, 0, c), 100.0f, 1e-3) << "grey keeps its colour, channel " << c;
}

TEST(EffectAlgorithms, EdgeDrawingsOfDegenerateSettingsAreBlack)
{
    const auto frame = scene(32, 32, 4);
    const auto sketch =
        runWith("OImageSketch", frame, [](const MOperation::Shared& e) { setReal(e, "Radius", 0.0); }).pixels;
    EXPECT_EQ(sketch.get_shared_channels(0, 2).max(), 0.0f);
    for (bool invert : {false, true}) {
        // Two equal sigmas give two equal blurs, whose difference is 0 everywhere. Inverting must
        // not turn that empty drawing white, so black is expected with the switch on as well.
        const auto dog = runWith("OImageDOG", frame, [&](const MOperation::Shared& e) {
                             setReal(e, "Sigma1", 2.0);
                             setReal(e, "Sigma2", 2.0);
                             set<NProcess::MBooleanParameter>(e, "Invert", invert);
                         }).pixels;
        EXPECT_EQ(dog.get_shared_channels(0, 2).max(), 0.0f) << invert;
    }
    // The control for the radius of 0 above: with its initial settings the same frame does give
    // lines, so the black came from the radius.
    const auto drawn = runWith("OImageSketch", frame).pixels;
    EXPECT_GT(drawn.get_shared_channels(0, 2).max(), 0.0f);
}

TEST(EffectAlgorithms, GlowsLeaveBlackBlackAndNothingAtOpacityZero)
{
    const auto frame = scene(30, 30, 4);
    EXPECT_LT(largestDifference(runWith("OImageGlow", frame,
                                        [](const MOperation::Shared& e) { setReal(e, "Blending", 0.0); })
                                    .pixels,
                                frame),
              1e-3);
    EXPECT_LT(largestDifference(
                  runWith("OImageGlow", frame, [](const MOperation::Shared& e) { setReal(e, "Amount", 0.0); })
                      .pixels,
                  frame),
              1e-3);
    const auto black = flat(16, 16, 3, 0.0f);
    EXPECT_EQ(runWith("OImageGlow", black).pixels.max(), 0.0f);
    EXPECT_EQ(runWith("OImageDarkGlow", black).pixels.max(), 0.0f);
    const auto glowing = runWith("OImageGlow", frame).pixels;
    // The mean may stay equal but not fall, since this glow is expected only to add light. Alpha
    // is left out so that it cannot hide a loss in the colours.
    EXPECT_GE(glowing.get_shared_channels(0, 2).mean(), frame.get_shared_channels(0, 2).mean());
}

TEST(EffectAlgorithms, ChannelBlursBlurTheirChannelsAndNotAlpha)
{
    const auto frame = scene(30, 30, 4);
    // Without amounts only the round trip through the colour space is left.
    const struct
    {
        const char* type;
        // The largest difference the conversion alone may cause. The RGB blur has no other colour
        // space to visit and must return the samples exactly; the trip through Lab loses the most
        // and gets the widest margin.
        double roundTrip;
    } sets[] = {{"MRGBBlur", 0.0}, {"MHSVBlur", 1e-3}, {"MLabBlur", 0.05}, {"MYCbCrBlur", 1e-3}};
    for (const auto& [type, roundTrip] : sets) {
        SCOPED_TRACE(type);
        // The channel blurs are called directly through applyBlur rather than with runWith, and
        // the cast gives access to that method. It yields null if the type were not a channel
        // blur, so it is checked before use.
        const auto blur = std::dynamic_pointer_cast<NImage::MChannelBlur>(createEffect(type));
        ASSERT_TRUE(blur);
        const auto task = taskFor(blur, imageOf(frame));
        // applyBlur writes into the picture it is given. The copy keeps the frame as the
        // reference, and the second call starts from another new copy for the same reason.
        auto unchanged = frame;
        EXPECT_TRUE(blur->applyBlur(unchanged, task));
        EXPECT_LE(largestDifference(unchanged, frame), roundTrip);
        // These are the fields the class declares itself, which here are the amounts of its
        // channels. Each has to be a float parameter, as the loop sets the value straight on the
        // result of the cast.
        const auto declared = blur->getType()->getDeclaredFieldDefs();
        ASSERT_TRUE(declared);
        for (uint64_t i = 0; i < declared->getItemCount(); ++i)
            NProcess::MFloatParameter::Cast(blur->getField(declared->getItem(i)->getNameValue()))
                ->setValue(3.0f);
        auto blurred = frame;
        EXPECT_TRUE(blur->applyBlur(blurred, task));
        EXPECT_EQ(largestDifference(channelOf(blurred, 3), channelOf(frame, 3)), 0.0);
        EXPECT_GT(largestDifference(blurred, frame), 1.0);
        EXPECT_FALSE(hasNonFinite(blurred));
    }
}

TEST(EffectAlgorithms, OneWorkerAndSeveralGiveTheSamePictures)
{
    std::vector<ToolkitImage> pictures;
    // Widths from 120 to 170, alternating between 3 and 4 channels, so neighbouring pictures
    // differ in shape. With six pictures for four workers, at least one worker has to take a
    // second one.
    for (int i = 0; i < 6; ++i)
        pictures.push_back(scene(120 + 10 * i, 80, i % 2 ? 4 : 3));
    std::vector<MOperation::Shared> effects;
    for (const char* type : {"OImageBlur", "OImageHSL", "OImageGlow", "OImageWaveletDenoise", "OImageSketch"})
        effects.push_back(createEffect(type));
    // Index 1 is OImageHSL by its place in the list above, so the two have to be changed together.
    setReal(effects[1], "Hue", 40.0);
    // Both runs are given the same effect objects. Anything the first run left in them that alters
    // a result would show as a difference in the second.
    const auto alone = runOnWorkers(effects, pictures, 1);
    const auto together = runOnWorkers(effects, pictures, 4);
    ASSERT_EQ(alone.size(), pictures.size());
    ASSERT_EQ(together.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(largestDifference(alone[i], together[i]), 0.0) << i;
        // Guards the comparison before it: two runs that did nothing would agree as well.
        EXPECT_GT(largestDifference(alone[i], pictures[i]), 1.0) << i;
    }
}

TEST(EffectAlgorithms, TheWholeSequenceRunsOnWorkersOnEveryKindOfPicture)
{
    // One picture for each channel count from 1 to 4, all of different shape, and one more than
    // there are workers. All effects of the table run on them one after another, so an effect here
    // meets what the earlier ones left and not a plain scene.
    const std::vector<ToolkitImage> pictures = {scene(1, 1, 4), scene(3000, 10, 3), scene(31, 7, 2),
                                                scene(9, 40, 1)};
    std::vector<MOperation::Shared> effects;
    for (const auto& effect : kEffects)
        effects.push_back(createEffect(effect.type));
    const auto alone = runOnWorkers(effects, pictures, 1);
    const auto together = runOnWorkers(effects, pictures, 3);
    ASSERT_EQ(together.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_TRUE(together[i].is_sameXYZC(pictures[i])) << i;
        EXPECT_FALSE(hasNonFinite(together[i])) << i;
        EXPECT_EQ(largestDifference(alone[i], together[i]), 0.0) << i;
    }
}

TEST(EffectFrame, WhatABodyThrowsBecomesTheTasksErrorNamingTheEffectByItsLabel)
{
    // The type "OImageInvert" is labelled "Negative": the user knows it by that name.
    const auto effect = createEffect("OImageInvert");
    ASSERT_TRUE(effect);
    const struct
    {
        const char* what;
        // A function rather than a stored exception, since the cases throw unrelated types. The 42
        // is not derived from std::exception, so only a handler for everything can turn it into an
        // error.
        std::function<void()> raise;
    } cases[] = {
        {"toolkit", [] { throw cimg_library::CImgArgumentException("bad argument"); }},
        {"memory", [] { throw std::bad_alloc(); }},
        {"other", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        // A task for each case, so its error list starts empty and the count of 1 below belongs to
        // this throw alone.
        const auto task = taskFor(effect, imageOf(flat(4, 4, 3, 1.0f)));
        EXPECT_FALSE(NImage::runFrame(*effect, task, NImage::FrameLayout::colour(),
                                      [&](NImage::EffectFrame&) {
                                          c.raise();
                                          return true;
                                      }))
            << c.what;
        ASSERT_EQ(task->getErrorsValue().size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix. The text after the colon differs between the cases and is left
        // open.
        EXPECT_EQ(task->getErrorsValue().front().rfind("The effect \"Negative\" could not be applied: ", 0),
                  0u)
            << task->getErrorsValue().front();
    }
    // Nothing to work on: done.
    EXPECT_TRUE(NImage::runFrame(*effect, taskFor(effect, nullptr), NImage::FrameLayout::colour(),
                                 [](NImage::EffectFrame&) { return false; }));
}

TEST(EffectFrame, WhatABandThrowsBecomesTheTasksErrorAndTheRunStopsBetweenBandsWhenInterrupted)
{
    // Bands of one row on four threads, so that the failing row is one band among many running at once.
    NCore::BandSchedule::Settings settings;
    settings.threads = 4;
    settings.bandRows = 1;
    const NCore::BandSchedule::Override schedule(settings);
    const auto effect = createEffect("OImageInvert");
    ASSERT_TRUE(effect);
    // With 64 rows and bands of one row there are 64 bands, and the throw comes from the one that
    // holds row 40.
    const auto task = taskFor(effect, imageOf(flat(16, 64, 3, 1.0f)));
    EXPECT_FALSE(
        NImage::runFrame(*effect, task, NImage::FrameLayout::colour(), [](NImage::EffectFrame& frame) {
            return frame.rowsOf(frame.picture(), [](const NImage::RowSpan& row) {
                if (row.y == 40)
                    throw std::runtime_error("row 40 has no samples");
            });
        }));
    // One failing band must leave exactly one error, however many others were running. The
    // assertion also protects the call to front() below.
    ASSERT_EQ(task->getErrorsValue().size(), 1u);
    // The text of the exception is taken over word for word and the closing full stop is added to
    // it.
    EXPECT_EQ(task->getErrorsValue().front(),
              "The effect \"Negative\" could not be applied: row 40 has no samples.");

    // On one thread the bands run in order and the task is polled before each: told to stop at its third
    // poll (the first is the frame's own, at the start), the brightness changes the first row and leaves the
    // last alone, and the run ends without an error.
    settings.threads = 1;
    // The earlier schedule is still alive, so this one lies inside it and has to be the one that
    // counts. With four threads, which row comes first would be left to chance.
    const NCore::BandSchedule::Override inOrder(settings);
    const auto brighter = createEffect("OImageBrightness");
    ASSERT_TRUE(brighter);
    NProcess::MDoubleParameter::Cast(brighter->getField("Brightness"))->setValue(10.0);
    const auto before = flat(16, 64, 3, 100.0f);
    // Poll 1 is the frame's own, poll 2 comes before row 0 and poll 3 before row 1. Row 0 is
    // therefore the only one done, at 100 + 10 * 2.55 = 125.5, and row 63 still holds 100.
    const auto stopped = runInterrupted(brighter, before, 3);
    EXPECT_FALSE(stopped.result);
    EXPECT_TRUE(stopped.errors.empty());
    EXPECT_FLOAT_EQ(stopped.pixels(0, 0, 0, 0), 125.5f);
    EXPECT_FLOAT_EQ(stopped.pixels(0, 63, 0, 0), 100.0f);
    // Left to run, every row changes.
    EXPECT_FLOAT_EQ(runEffect(brighter, before).pixels(0, 63, 0, 0), 125.5f);
}

TEST(EffectFrame, SizesAndPositionsFollowTheObjectLayerWhenAsked)
{
    const auto image = imageOf(flat(800, 600, 3, 0.0f));
    const auto alone = std::dynamic_pointer_cast<NImage::MImageFilter>(createEffect("OImageBlur"));
    ASSERT_TRUE(alone);
    const auto wholeImage = taskFor(alone, image);
    // Sizes are percentages of the image width: 10 percent of 800 is 80. Without an image, as in
    // the next check, there is nothing to scale by and the value comes back as it was.
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*alone, wholeImage, 10.0), 80.0);
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*alone, taskFor(alone, nullptr), 10.0), 10.0);
    // Switched on outside an object layer: the whole image.
    alone->getApplyToObjectLayer()->setValue(true);
    // The switch alone is not enough, since this effect has no parent layer. Sizes still go by the
    // image, and positions come back unchanged.
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*alone, wholeImage, 10.0), 80.0);
    EXPECT_EQ(NImage::toLayerPosition(*alone, wholeImage, NCore::Point2D{20, 30}), (NCore::Point2D{20, 30}));

    const MOperation::Shared layer = ImageLayerTest::OImageFileObject::Create();
    const auto filter = std::dynamic_pointer_cast<NImage::MImageFilter>(createEffect("OImageBlur"));
    if (!layer->getSubOperations())
        layer->setSubOperations(NProcess::MOperationSequence::Create());
    ASSERT_TRUE(layer->getSubOperations()->addOperation(filter));
    // The layer is reached through the parent that addOperation sets. If that link were absent,
    // the checks below would fall back to the whole image and fail for a misleading reason.
    ASSERT_EQ(filter->getParentOperation(), layer);
    const auto task = taskFor(filter, image);
    const auto context = NProcess::MOperation::getOperationContext(task);
    const auto size = NProcess::MSizeParameter::Cast(layer->getField("Size"));
    const auto position = NProcess::MPositionParameter::Cast(layer->getField("Position"));
    ASSERT_TRUE(size && position);
    // In pixels, not in percent of a canvas.
    for (const std::shared_ptr<NProcess::MPointParameter>& point :
         {std::shared_ptr<NProcess::MPointParameter>(size),
          std::shared_ptr<NProcess::MPointParameter>(position)}) {
        point->setUsePercentileValue(false);
        point->setIsPercentileValue(false);
    }
    size->setValue(NCore::Point2D{300, 100});
    // The filter already sits in a layer 300 wide, yet the result is 10 percent of the image.
    // Being inside a layer changes nothing until the switch is on.
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*filter, task, 10.0), 80.0) << "switch off";
    filter->getApplyToObjectLayer()->setValue(true);
    // Now the width of the layer counts, 10 percent of 300. At the frame scale of 0.5 set next,
    // the layer covers 150 pixels and the size falls to 15.
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*filter, task, 10.0), 30.0);
    context->setFrameScaleValue(0.5f);
    EXPECT_DOUBLE_EQ(NImage::scaleToImageWidth(*filter, task, 10.0), 15.0);

    // Back to full scale, or the layer would count as 100 x 50 and the corner worked out below
    // would lie elsewhere.
    context->setFrameScaleValue(1.0f);
    size->setValue(NCore::Point2D{200, 100});
    position->setValue(NCore::Point2D{400, 300});
    // The position is the centre of the layer, and 400, 300 is also the centre of the 800 x 600
    // image, so 50 percent of one is 50 percent of the other.
    const auto centre = NImage::toLayerPosition(*filter, task, NCore::Point2D{50, 50});
    EXPECT_DOUBLE_EQ(centre.x, 50.0);
    EXPECT_DOUBLE_EQ(centre.y, 50.0);
    // The layer's top left corner lies at 400 - 100 = 300 and 300 - 50 = 250 pixels. In percent of
    // the image that is 300 / 800 = 37.5 and 250 / 600 = 41.6667.
    const auto corner = NImage::toLayerPosition(*filter, task, NCore::Point2D{0, 0});
    EXPECT_DOUBLE_EQ(corner.x, 37.5);
    EXPECT_NEAR(corner.y, 41.6667, 1e-3);
}

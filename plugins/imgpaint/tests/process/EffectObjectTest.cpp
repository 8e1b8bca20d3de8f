// The objects that change the frame rather than draw a shape: the canvas fill, the halftone, the area,
// the light, the warp and the particles, and their outlines in preview widgets.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImageModel/MImageFilterOperationSequence.h"
#include "ImagePaint/MHalftoneBrush.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MParticleShapeBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/OImageAreaSelector.h"
#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/OImageDirObject.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImageLight.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImageWarpObject.h"
#include "ImagePaint/QImageConversion.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MTaskController.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace NImage;
using namespace PaintTest;

namespace {

bool run(const NProcess::MOperation::Shared& object, const MImage::Shared& frame, uint64_t pass = 0,
         bool previewWidget = false)
{
    const auto task = paintTask(object, frame, 1.0f, pass);
    if (previewWidget)
        std::static_pointer_cast<NProcess::MOperationContext>(task->getContext())
            ->setIsPreviewWidgetValue(true);
    return task->execute();
}

// A picture dark on the left half, light on the right.
MImage::Shared halves(int w, int h, int channels)
{
    auto image = makeImage(w, h, channels, 255.0f);
    auto& pixels = pixelsOf(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int c = 0; c < std::min(3, channels); ++c)
                pixels(x, y, 0, c) = 0.0f;
    return image;
}

float darkness(const MImage::Shared& image, int x0, int x1)
{
    const auto& pixels = pixelsOf(image);
    double sum = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = x0; x < x1; ++x)
            sum += 255.0 - pixels(x, y, 0, 0);
    return static_cast<float>(sum / ((x1 - x0) * pixels.height()));
}

} // namespace

TEST(CanvasFill, ClearsByDefaultAndLaysItsBrushOverTheCanvas)
{
    const auto fill = OImageCanvasFill::Create();
    ASSERT_EQ(fill->getBackground()->getItems()->getItemCount(), 5u);
    EXPECT_TRUE(fill->getBackground()->getValue(nullptr)->getType()->is(MNoBrush::Class()));
    EXPECT_TRUE(fill->getIsExpandedValue());
    auto frame = makeImage(8, 6, 4, 200.0f);
    ASSERT_TRUE(run(fill, frame));
    EXPECT_EQ(pixelsOf(frame).max(), 0.0f) << "transparent black everywhere";

    // A half-transparent solid brush over an opaque red canvas: an opaque mix, not a see-through fill.
    fill->getBackground()->setCurrentIndex(1);
    const auto solid = std::dynamic_pointer_cast<MSolidBrush>(fill->getBackground()->getValue(nullptr));
    solid->getColor()->setValue(NCore::RGBColor{0, 0, 255, 255});
    solid->getOpacity()->setValue(0.5);
    frame = makeImage(8, 6, 4, 0.0f);
    pixelsOf(frame).get_shared_channel(0).fill(255.0f);
    pixelsOf(frame).get_shared_channel(3).fill(255.0f);
    ASSERT_TRUE(run(fill, frame));
    for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {7, 5}}) {
        EXPECT_NEAR(pixelsOf(frame)(x, y, 0, 0), 127.5f, 1.5f);
        EXPECT_NEAR(pixelsOf(frame)(x, y, 0, 2), 127.5f, 1.5f);
        EXPECT_EQ(pixelsOf(frame)(x, y, 0, 3), 255.0f);
    }

    // A picture without alpha comes back with it; no frame at all is nothing to do.
    solid->getOpacity()->setValue(1.0);
    frame = makeImage(8, 6, 3, 200.0f);
    ASSERT_TRUE(run(fill, frame));
    ASSERT_EQ(frame->getSpectrum(), 4u);
    EXPECT_EQ(pixelsOf(frame)(7, 5, 0, 2), 255.0f);
    EXPECT_EQ(pixelsOf(frame)(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(pixelsOf(frame)(0, 0, 0, 3), 255.0f);
    EXPECT_TRUE(run(fill, nullptr));
}

TEST(Halftone, DarkCellsGetLargerDotsAndAPictureWithoutSpreadGetsNone)
{
    const auto halftone = OImageHalftone::Create();
    halftone->getDotSize()->setValue(10.0);
    halftone->getPrecision()->setValue(8.0);
    // A missing alpha counts as opaque: three channels get the same dots as four.
    for (const int channels : {4, 3}) {
        const auto frame = halves(100, 40, channels);
        ASSERT_TRUE(run(halftone, frame));
        // Black dots on white: the dark half holds far more ink than the light one.
        EXPECT_GT(darkness(frame, 0, 50), darkness(frame, 50, 100) + 40.0f) << channels;
        for (const float value : {pixelsOf(frame).min(), pixelsOf(frame).max()})
            EXPECT_TRUE(std::isfinite(value));
    }

    // The user's brush is left as it was.
    const auto brush = std::dynamic_pointer_cast<MHalftoneBrush>(halftone->getDotShape()->getValue(nullptr));
    EXPECT_EQ(brush->getBgOpacity()->getValue(nullptr), 1.0);

    // Cells of one brightness cannot be ranked: the background alone.
    for (const float grey : {0.0f, 128.0f, 255.0f}) {
        const auto uniform = makeImage(30, 30, 3, grey);
        ASSERT_TRUE(run(halftone, uniform));
        EXPECT_EQ(pixelsOf(uniform).min(), 255.0f) << grey;
    }
    EXPECT_EQ(OImageHalftone::levelOf(100.0f, 100.0f, 100.0f, 11), -1.0f);
    EXPECT_FLOAT_EQ(OImageHalftone::levelOf(50.0f, 0.0f, 100.0f, 11), 5.0f);

    // A cell's alpha is its dot's opacity: the dark half's ink at alpha 255, 128 and 0.
    float opaqueInk = 0.0f;
    for (const float alpha : {255.0f, 128.0f, 0.0f}) {
        auto frame = halves(100, 40, 4);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                pixelsOf(frame)(x, y, 0, 3) = alpha;
        ASSERT_TRUE(run(halftone, frame));
        const float ink = darkness(frame, 0, 40);
        if (alpha == 255.0f)
            opaqueInk = ink;
        EXPECT_NEAR(ink, opaqueInk * alpha / 255.0f, opaqueInk * 0.1f + 0.5f) << alpha;
    }
    // One level: every cell gets the dot of full tile size, dark and light alike.
    halftone->getPrecision()->setValue(1.0);
    auto single = halves(100, 40, 4);
    ASSERT_TRUE(run(halftone, single));
    EXPECT_GT(darkness(single, 50, 100), 50.0f);
    EXPECT_NEAR(darkness(single, 0, 50), darkness(single, 50, 100), 1.0f);
    // A custom shape whose file is missing draws no dot: the background alone.
    brush->getPatternType()->setCurrentIndex(0);
    brush->getVectorFile()->setValue(scratchPath("no-such-dot.svg"));
    single = halves(100, 40, 4);
    ASSERT_TRUE(run(halftone, single));
    EXPECT_EQ(pixelsOf(single).min(), 255.0f);
    EXPECT_TRUE(run(halftone, nullptr)) << "nothing to do is no failure";
}

TEST(AreaSelector, WithoutEffectsLeavesTheFrameAndWithAnEffectChangesOnlyItsBox)
{
    const auto area = OImageAreaSelector::Create();
    place(area, 20, 20, 20, 20);
    auto frame = halves(40, 40, 4);
    const auto before = pixelsOf(frame);
    ASSERT_TRUE(run(area, frame));
    EXPECT_LE((pixelsOf(frame) - before).abs().max(), 1.0f);

    const auto invert = OTestInvert::Create();
    placeIn(area, invert);
    frame = halves(40, 40, 4);
    ASSERT_TRUE(run(area, frame));
    EXPECT_EQ(pixelsOf(frame)(15, 20, 0, 0), 255.0f) << "dark inside the box turns light";
    EXPECT_EQ(pixelsOf(frame)(25, 20, 0, 0), 0.0f) << "light inside the box turns dark";
    EXPECT_EQ(pixelsOf(frame)(5, 20, 0, 0), 0.0f) << "outside the box";
    EXPECT_EQ(pixelsOf(frame)(35, 20, 0, 0), 255.0f);

    // With ApplyToImage on the effects work on the whole frame; the overlay pass never draws the area.
    area->getApplyToImage()->setValue(true);
    frame = halves(40, 40, 4);
    const auto task = paintTask(area, frame);
    ASSERT_TRUE(task->execute());
    const auto whole = NMedia::MImage::Cast(task->getOutputObject());
    ASSERT_TRUE(whole);
    EXPECT_EQ(pixelsOf(whole)(5, 20, 0, 0), 255.0f) << "outside the box too";
    EXPECT_EQ(pixelsOf(whole)(35, 5, 0, 0), 0.0f);
    EXPECT_EQ(pixelsOf(whole)(35, 5, 0, 3), 255.0f);
    area->getApplyToImage()->setValue(false);
    area->getOverlay()->setValue(true);
    frame = halves(40, 40, 4);
    ASSERT_TRUE(run(area, frame, 1));
    EXPECT_EQ(pixelsOf(frame)(15, 20, 0, 0), 0.0f);
}

namespace {

// A grey picture lit by a light of that colour, amount and intensity at the centre of a 60-pixel box.
MImage::Shared litGrey(const NCore::RGBColor& colour, double amount, double intensity, float grey = 100.0f,
                       int channels = 4)
{
    const auto light = OImageLight::Create();
    place(light, 50, 50, 60, 60);
    light->getLightColor()->setValue(colour);
    light->getColorAmount()->setValue(amount);
    light->getOpacity()->setValue(intensity);
    auto frame = makeImage(101, 101, channels, grey);
    if (channels == 4)
        pixelsOf(frame).get_shared_channel(3).fill(200.0f);
    EXPECT_TRUE(run(light, frame));
    return frame;
}

// A white picture with a black square of that side centred at (30, 30).
MImage::Shared blackSquare(int side)
{
    auto frame = makeImage(61, 61, 4, 255.0f);
    for (int y = 30 - side / 2; y <= 30 + side / 2; ++y)
        for (int x = 30 - side / 2; x <= 30 + side / 2; ++x)
            for (int c = 0; c < 3; ++c)
                pixelsOf(frame)(x, y, 0, c) = 0.0f;
    return frame;
}

// The dark pixels that are not transparent.
int darkPixels(const MImage::Shared& frame)
{
    const auto& pixels = pixelsOf(frame);
    int count = 0;
    cimg_forXY(pixels, x, y) count += pixels(x, y, 0, 0) < 128.0f && pixels(x, y, 0, 3) > 128.0f ? 1 : 0;
    return count;
}

} // namespace

TEST(Light, BrightensItsSpotByItsOwnValueAndLeavesAlpha)
{
    const auto light = OImageLight::Create();
    EXPECT_EQ(light->getOpacity()->getValue(nullptr), 0.15);
    EXPECT_EQ(light->getColorAmount()->getValue(nullptr), 0.5);
    EXPECT_FALSE(light->getSubOperations());

    // The default intensity multiplies the value at the spot's centre by 1.75; far pixels keep theirs.
    const NCore::RGBColor white{255, 255, 255, 255};
    auto frame = litGrey(white, 0.5, 0.15);
    EXPECT_NEAR(pixelsOf(frame)(50, 50, 0, 0), 175.0f, 0.5f);
    EXPECT_GT(pixelsOf(frame)(50, 50, 0, 0), pixelsOf(frame)(65, 50, 0, 0));
    EXPECT_NEAR(pixelsOf(frame)(0, 0, 0, 0), 100.0f, 0.5f);
    EXPECT_EQ(pixelsOf(frame).get_shared_channel(3).min(), 200.0f) << "alpha is never changed";
    // Intensity 0 changes nothing; black stays black; a picture without alpha is lit the same.
    frame = litGrey(white, 0.5, 0.0);
    EXPECT_NEAR((pixelsOf(frame).get_shared_channels(0, 2) - 100.0f).abs().max(), 0.0f, 0.01f);
    EXPECT_EQ(pixelsOf(litGrey(white, 0.5, 1.0, 0.0f)).get_shared_channels(0, 2).max(), 0.0f);
    EXPECT_NEAR(pixelsOf(litGrey(white, 0.5, 0.15, 100.0f, 3))(50, 50, 0, 1), 175.0f, 0.5f);
    // Brightened pixels saturate at 255, tinted or not.
    EXPECT_EQ(pixelsOf(litGrey(white, 0.5, 1.0, 200.0f)).max(), 255.0f);
    EXPECT_NEAR(pixelsOf(litGrey(NCore::RGBColor{255, 140, 0, 255}, 0.7, 1.0, 200.0f)).max(), 255.0f, 0.01f);
    // A light told to stop leaves the picture as it was.
    const auto picture = makeImage(20, 20, 4, 100.0f);
    const auto stopped = paintTask(light, picture);
    stopped->getController()->terminate();
    EXPECT_FALSE(light->renderLight(stopped));
    EXPECT_EQ(pixelsOf(picture).min(), 100.0f);
    EXPECT_EQ(pixelsOf(picture).max(), 100.0f);
    // A grey picture (one channel) has no hue to work on and is left alone.
    EXPECT_EQ(pixelsOf(litGrey(white, 0.5, 0.15, 100.0f, 1)).max(), 100.0f);
    EXPECT_TRUE(run(light, nullptr));
}

TEST(Light, TintsOnlyForAColourOtherThanWhite)
{
    const auto untinted = pixelsOf(litGrey(NCore::RGBColor{255, 255, 255, 255}, 0.5, 0.15));
    struct Case
    {
        NCore::RGBColor colour;
        double amount;
        bool tints;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 1.0, false},
        // Only red, green and blue make a colour: a white of another alpha is still white.
        {{255, 255, 255, 0}, 1.0, false},
        {{254.9, 255, 255, 255}, 1.0, false},
        {{255, 0, 0, 255}, 0.0, false},
        {{255, 0, 0, 255}, 0.0005, false},
        {{255, 0, 0, 255}, 1.0, true},
        {{0, 0, 255, 0}, 0.5, true},
    };
    for (const auto& c : cases) {
        const auto lit = pixelsOf(litGrey(c.colour, c.amount, 0.15));
        const float change = (lit - untinted).abs().max();
        if (!c.tints) {
            EXPECT_EQ(change, 0.0f) << c.colour.red << " " << c.colour.alpha << " " << c.amount;
            continue;
        }
        // The centre takes the light's hue; the corners, outside the spot, are not tinted.
        const int hue = c.colour.red > 0 ? 0 : 2;
        EXPECT_GT(lit(50, 50, 0, hue), lit(50, 50, 0, 1) + 20.0f) << c.colour.red;
        EXPECT_NEAR(lit(0, 0, 0, 0), untinted(0, 0, 0, 0), 0.5f);
    }
}

TEST(Light, TheTintRampRisesOverItsOwnEntriesWhateverThePictureWidth)
{
    // Black, mid grey twice and white on a picture four pixels wide, mapped fully through black, red and
    // white with the brightness ramp. The ramp's 256 entries are stretched to the four of the picture
    // (sampled at entries 31.5, 95.5, 159.5 and 223.5) and the mapped colours to 0 ... 255: the grey takes
    // a dark red (95.5, 0, 0) scaled by 255 / 223.5. Were the value reckoned by the width of 4, every entry
    // from the fourth on would be at full brightness, and the grey a pure red of 255.
    ToolkitImage picture(4, 1, 1, 3, 0.0f);
    for (int c = 0; c < 3; ++c) {
        picture(1, 0, 0, c) = 128.0f;
        picture(2, 0, 0, c) = 128.0f;
        picture(3, 0, 0, c) = 255.0f;
    }
    OImageLight::applyColorGradient(
        picture,
        {NCore::RGBColor{0, 0, 0, 255}, NCore::RGBColor{255, 0, 0, 255}, NCore::RGBColor{255, 255, 255, 255}},
        1.0f, true, nullptr);
    EXPECT_NEAR(picture(1, 0, 0, 0), 95.5f * 255.0f / 223.5f, 1.0f);
    EXPECT_EQ(picture(1, 0, 0, 1), 0.0f);
    EXPECT_EQ(picture(2, 0, 0, 0), picture(1, 0, 0, 0));
    EXPECT_NEAR(picture(0, 0, 0, 0), 31.5f * 255.0f / 223.5f, 1.0f);
    EXPECT_EQ(picture(3, 0, 0, 0), 255.0f);
    EXPECT_GT(picture(3, 0, 0, 1), 150.0f) << "the bright end turns pale";

    ToolkitImage ramp;
    OImageLight::makeColorRamp(ramp, {NCore::RGBColor{0, 0, 0, 0}, NCore::RGBColor{200, 100, 0, 0}}, 3, 3);
    ASSERT_EQ(ramp.width(), 3);
    EXPECT_EQ(ramp(1, 0, 0, 0), 100.0f);
    EXPECT_EQ(ramp(2, 0, 0, 1), 100.0f);
    OImageLight::makeColorRamp(ramp, {NCore::RGBColor{0, 0, 0, 0}}, 0, 3);
    EXPECT_TRUE(ramp.is_empty());
}

TEST(Warp, SwellsOrShrinksAboutItsPositionAndZoomsTheWholeFrame)
{
    const auto warp = OImageWarpObject::Create();
    place(warp, 30, 30, 20, 20);
    // Nothing, or less than a thousandth, changes nothing.
    for (const double amount : {0.0, 0.0005}) {
        warp->getDistorsion()->setValue(amount);
        warp->getZoom()->setValue(amount);
        const auto frame = blackSquare(9);
        const auto before = pixelsOf(frame);
        ASSERT_TRUE(run(warp, frame));
        EXPECT_EQ(pixelsOf(frame), before) << amount;
    }
    warp->getZoom()->setValue(0.0);
    const int square = darkPixels(blackSquare(9));
    struct Case
    {
        double distorsion;
        bool swells;
    };
    for (const Case c : {Case{1.0, true}, Case{-1.0, false}}) {
        warp->getDistorsion()->setValue(c.distorsion);
        const auto frame = blackSquare(9);
        ASSERT_TRUE(run(warp, frame));
        EXPECT_EQ(pixelsOf(frame)(30, 30, 0, 0), 0.0f) << "the centre keeps its colour";
        EXPECT_NEAR(pixelsOf(frame)(0, 30, 0, 0), 255.0f, 1.0f) << "far from the spot";
        if (c.swells)
            EXPECT_GT(darkPixels(frame), square + 20) << c.distorsion;
        else
            EXPECT_LT(darkPixels(frame), square - 20) << c.distorsion;
    }

    // Zoom 1 doubles the frame about the position (a fixed point), -1 halves it and leaves its border 0
    // in every channel, alpha included.
    warp->getDistorsion()->setValue(0.0);
    warp->getZoom()->setValue(1.0);
    auto frame = blackSquare(9);
    ASSERT_TRUE(run(warp, frame));
    EXPECT_NEAR(darkPixels(frame), 4 * square, square);
    EXPECT_EQ(pixelsOf(frame)(30, 30, 0, 0), 0.0f);
    warp->getZoom()->setValue(-1.0);
    frame = blackSquare(21);
    ASSERT_TRUE(run(warp, frame));
    EXPECT_NEAR(darkPixels(frame), darkPixels(blackSquare(21)) / 4, 20);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(pixelsOf(frame)(1, 1, 0, c), 0.0f) << c;
    EXPECT_EQ(pixelsOf(frame)(30, 15, 0, 3), 255.0f);
    // A warp placed off the frame bends what its spot reaches and zooms about a point outside.
    place(warp, -10, -10, 40, 40);
    warp->getDistorsion()->setValue(1.0);
    warp->getZoom()->setValue(1.0);
    frame = blackSquare(9);
    ASSERT_TRUE(run(warp, frame));
    EXPECT_TRUE(std::isfinite(pixelsOf(frame).sum()));
    EXPECT_TRUE(run(warp, nullptr));
}

TEST(LightAndWarp, TakePartInTheNormalPassOnlyAndDrawOutlinesInPreviews)
{
    const auto light = OImageLight::Create();
    const auto warp = OImageWarpObject::Create();
    EXPECT_TRUE(light->acceptsPass(0, nullptr));
    EXPECT_FALSE(light->acceptsPass(1, nullptr));
    EXPECT_FALSE(warp->acceptsPass(1, nullptr));
    warp->getDistorsion()->setValue(1.0);

    // In a preview widget both draw the dashed outline of the box instead.
    for (const NProcess::MOperation::Shared& object :
         {NProcess::MOperation::Shared(light), NProcess::MOperation::Shared(warp)}) {
        place(std::static_pointer_cast<MImageObject>(object), 20, 20, 20, 10);
        const auto frame = makeImage(40, 40, 4, 0.0f);
        ASSERT_TRUE(run(object, frame, 0, true));
        EXPECT_GT(pixelsOf(frame).get_shared_channel(0).get_crop(10, 14, 30, 26).max(), 100.0f);
        EXPECT_EQ(pixelsOf(frame)(20, 20, 0, 0), 0.0f) << "the inside is left";
        EXPECT_EQ(pixelsOf(frame)(2, 2, 0, 0), 0.0f);
    }
}

TEST(ParticleGenerator, OneSeedGivesOnePictureOnAnyWorkerAndRandomizeDrawsANewSeed)
{
    const auto particles = OImageParticleGenerator::Create();
    // A new generator: 100 particles of 1 to 2 percent, half to fully opaque, blurred 1 to 10, seed 0, and
    // one white round particle on a transparent ground.
    EXPECT_EQ(particles->getDensity()->getValue(nullptr), 100);
    EXPECT_EQ(particles->getSizeMax()->getValue(nullptr), 2.0);
    EXPECT_EQ(particles->getOpacityMin()->getValue(nullptr), 50.0);
    EXPECT_EQ(particles->getBlurMax()->getValue(nullptr), 10.0);
    EXPECT_EQ(particles->getSeed()->getValue(nullptr), 0);
    ASSERT_EQ(particles->getShape()->getItems()->getItemCount(), 1u);
    const auto shape =
        std::dynamic_pointer_cast<MParticleShapeBrush>(particles->getShape()->getValue(nullptr));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->getPatternType()->getValue(nullptr), "Round Dots");
    EXPECT_EQ(shape->getColor()->getValue(nullptr).red, 255.0);
    EXPECT_EQ(shape->getBgOpacity()->getValue(nullptr), 0.0);
    particles->getDensity()->setValue(40);
    particles->getSizeMin()->setValue(5.0);
    particles->getSizeMax()->setValue(10.0);
    // Density 0 draws nothing.
    particles->getDensity()->setValue(0);
    auto empty = makeImage(30, 20, 4, 0.0f);
    ASSERT_TRUE(run(particles, empty));
    EXPECT_EQ(pixelsOf(empty).max(), 0.0f);
    particles->getDensity()->setValue(40);
    particles->getSeed()->setValue(1234);
    std::vector<MImage::Shared> frames(4);
    std::vector<std::thread> workers;
    for (auto& frame : frames)
        workers.emplace_back([&particles, &frame] {
            frame = makeImage(80, 60, 4, 0.0f);
            EXPECT_TRUE(run(particles, frame));
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_GT(pixelsOf(frames[0]).max(), 100.0f) << "white particles on black";
    for (const auto& frame : frames)
        EXPECT_EQ(pixelsOf(frame), pixelsOf(frames[0]));
    // The runs shaped their particles with copies: the user's brush keeps its own values.
    const auto brush =
        std::dynamic_pointer_cast<MParticleShapeBrush>(particles->getShape()->getValue(nullptr));
    EXPECT_EQ(brush->getTextureSize()->getValue(nullptr), 10.0);
    EXPECT_FALSE(particles->acceptsPass(1, nullptr));

    const auto context = NProcess::MOperationContext::Create(particles, nullptr, nullptr, nullptr);
    particles->getRandomize()->setValue(true, context);
    EXPECT_TRUE(particles->parameterChanged(particles->getRandomize(), context));
    EXPECT_FALSE(particles->getRandomize()->getValue(nullptr));
    const int seed = particles->getSeed()->getValue(context);
    EXPECT_TRUE(particles->parameterChanged(particles->getDensity(), context));
    EXPECT_EQ(particles->getSeed()->getValue(context), seed);
}

TEST(EffectObjects, TheirTypesLabelAndHideTheFieldsTheEditorShows)
{
    using NReflection::Attribute::InfoLabel;
    using NReflection::Attribute::UIHidden;
    struct Case
    {
        std::shared_ptr<NReflection::MType> type;
        const char* field;
        const char* label; // null: the field is looked at for being hidden
    };
    const Case cases[] = {
        {OImageLight::Class(), "Opacity", "Intensity"},
        {OImageLight::Class(), "Rotate", "Angle"},
        {OImageLight::Class(), "ColorAmount", "Color Amount"},
        {OImageLight::Class(), "LightColor", "Color"},
        {OImageLight::Class(), "Blend", nullptr},
        {OImageLight::Class(), "SourceRotate", nullptr},
        {OImageWarpObject::Class(), "Rotate", "Angle"},
        {OImageWarpObject::Class(), "Opacity", nullptr},
        {OImageWarpObject::Class(), "Distorsion", "Distorsion"},
        {OImageAreaSelector::Class(), "ApplyToImage", nullptr},
        {OImageAreaSelector::Class(), "Blend", nullptr},
        {OImageAreaSelector::Class(), "FlipY", nullptr},
        {OImageHalftone::Class(), "DotSize", "Dot Size"},
        {OImageHalftone::Class(), "ShapeGroup", "Shape & Color"},
        {OImageParticleGenerator::Class(), "Seed", nullptr},
        {OImageParticleGenerator::Class(), "SizeMin", "Size Min."},
        {OImageParticleGenerator::Class(), "ShapeGroup", "Particle Shape"},
        {MParticleShapeBrush::Class(), "Opacity", nullptr},
        {MParticleShapeBrush::Class(), "BgColor", nullptr},
        {MHalftoneBrush::Class(), "TextureSpacing", nullptr},
    };
    for (const auto& c : cases) {
        if (c.label) {
            const auto text = NReflection::MString::Cast(c.type->getFieldProperty(c.field, InfoLabel));
            ASSERT_TRUE(text) << c.type->getNameValue() << "." << c.field;
            EXPECT_EQ(text->getValue(), c.label) << c.type->getNameValue() << "." << c.field;
        } else {
            const auto hidden = NReflection::MBoolean::Cast(c.type->getFieldProperty(c.field, UIHidden));
            EXPECT_TRUE(hidden && hidden->getValue()) << c.type->getNameValue() << "." << c.field;
        }
    }
    const auto light = NReflection::MString::Cast(OImageLight::Class()->getDecoration(InfoLabel));
    EXPECT_EQ(light ? light->getValue() : std::string(), "Light");
    const auto halftone = NReflection::MString::Cast(OImageHalftone::Class()->getDecoration(InfoLabel));
    EXPECT_EQ(halftone ? halftone->getValue() : std::string(), "Half Tone");

    // A new area: no effects yet, ApplyToImage off, its angle offered.
    (void)MImageFilterOperationSequence::Class();
    const auto area = OImageAreaSelector::Create();
    ASSERT_TRUE(area->getSubOperations());
    EXPECT_EQ(area->getSubOperations()->getOperationCount(), 0u);
    EXPECT_FALSE(area->getApplyToImage()->getValue(nullptr));
    EXPECT_TRUE(area->getRotate()->getIsEnabledValue());
}

TEST(EffectObjects, ASetterRecordsTheNewParameterSoThatRedoRestoresIt)
{
    const auto& manager = NReflection::MTransactionManager::Singleton();
    const auto root = NReflection::MObjectVector::Create();
    const auto light = OImageLight::Create();
    const auto warp = OImageWarpObject::Create();
    const auto file = OImageFileObject::Create();
    const auto folder = OImageDirObject::Create();
    for (const NReflection::MObject::Shared& object :
         {NReflection::MObject::Shared(light), NReflection::MObject::Shared(warp),
          NReflection::MObject::Shared(file), NReflection::MObject::Shared(folder)})
        ASSERT_TRUE(root->addItem(object));
    struct Case
    {
        const char* name;
        std::function<NReflection::MObject::Shared()> get;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"ColorAmount", [&] { return light->getColorAmount(); },
         [&] {
             light->setColorAmount(NProcess::MDoubleParameter::Create("ColorAmount", 0.9, 0, 1, 0.01, false));
         }},
        {"LightColor", [&] { return light->getLightColor(); },
         [&] {
             light->setLightColor(
                 NProcess::MColorParameter::Create("LightColor", NCore::RGBColor{1, 2, 3, 4}));
         }},
        {"Distorsion", [&] { return warp->getDistorsion(); },
         [&] {
             warp->setDistorsion(NProcess::MDoubleParameter::Create("Distorsion", 1, -2, 2, 0.01, false));
         }},
        {"Zoom", [&] { return warp->getZoom(); },
         [&] { warp->setZoom(NProcess::MDoubleParameter::Create("Zoom", 2, -10, 10, 0.1, false)); }},
        {"SourceScale", [&] { return file->getSourceScale(); },
         [&] {
             file->setSourceScale(NProcess::MDoubleParameter::Create("SourceScale", 2, 0, 10, 0.1, false));
         }},
        {"ImageFile", [&] { return file->getImageFile(); },
         [&] {
             file->setImageFile(NProcess::MFileParameter::Create("ImageFile", std::string("a.png"), nullptr));
         }},
        {"ImageDir", [&] { return folder->getImageDir(); },
         [&] {
             folder->setImageDir(NProcess::MDirectoryParameter::Create("ImageDir", std::string("pictures")));
         }},
    };
    int64_t step = 1;
    for (const auto& c : cases) {
        const auto before = c.get();
        ASSERT_TRUE(manager->beginTransaction(root, step));
        c.set();
        ASSERT_TRUE(manager->endTransaction(root, step++));
        const auto after = c.get();
        ASSERT_NE(after, before) << c.name;
        ASSERT_TRUE(manager->rollbackTransaction(root)) << c.name;
        EXPECT_EQ(c.get(), before) << c.name;
        ASSERT_TRUE(manager->commitTransaction(root)) << c.name;
        EXPECT_EQ(c.get(), after) << c.name << " is redone with the parameter it was given";
    }
    (void)manager->clearTransactions(root.get());
}

namespace {

// Runs the operations as one sequence of a document frame, both passes, on the picture; the frame after.
MImage::Shared renderSequence(const std::vector<NProcess::MOperation::Shared>& operations,
                              const MImage::Shared& picture)
{
    const auto sequence = NProcess::MOperationSequence::Create();
    for (const auto& operation : operations)
        EXPECT_TRUE(sequence->addOperation(operation));
    const auto context = NProcess::MOperationContext::Create(nullptr, nullptr, nullptr, nullptr);
    context->setFrameScaleValue(1.0f);
    const auto task = NProcess::MOperationTask::Create(sequence, NProcess::MTaskController::Create(), context,
                                                       nullptr, std::string());
    task->setInputObject(picture);
    EXPECT_TRUE(task->execute(0, 1));
    const auto output = NMedia::MImage::Cast(task->getOutputObject());
    return output ? output : picture;
}

std::shared_ptr<OImageCanvasFill> solidFill(const NCore::RGBColor& colour, double opacity = 1.0)
{
    const auto fill = OImageCanvasFill::Create();
    fill->getBackground()->setCurrentIndex(1);
    const auto brush = std::dynamic_pointer_cast<MSolidBrush>(fill->getBackground()->getValue(nullptr));
    brush->getColor()->setValue(colour);
    brush->getOpacity()->setValue(opacity);
    return fill;
}

// A small picture with something to see: a diagonal colour gradient, a dark disc and light stripes.
MImage::Shared syntheticPicture()
{
    auto picture = makeImage(160, 120, 4, 255.0f);
    auto& pixels = pixelsOf(picture);
    cimg_forXY(pixels, x, y)
    {
        pixels(x, y, 0, 0) = 40.0f + 200.0f * x / 159.0f;
        pixels(x, y, 0, 1) = 60.0f + 150.0f * y / 119.0f;
        pixels(x, y, 0, 2) = 220.0f - 180.0f * (x + y) / 278.0f;
        const float dx = x - 60.0f;
        const float dy = y - 60.0f;
        if (dx * dx + dy * dy < 25.0f * 25.0f)
            for (int c = 0; c < 3; ++c)
                pixels(x, y, 0, c) *= 0.3f;
        if ((x / 8) % 4 == 0 && y > 90)
            for (int c = 0; c < 3; ++c)
                pixels(x, y, 0, c) = 245.0f;
    }
    return picture;
}

} // namespace

TEST(EffectObjects, ADocumentSequenceFillsLightsAndWarpsTheFrameOnceOverBothPasses)
{
    const auto light = OImageLight::Create();
    place(light, 30, 30, 30, 30);
    const auto warp = OImageWarpObject::Create();
    place(warp, 30, 30, 30, 30);
    warp->getZoom()->setValue(1.0);
    const auto frame = renderSequence({solidFill(NCore::RGBColor{100, 100, 100, 255}), light, warp},
                                      makeImage(61, 61, 3, 0.0f));
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->getSpectrum(), 4u);
    // The light's 1.75 at its centre, once: the overlay pass neither lights nor zooms again.
    EXPECT_NEAR(pixelsOf(frame)(30, 30, 0, 0), 175.0f, 1.0f);
    // The zoom doubled the spot about its centre: each pixel shows the light of half its distance.
    const auto unzoomed =
        renderSequence({solidFill(NCore::RGBColor{100, 100, 100, 255}), light}, makeImage(61, 61, 3, 0.0f));
    EXPECT_NEAR(pixelsOf(unzoomed)(0, 0, 0, 0), 100.0f, 0.5f);
    for (const int x : {0, 18, 42, 60})
        EXPECT_NEAR(pixelsOf(frame)(x, 30, 0, 0), pixelsOf(unzoomed)(15 + x / 2, 30, 0, 0), 2.0f) << x;
    EXPECT_EQ(pixelsOf(frame)(0, 0, 0, 3), 255.0f);
}

// With ZAVREK_OBJECT_PICTURES naming a folder, the objects' work on a small synthetic picture is written
// there as PNG files to be looked at.
TEST(EffectObjects, PicturesOfTheirWorkCanBeWrittenToLookAt)
{
    const char* folder = std::getenv("ZAVREK_OBJECT_PICTURES");
    const auto light = OImageLight::Create();
    place(light, 100, 50, 90, 60);
    light->getRotate()->setValue(30.0);
    light->getOpacity()->setValue(0.3);
    light->getLightColor()->setValue(NCore::RGBColor{255, 140, 0, 255});
    light->getColorAmount()->setValue(0.7);
    const auto warp = OImageWarpObject::Create();
    place(warp, 60, 60, 60, 60);
    warp->getDistorsion()->setValue(1.0);
    const auto zoom = OImageWarpObject::Create();
    place(zoom, 60, 60, 60, 60);
    zoom->getZoom()->setValue(-0.5);
    const auto halftone = OImageHalftone::Create();
    halftone->getDotSize()->setValue(5.0);
    const auto colouredHalftone = OImageHalftone::Create();
    colouredHalftone->getDotSize()->setValue(4.0);
    colouredHalftone->getColorFromImage()->setValue(true);
    const auto fill = OImageCanvasFill::Create();
    fill->getBackground()->setCurrentIndex(2);
    const std::pair<const char*, std::vector<NProcess::MOperation::Shared>> runs[] = {
        {"picture", {}},
        {"light", {light}},
        {"warp-distorsion", {warp}},
        {"warp-zoom-out", {zoom}},
        {"halftone", {halftone}},
        {"halftone-colour", {colouredHalftone}},
        {"canvas-fill-gradient", {fill}},
        {"canvas-fill-half-blue", {solidFill(NCore::RGBColor{0, 0, 255, 255}, 0.5)}},
    };
    for (const auto& [name, operations] : runs) {
        const auto frame = renderSequence(operations, syntheticPicture());
        ASSERT_TRUE(frame) << name;
        if (!folder)
            continue;
        QImage picture(static_cast<int>(frame->getWidth()), static_cast<int>(frame->getHeight()),
                       QImage::Format_ARGB32);
        ASSERT_TRUE(imageToQImage(frame, picture));
        ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder)));
        EXPECT_TRUE(picture.save(QString::fromUtf8(folder) + "/" + name + ".png", "PNG")) << name;
    }
}

// The objects that change the frame rather than draw a shape: the canvas fill, the halftone, the area,
// the light, the warp and the particles, and their outlines in preview widgets.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/MHalftoneBrush.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MParticleShapeBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/OImageAreaSelector.h"
#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImageLight.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImageWarpObject.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(CanvasFill, OffersFiveBrushesAndFillsOrClearsTheCanvas)
{
    const auto fill = OImageCanvasFill::Create();
    ASSERT_EQ(fill->getBackground()->getItems()->getItemCount(), 5u);
    EXPECT_TRUE(fill->getBackground()->getValue(nullptr)->getType()->is(MNoBrush::Class()));
    auto frame = makeImage(8, 6, 4, 200.0f);
    ASSERT_TRUE(run(fill, frame));
    EXPECT_EQ(pixelsOf(frame).max(), 0.0f) << "transparent black everywhere";

    fill->getBackground()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(fill->getBackground()->getValue(nullptr))
        ->getColor()
        ->setValue(NCore::RGBColor{10, 20, 30, 255});
    frame = makeImage(8, 6, 3, 200.0f);
    ASSERT_TRUE(run(fill, frame));
    EXPECT_EQ(pixelsOf(frame)(7, 5, 0, 2), 30.0f);
    EXPECT_EQ(pixelsOf(frame)(0, 0, 0, 0), 10.0f);
    EXPECT_FALSE(run(fill, nullptr)) << "no frame to fill";
}

TEST(Halftone, DarkCellsGetLargerDotsAndAUniformPictureDividesByNothing)
{
    const auto halftone = OImageHalftone::Create();
    halftone->getDotSize()->setValue(10.0);
    halftone->getPrecision()->setValue(8.0);
    const auto frame = halves(100, 40, 4);
    ASSERT_TRUE(run(halftone, frame));
    // Black dots on white: the dark half holds far more ink than the light one.
    EXPECT_GT(darkness(frame, 0, 50), darkness(frame, 50, 100) + 40.0f);
    for (const float value : {pixelsOf(frame).min(), pixelsOf(frame).max()})
        EXPECT_TRUE(std::isfinite(value));

    // The user's brush is left as it was.
    const auto brush = std::dynamic_pointer_cast<MHalftoneBrush>(halftone->getDotShape()->getValue(nullptr));
    EXPECT_EQ(brush->getBgOpacity()->getValue(nullptr), 1.0);

    for (const float grey : {0.0f, 128.0f, 255.0f}) {
        const auto uniform = makeImage(30, 30, 3, grey);
        ASSERT_TRUE(run(halftone, uniform));
        EXPECT_TRUE(std::isfinite(pixelsOf(uniform).sum())) << grey;
    }
    EXPECT_FLOAT_EQ(OImageHalftone::levelOf(100.0f, 100.0f, 100.0f, 11), 100.0f / 255.0f * 10.0f);
    EXPECT_FLOAT_EQ(OImageHalftone::levelOf(50.0f, 0.0f, 100.0f, 11), 5.0f);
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

    // With ApplyToImage on nothing runs; the overlay pass never draws it.
    area->getApplyToImage()->setValue(true);
    frame = halves(40, 40, 4);
    ASSERT_TRUE(run(area, frame));
    EXPECT_EQ(pixelsOf(frame)(15, 20, 0, 0), 0.0f);
    area->getApplyToImage()->setValue(false);
    area->getOverlay()->setValue(true);
    frame = halves(40, 40, 4);
    ASSERT_TRUE(run(area, frame, 1));
    EXPECT_EQ(pixelsOf(frame)(15, 20, 0, 0), 0.0f);
}

TEST(LightAndWarp, TakePartInTheNormalPassOnlyAndDrawOutlinesInPreviews)
{
    const auto light = OImageLight::Create();
    const auto warp = OImageWarpObject::Create();
    EXPECT_TRUE(light->acceptsPass(0, nullptr));
    EXPECT_FALSE(light->acceptsPass(1, nullptr));
    EXPECT_FALSE(warp->acceptsPass(1, nullptr));
    EXPECT_EQ(light->getOpacity()->getValue(nullptr), 0.15);
    EXPECT_FALSE(light->getSubOperations());

    // The light brightens the centre of its box most and leaves far pixels alone.
    place(light, 50, 50, 60, 60);
    auto frame = makeImage(100, 100, 3, 100.0f);
    ASSERT_TRUE(run(light, frame));
    EXPECT_GT(pixelsOf(frame)(50, 50, 0, 0), 130.0f);
    EXPECT_GT(pixelsOf(frame)(50, 50, 0, 0), pixelsOf(frame)(70, 50, 0, 0));
    EXPECT_NEAR(pixelsOf(frame)(0, 0, 0, 0), 100.0f, 0.5f);
    // A box without extent casts no light.
    place(light, 50, 50, 0, 0);
    frame = makeImage(100, 100, 3, 100.0f);
    ASSERT_TRUE(run(light, frame));
    EXPECT_EQ(pixelsOf(frame).max(), 100.0f);

    // A warp without distortion or zoom changes nothing; with them it moves pixels inside its ellipse only.
    place(warp, 20, 20, 30, 30);
    frame = halves(40, 40, 3);
    auto before = pixelsOf(frame);
    ASSERT_TRUE(run(warp, frame));
    EXPECT_EQ((pixelsOf(frame) - before).abs().max(), 0.0f);
    warp->getDistorsion()->setValue(1.0);
    warp->getZoom()->setValue(3.0);
    ASSERT_TRUE(run(warp, frame));
    EXPECT_GT((pixelsOf(frame) - before).abs().max(), 0.0f);
    EXPECT_EQ(pixelsOf(frame)(1, 1, 0, 0), before(1, 1, 0, 0));
    EXPECT_EQ(OImageWarpObject::sourceFactor(1.0, 2.0, 10.0), 1.0);

    // In a preview widget both draw the dashed outline of the box instead.
    for (const NProcess::MOperation::Shared& object :
         {NProcess::MOperation::Shared(light), NProcess::MOperation::Shared(warp)}) {
        place(std::static_pointer_cast<MImageObject>(object), 20, 20, 20, 10);
        frame = makeImage(40, 40, 4, 0.0f);
        ASSERT_TRUE(run(object, frame, 0, true));
        EXPECT_GT(pixelsOf(frame).get_shared_channel(0).get_crop(10, 14, 30, 26).max(), 100.0f);
        EXPECT_EQ(pixelsOf(frame)(20, 20, 0, 0), 0.0f) << "the inside is left";
        EXPECT_EQ(pixelsOf(frame)(2, 2, 0, 0), 0.0f);
    }
}

TEST(ParticleGenerator, OneSeedGivesOnePictureOnAnyWorkerAndRandomizeDrawsANewSeed)
{
    const auto particles = OImageParticleGenerator::Create();
    particles->getDensity()->setValue(40);
    particles->getSizeMin()->setValue(5.0);
    particles->getSizeMax()->setValue(10.0);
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

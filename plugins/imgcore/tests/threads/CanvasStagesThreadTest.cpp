// The canvas renderer keeps the picture after each operation of the edited document: a change runs only
// the operations from the changed one on, and the picture is bit for bit the one a renderer that keeps
// nothing makes, with the effects plug-in loaded from an installation as the program loads it. Under
// ThreadSanitizer too: requests come while runs are under way, and a run cut short keeps nothing partial.

#include "CanvasRendererPlugins.h"
#include "ImageLayerStandIns.h"
#include "ImageUi/MFrameRenderer.h"
#include "InstalledImagePlugins.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Model/MCompositionFrame.h"
#include "Model/MFrameStageCache.h"
#include "PluginInstallation.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace NReflection;
using NMedia::MImage;

namespace CanvasStageTests {

// Noise over blocks and edges, so that every effect of the stack changes every picture.
unsigned photoSample(unsigned x, unsigned y, unsigned c, unsigned seed)
{
    const unsigned block = ((x / 23 + y / 17 + seed) % 3) * 70 + 30;
    const unsigned noise = (x * 73856093u ^ y * 19349663u ^ (c + seed) * 83492791u) % 41;
    return (block + noise + c * 9) % 256;
}

// Smooth light, larger shapes and a fine grain, as a photograph has them.
unsigned photographSample(unsigned x, unsigned y, unsigned c, unsigned seed)
{
    const double light = 90.0 + 60.0 * std::sin(x / 900.0 + c) * std::cos(y / 700.0 + seed);
    const double shapes = ((x / 310 + y / 270) % 4) * 18.0;
    const double grain = double((x * 2654435761u ^ y * 40503u ^ c * 97u) % 13);
    return static_cast<unsigned>(std::clamp(light + shapes + grain, 0.0, 255.0));
}

// A renderer and its live process as the viewer makes them, delivering to this test.
struct LiveRenderer
{
    std::mutex lock;
    MImage::Shared last;
    int delivered = 0;
    MString::Shared viewer = MString::Create("viewer");
    NProcess::MFrameRenderer::Shared renderer;
    NProcess::MProcess::Shared process;

    explicit LiveRenderer(uint64_t id)
    {
        renderer = NProcess::MFrameRenderer::Create(viewer, [this](const MImage::Shared& image) {
            std::lock_guard<std::mutex> guard(lock);
            last = image;
            ++delivered;
        });
        process = NProcess::MProcess::CreateLiveProcess("MCompositionFrameProcess", id, renderer, 1);
    }
    ~LiveRenderer()
    {
        if (process)
            (void)process->terminateProcess();
    }

    int deliveries()
    {
        std::lock_guard<std::mutex> guard(lock);
        return delivered;
    }
    // The picture of the latest request, once it has arrived.
    MImage::Shared latest(int after)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (delivered > after && last && renderer->isLatest(last))
                    return last;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }
    MImage::Shared render(const NModel::MCompositionFrame::Shared& frame, float scale,
                          const NModel::MDocument::Shared& edited)
    {
        const int before = deliveries();
        EXPECT_TRUE(renderer->request(frame, scale, true, false, edited));
        return latest(before);
    }
    NModel::MFrameStageCache::Figures figures() const
    {
        const auto cache = renderer->getStageCache();
        return cache ? cache->getFigures() : NModel::MFrameStageCache::Figures();
    }
};

::testing::AssertionResult samePicture(const MImage::Shared& picture, const MImage::Shared& expected)
{
    if (!picture || !expected || !picture->getImage() || !expected->getImage())
        return ::testing::AssertionFailure() << "a picture is missing";
    if (picture->getWidth() != expected->getWidth() || picture->getHeight() != expected->getHeight() ||
        picture->getSpectrum() != expected->getSpectrum() || picture->getDepth() != expected->getDepth())
        return ::testing::AssertionFailure() << "the sizes differ";
    const uint64_t values =
        picture->getWidth() * picture->getHeight() * picture->getDepth() * picture->getSpectrum();
    uint64_t differing = 0;
    const float* a = picture->getPixels();
    const float* b = expected->getPixels();
    for (uint64_t i = 0; i < values; ++i)
        if (std::memcmp(a + i, b + i, sizeof(float)) != 0)
            ++differing;
    if (differing)
        return ::testing::AssertionFailure() << differing << " of " << values << " values differ";
    return ::testing::AssertionSuccess();
}

// A photograph in an image document with a stack of ten effects of the installed plug-in.
class CanvasStages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CanvasRendererPlugins::load());
        (void)NProcess::MFrameRenderer::Class();
    }
    static void TearDownTestSuite() { NProcess::MProcess::terminateAllProcesses(); }

    void SetUp() override
    {
        picture = CanvasRendererPlugins::home().folder() + (photograph ? "Photograph.jpg" : "Stack.png");
        writePicture(0);
        ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(picture, project));
        const std::vector<std::pair<const char*, std::function<void(const NProcess::MOperation::Shared&)>>>
            stack = {
                {"OImageBrightness",
                 [](const auto& e) {
                     setNumber(e, "Brightness", 12);
                     setNumber(e, "Contrast", 8);
                 }},
                {"OImageExposure", [](const auto& e) { setNumber(e, "Exposure", 0.3); }},
                {"OImageBlur", [](const auto& e) { setNumber(e, "Amount", 1.5); }},
                {"OImageSharpen", [](const auto& e) { setNumber(e, "Sharpness", 40); }},
                {"OImageVibrance", [](const auto& e) { setNumber(e, "Amount", 30); }},
                {"OImageHSL",
                 [](const auto& e) {
                     setNumber(e, "Hue", 10);
                     setNumber(e, "Saturation", 15);
                 }},
                {"OImageColorCurves", [](const auto&) {}},
                {"OImageVignette", [](const auto& e) { setNumber(e, "Opacity", 0.6); }},
                {"OImageUnsharpMask", [](const auto& e) { setNumber(e, "Sharpness", 50); }},
                {"OImageGrain",
                 [](const auto& e) {
                     setNumber(e, "Amount", 30);
                     setNumber(e, "Seed", 7);
                 }},
            };
        for (const auto& [name, set] : stack) {
            auto effect = NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(name));
            ASSERT_TRUE(effect) << name;
            set(effect);
            ASSERT_TRUE(project.document->addOperation(effect)) << name;
            effects.push_back(effect);
        }
        frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
        ASSERT_TRUE(frame);
        const auto sequence = frame->getDocumentFrame(project.document)->getOperationSequence();
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i) {
            if (sequence->getOperation(i) == effects.front())
                firstEffect = i;
            if (ImageLayerTest::OImageObject::Cast(sequence->getOperation(i))) {
                layer = i;
                layerOperation = sequence->getOperation(i);
            }
        }
        operations = sequence->getOperationCount();
        ASSERT_EQ(operations, firstEffect + effects.size());
        while (canvasSteps < operations && sequence->getOperation(canvasSteps)->makesCanvas())
            ++canvasSteps;
        ASSERT_GT(canvasSteps, 0u);
        ASSERT_LT(canvasSteps, layer + 1);
    }

    void writePicture(unsigned seed)
    {
        if (photograph) {
            ASSERT_TRUE(ZavrekTest::writeJpeg(
                picture, 6000, 4000, ZavrekTest::JpegColours::Rgb,
                [seed](unsigned x, unsigned y, unsigned c) { return photographSample(x, y, c, seed); }));
            return;
        }
        ASSERT_TRUE(ZavrekTest::writePng(picture, 192, 128, 3, [seed](unsigned x, unsigned y, unsigned c) {
            return photoSample(x, y, c, seed);
        }));
    }

    static void setNumber(const NProcess::MOperation::Shared& effect, const char* name, double value)
    {
        const auto field = effect->getField(name);
        if (const auto number = NProcess::MDoubleParameter::Cast(field))
            number->setValue(value);
        else if (const auto whole = NProcess::MIntegerParameter::Cast(field))
            whole->setValue(static_cast<int32_t>(value));
        else
            ADD_FAILURE() << "no number " << name;
    }

    // A change as an editor makes it: one undo step.
    void change(const NProcess::MOperation::Shared& effect, const char* name, double value)
    {
        auto* transactions = MTransactionManager::Singleton().get();
        ASSERT_TRUE(transactions->beginTransaction(project.model, 4711));
        setNumber(effect, name, value);
        ASSERT_TRUE(transactions->endTransaction(project.model, 4711));
    }

    // A renderer that keeps nothing renders the frame from the beginning.
    MImage::Shared fullRender(float scale = 1.0f)
    {
        LiveRenderer fresh(5001);
        return fresh.render(frame, scale, nullptr);
    }

    // A 6000 x 4000 photograph-like picture in place of the small one.
    bool photograph = false;
    std::string picture;
    InstalledImagePlugins::ImageDocumentProject project;
    std::vector<NProcess::MOperation::Shared> effects;
    NModel::MCompositionFrame::Shared frame;
    uint64_t firstEffect = 0;
    uint64_t layer = 0;
    NProcess::MOperation::Shared layerOperation;
    uint64_t operations = 0;
    // The operations before the layer that make the canvas's blank page; a run from the beginning keeps
    // none of their pictures.
    uint64_t canvasSteps = 0;
};

} // namespace CanvasStageTests

using CanvasStageTests::CanvasStages;
using CanvasStageTests::LiveRenderer;
using CanvasStageTests::samePicture;

TEST_F(CanvasStages, TenEffectsRunFromTheChangedOneAndGiveTheFullRendersPicture)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    ASSERT_TRUE(samePicture(live.render(frame, 1.0f, document), fullRender()));
    EXPECT_EQ(live.figures().first, 0u);
    EXPECT_EQ(live.figures().pictures, operations - canvasSteps);

    const struct
    {
        const char* what;
        std::function<void()> edit;
        uint64_t first;
        uint64_t run;
    } steps[] = {
        {"the last effect", [&] { change(effects.back(), "Seed", 8); }, operations - 1, 1},
        {"the first effect", [&] { change(effects.front(), "Brightness", -6); }, firstEffect, 10},
        {"nothing", [] {}, operations, 0},
        // The pictures the eighth's run made again, copied into the buffers the run before left, serve
        // the sixth: a stale spare would show here.
        {"the eighth effect", [&] { change(effects[7], "Opacity", 0.4); }, firstEffect + 7, 3},
        {"the sixth, after the eighth", [&] { change(effects[5], "Hue", 25); }, firstEffect + 5, 5},
        {"the eighth, after the sixth", [&] { change(effects[7], "Opacity", 0.5); }, firstEffect + 7, 3},
        {"disabling the fifth", [&] { effects[4]->setEnabledValue(false); }, firstEffect + 4, 5},
        {"its parameter while it is off", [&] { change(effects[4], "Amount", 55); }, firstEffect + 4, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int layerRuns = ImageLayerTest::OImageObject::runs();
        step.edit();
        const auto picture = live.render(frame, 1.0f, document);
        EXPECT_EQ(live.figures().first, step.first);
        EXPECT_EQ(live.figures().operationsRun, step.run);
        EXPECT_EQ(ImageLayerTest::OImageObject::runs(), layerRuns) << "the layer drew again";
        EXPECT_TRUE(samePicture(picture, fullRender()));
    }
    // The copies of the later runs went into the buffers of the pictures the runs before dropped.
    EXPECT_GT(live.figures().reused, operations);
    EXPECT_LE(live.figures().bytes, live.figures().budget);
}

// Brightness, Blur, HSL and Vignette each follow a kept picture and write out of place: a change of the
// first effect starts from the picture before it without copying it, keeps the pictures before the other
// three without copying them, and its picture is the full render's. While the first effect is adjusted
// change after change, a change copies nothing at all.
TEST_F(CanvasStages, ThePicturesBeforeEffectsWritingOutOfPlaceAreKeptWithoutACopy)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    ASSERT_TRUE(samePicture(live.render(frame, 1.0f, document), fullRender()));
    for (const double brightness : {-6.0, 4.0}) {
        // Another effect's change in between: the first effect's change is not a drag of it.
        if (brightness > 0) {
            change(effects.back(), "Seed", 17);
            ASSERT_TRUE(samePicture(live.render(frame, 1.0f, document), fullRender()));
        }
        const auto before = live.figures();
        change(effects.front(), "Brightness", brightness);
        const auto picture = live.render(frame, 1.0f, document);
        const auto after = live.figures();
        EXPECT_EQ(after.first, firstEffect);
        EXPECT_EQ(after.pictures, operations - canvasSteps);
        EXPECT_EQ(after.handedOver - before.handedOver, 3u);
        // The other seven pictures of the effects are copies; the picture the run starts from is read by
        // Brightness, which writes out of place, and is not copied.
        EXPECT_EQ(after.copies - before.copies, effects.size() - 3);
        EXPECT_TRUE(samePicture(picture, fullRender()));
    }
    for (const double brightness : {9.0, -2.0, 3.0}) {
        const auto before = live.figures();
        change(effects.front(), "Brightness", brightness);
        const auto picture = live.render(frame, 1.0f, document);
        const auto after = live.figures();
        EXPECT_EQ(after.first, firstEffect);
        EXPECT_EQ(after.operationsRun, effects.size());
        EXPECT_EQ(after.pictures, firstEffect - canvasSteps);
        EXPECT_EQ(after.copies - before.copies, 0u);
        EXPECT_TRUE(samePicture(picture, fullRender()));
    }
}

// The pictures of the canvas's own steps (its size) are kept only by a run whose change lies on the
// canvas: the document's first run and a canvas size change keep none of them, a change of the layer keeps
// them, and the next change of the layer starts from them without making the canvas again. Each picture is
// the full render's.
TEST_F(CanvasStages, TheCanvasPicturesAreKeptOnlyByAChangeOfWhatLiesOnTheCanvas)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    const auto turnLayer = [this](bool on) { return [this, on] { layerOperation->setEnabledValue(on); }; };
    const auto sides = [this](double width, double height) {
        return [this, width, height] { ASSERT_TRUE(project.setCanvasSize(frame, width, height)); };
    };
    const struct
    {
        const char* what;
        std::function<void()> edit;
        uint64_t first;
        uint64_t pictures;
    } steps[] = {
        {"the first run", [] {}, 0, operations - canvasSteps},
        // A layer turned off makes no picture of its own.
        {"the layer turned off", turnLayer(false), 0, operations - 1},
        // Adjusted twice in a row: the pictures from the layer on are not kept.
        {"the layer turned on", turnLayer(true), layer, layer},
        {"the view settled", [] {}, layer, operations},
        {"a canvas size", sides(180, 120), 0, operations - canvasSteps},
        {"another canvas size", sides(192, 128), 0, 0},
        {"the layer turned off again", turnLayer(false), 0, operations - 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        const auto picture = live.render(frame, 1.0f, document);
        EXPECT_EQ(live.figures().first, step.first);
        EXPECT_EQ(live.figures().pictures, step.pictures);
        EXPECT_TRUE(samePicture(picture, fullRender()));
    }
}

// A read-ahead has buffers of the sides the canvas picture takes at its scale made ahead for the first run's
// copies: a run at that scale copies into them and gives the full render's picture; a run at another scale
// (the guess was wrong) takes none; and what the first run left is let go, so a later change copies as
// before.
TEST_F(CanvasStages, AFirstRunCopiesIntoBuffersMadeAheadOfItsSidesOnly)
{
    struct Case
    {
        const char* name;
        float ahead;
        float scale;
        uint64_t taken;
    };
    // One buffer is made, for the copy after the last operation; the ten effects' run copies and makes
    // blanks far more often.
    const Case cases[] = {{"right guess", 1.0f, 1.0f, 1}, {"wrong guess", 0.5f, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRenderer live(5000);
        live.renderer->readAhead(frame, c.ahead, project.document);
        // Time for the buffers of a small picture to be made.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(samePicture(live.render(frame, c.scale, project.document), fullRender(c.scale)));
        EXPECT_EQ(live.renderer->getFirstBufferCopies(), c.taken);
        change(effects.front(), "Brightness", c.taken ? 5.0 : -5.0);
        EXPECT_TRUE(samePicture(live.render(frame, c.scale, project.document), fullRender(c.scale)));
        EXPECT_EQ(live.renderer->getFirstBufferCopies(), c.taken);
    }
}

// The buffers of the pictures a renderer handed out and its stage cache let go serve the copies and blanks
// of later changes: from the third change on, each change of the first effect (its run needs a buffer
// more than the cache's spares, as the picture it hands out leaves) makes one in a buffer an earlier run
// wrote, its picture is the full render's, and a picture the viewer still holds is never written.
TEST_F(CanvasStages, ChangesCopyIntoBuffersEarlierRunsLetGoAndNeverIntoAHeldPicture)
{
    LiveRenderer live(5000);
    // The test's pictures are small: the renderer holds buffers of any size here.
    live.renderer->setTouchedBufferLeast(0);
    const auto document = project.document;
    ASSERT_TRUE(samePicture(live.render(frame, 1.0f, document), fullRender()));
    MImage::Shared held;
    MImage::Shared heldPixels;
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const uint64_t before = live.renderer->getTouchedBufferReuses();
        // The first effect and the last in turn: runs of ten and of one operation.
        if (step % 2)
            change(effects.front(), "Brightness", step % 4 == 1 ? 5.0 * step : -3.0 * step);
        else
            change(effects.back(), "Seed", 10 + step);
        const auto picture = live.render(frame, 1.0f, document);
        EXPECT_TRUE(samePicture(picture, fullRender()));
        if (step >= 3 && step % 2) {
            EXPECT_GT(live.renderer->getTouchedBufferReuses(), before);
        }
        if (step == 2) {
            held = picture;
            heldPixels = MImage::CreateFullCopy(picture);
        }
    }
    EXPECT_TRUE(samePicture(held, heldPixels)) << "a held picture was written by a later run";
    EXPECT_LE(live.figures().bytes, live.figures().budget);
}

TEST_F(CanvasStages, AChangeOfScaleOrOfTheSourcePictureRunsEverything)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    const auto before = live.render(frame, 1.0f, document);
    ASSERT_TRUE(samePicture(before, fullRender()));

    EXPECT_TRUE(samePicture(live.render(frame, 0.5f, document), fullRender(0.5f)));
    EXPECT_EQ(live.figures().first, 0u);
    EXPECT_TRUE(samePicture(live.render(frame, 1.0f, document), before));
    EXPECT_EQ(live.figures().first, 0u);

    // Another picture in the layer's file: the layer and all after it draw it anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writePicture(1);
    const auto after = live.render(frame, 1.0f, document);
    EXPECT_LE(live.figures().first, layer);
    EXPECT_TRUE(samePicture(after, fullRender()));
    EXPECT_FALSE(samePicture(after, before));
}

// Changes and requests come while runs are under way, as while a slider is dragged: runs are cut short
// and restarted, and what they kept is sound: the picture of the last request, and of a change after the
// requests have stopped, is the full render's.
TEST_F(CanvasStages, RestartsDuringRunsKeepNothingPartial)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    (void)live.render(frame, 1.0f, document);
    const int before = live.deliveries();
    for (int i = 0; i < 60; ++i) {
        const auto& effect = effects[size_t(i * 7) % effects.size()];
        if (effect == effects.front())
            change(effect, "Brightness", i % 13);
        else if (effect == effects.back())
            change(effect, "Seed", i);
        else if (auto number = NProcess::MDoubleParameter::Cast(effect->getField("Amount")))
            change(effect, "Amount", 1.0 + i % 3);
        ASSERT_TRUE(live.renderer->request(i % 5 ? nullptr : frame, 1.0f, true, false, document));
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 9)));
    }
    ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, document));
    EXPECT_TRUE(samePicture(live.latest(before), fullRender()));
    EXPECT_LE(live.figures().bytes, live.figures().budget);
    // Once the view has settled (a run in which nothing changed), the pictures kept serve a change of the
    // last effect.
    EXPECT_TRUE(samePicture(live.render(frame, 1.0f, document), fullRender()));
    change(effects.back(), "Seed", 1000);
    const auto picture = live.render(frame, 1.0f, document);
    EXPECT_EQ(live.figures().first, operations - 1);
    EXPECT_TRUE(samePicture(picture, fullRender()));
}

// Parts asked with the figures of the whole frame at half size, as while a slider is dragged, cut short and
// restarted (the figures read first of the whole frame, then the part), and at last a part of the figures at
// full size: it holds the full render's pixels there.
TEST_F(CanvasStages, PartsOfTheWholeFramesFiguresAmidRestartsEndWithTheFullRendersPart)
{
    LiveRenderer live(5000);
    const auto document = project.document;
    (void)live.render(frame, 1.0f, document);
    const int before = live.deliveries();
    for (int i = 0; i < 40; ++i) {
        change(effects[2], "Amount", 1.0 + 0.1 * (i % 7));
        const NCore::PixelRect part{i % 40, (i * 3) % 50, 60 + i, 40 + i % 17};
        ASSERT_TRUE(live.renderer->request(i % 4 ? nullptr : frame, 1.0f, true, false, document, part,
                                           i % 3 ? 0.5f : 1.0f));
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 7)));
    }
    const NCore::PixelRect last{50, 30, 90, 70};
    ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, document, last, 1.0f));
    const auto made = live.latest(before);
    const auto whole = fullRender();
    ASSERT_TRUE(made && whole);
    ASSERT_EQ(made->getFramePlace(), last);
    const auto& a = *static_cast<const NMedia::ToolkitImage*>(made->getImage());
    const auto& b = *static_cast<const NMedia::ToolkitImage*>(whole->getImage());
    float largest = 0.0f;
    cimg_forXYC(a, x, y, c) largest =
        std::max(largest, std::fabs(a(x, y, 0, c) - b(int(last.x) + x, int(last.y) + y, 0, c)));
    EXPECT_LE(largest, 255.0f * 1e-4f);
}

namespace CanvasStageTests {

class CanvasStagesTimed : public CanvasStages
{
protected:
    CanvasStagesTimed() { photograph = true; }
};

} // namespace CanvasStageTests

using CanvasStageTests::CanvasStagesTimed;

// A measurement, run by hand in a release build (--gtest_also_run_disabled_tests): a 6000 x 4000 photograph
// rendered at 1200 x 800, the times of a change of the last and of the first of the ten effects, by a
// renderer that keeps nothing and by one that keeps the edited document's pictures.
TEST_F(CanvasStagesTimed, DISABLED_AChangeOfTheLastAndOfTheFirstEffect)
{
    constexpr float kScale = 0.2f;
    constexpr int kRepeats = 7;
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    MImage::Shared kept;
    for (const bool keeping : {false, true}) {
        LiveRenderer live(keeping ? 5011 : 5010);
        const auto edited = keeping ? project.document : nullptr;
        const auto first = live.render(frame, kScale, edited);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->getWidth(), 1200u);
        EXPECT_EQ(first->getHeight(), 800u);
        for (const std::string which : {"last effect", "first effect", "layer"}) {
            std::vector<double> total;
            std::vector<double> asking;
            for (int i = 0; i < kRepeats; ++i) {
                if (which == "last effect")
                    change(effects.back(), "Seed", 100 + i);
                else if (which == "first effect")
                    change(effects.front(), "Brightness", 10 + i % 2);
                else
                    change(layerOperation, "Opacity", 0.9 + 0.01 * (i % 2));
                const int before = live.deliveries();
                const auto start = Clock::now();
                ASSERT_TRUE(live.renderer->request(frame, kScale, true, false, edited));
                const auto asked = Clock::now();
                kept = live.latest(before);
                const auto shown = Clock::now();
                ASSERT_TRUE(kept);
                total.push_back(milliseconds(shown - start));
                asking.push_back(milliseconds(asked - start));
            }
            std::printf("%s, a change of the %s: %.1f ms to the picture (median of %d), %.2f ms of it in "
                        "the request\n",
                        keeping ? "keeping" : "keeping nothing", which.c_str(), median(total), kRepeats,
                        median(asking));
            if (keeping) {
                const auto figures = live.figures();
                std::printf("  %llu operations run from %llu, %llu pictures kept, %.1f MiB of %.1f MiB\n",
                            static_cast<unsigned long long>(figures.operationsRun),
                            static_cast<unsigned long long>(figures.first),
                            static_cast<unsigned long long>(figures.pictures), figures.bytes / 1048576.0,
                            figures.budget / 1048576.0);
            }
        }
    }
    EXPECT_TRUE(samePicture(kept, fullRender(kScale)));
}

// As the canvas asks at Original Size when the view pans and comes back: parts of one size at other places
// in turn, the kept pictures of one part copied into the buffers another part's left. Each part lies where
// it was asked, with the pixels of a renderer that keeps nothing, also once a change runs from a kept
// picture.
TEST_F(CanvasStages, PartsOfOneSizeInTurnLieWhereTheyWereAskedWithTheirOwnPixels)
{
    const auto renderPart = [&](LiveRenderer& renderer, const NCore::PixelRect& part,
                                const NModel::MDocument::Shared& edited) {
        const int before = renderer.deliveries();
        EXPECT_TRUE(renderer.renderer->request(frame, 1.0f, true, false, edited, part));
        return renderer.latest(before);
    };
    LiveRenderer live(5000);
    const NCore::PixelRect parts[] = {{8, 6, 64, 48}, {110, 70, 64, 48}};
    const auto check = [&](const char* what) {
        for (int turn = 0; turn < 4; ++turn) {
            const NCore::PixelRect& part = parts[turn % 2];
            SCOPED_TRACE(testing::Message() << what << ", turn " << turn);
            const auto picture = renderPart(live, part, project.document);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->getFramePlace(), part);
            LiveRenderer fresh(5001);
            EXPECT_TRUE(samePicture(picture, renderPart(fresh, part, nullptr)));
        }
    };
    check("unchanged");
    change(effects.back(), "Seed", 8);
    check("after a change of the last effect");
}

// While the canvas shows parts at Original Size, the large pictures a run lets go (an effect's part written
// into a picture of its own at each change) wait for the next run of the part instead of going back to the
// system, which clears fresh pages slower than an effect's pass writes them; a picture larger than a part
// of about the view's size, a whole frame, is never kept, and the spares go once the canvas shows whole
// frames again. The pictures let go here are the test's own, of the sizes a view of 1024 x 1024 has.
TEST_F(CanvasStages, PicturesAPartsRunLetsGoWaitForTheNextRunOfThePartAlone)
{
    using NMedia::SpareImages;
    const auto let = [](unsigned width, unsigned height) {
        SpareImages::release(new NMedia::ToolkitImage(width, height, 1, 4));
    };
    {
        LiveRenderer live(5000);
        const int before = live.deliveries();
        ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, project.document, {0, 0, 1024, 1024}));
        ASSERT_TRUE(live.latest(before));
        let(1100, 1100);
        let(4000, 3000);
        EXPECT_EQ(SpareImages::keptCount(), 1u);
        EXPECT_TRUE(std::unique_ptr<NMedia::ToolkitImage>(SpareImages::take(1100, 1100, 1, 4)));
        let(1100, 1100);
        // The same part elsewhere keeps what is kept.
        const int moved = live.deliveries();
        ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, project.document, {8, 8, 1024, 1024}));
        ASSERT_TRUE(live.latest(moved));
        EXPECT_EQ(SpareImages::keptCount(), 1u);
        const int whole = live.deliveries();
        ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, project.document));
        ASSERT_TRUE(live.latest(whole));
        EXPECT_EQ(SpareImages::keptCount(), 0u);
        let(1100, 1100);
        EXPECT_EQ(SpareImages::keptCount(), 0u);
        const int again = live.deliveries();
        ASSERT_TRUE(live.renderer->request(frame, 1.0f, true, false, project.document, {0, 0, 1024, 1024}));
        ASSERT_TRUE(live.latest(again));
        let(1100, 1100);
        EXPECT_EQ(SpareImages::keptCount(), 1u);
    }
    // A renderer's end lets its spares go.
    EXPECT_EQ(SpareImages::keptCount(), 0u);
}

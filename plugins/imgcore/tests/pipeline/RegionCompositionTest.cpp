// A composition of a part of a frame, as the canvas asks for the part it shows: the image plug-ins loaded
// as the program loads them, a photograph imported and operations of every kind stacked on it (those that
// work on parts and those that need the whole picture), composed whole and in parts at several scales.
// Each part lies where it lies in the frame and holds the whole frame's pixels there, and the pictures kept
// after the operations serve a later run of a part they hold.

#include "ImageOperationTasks.h"
#include "InstalledImagePlugins.h"
#include "PipelinePlugins.h"

#include "Core/BandSchedule.h"
#include "Core/PixelRect.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Model/MCompositionFrame.h"
#include "Model/MFrameStageCache.h"
#include "Model/MFrameStageRecords.h"
#include "Model/MFrameStatistics.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using InstalledImagePlugins::ImageDocumentProject;
using NCore::PixelRect;
using NMedia::MImage;
using NMedia::ToolkitImage;
using namespace NReflection;

namespace {

constexpr const char* kRegionProduct = "REGIONCOMPOSITIONHOST";

// Light, shapes and grain, as a photograph has them.
unsigned photographSample(unsigned x, unsigned y, unsigned c)
{
    const double light = 110.0 + 70.0 * std::sin(x / 90.0 + c) * std::cos(y / 70.0);
    const double shapes = ((x / 31 + y / 27) % 4) * 15.0;
    const double grain = double((x * 2654435761u ^ y * 40503u ^ c * 97u) % 13);
    return static_cast<unsigned>(std::clamp(light + shapes + grain, 0.0, 255.0));
}

// The composition of the frame's snapshot as the canvas's frame process makes it: both passes, a preview,
// at the scale, of the part.
MImage::Shared composed(const NModel::MCompositionFrame::Shared& frame, float scale, const PixelRect& part,
                        const NModel::MFrameStageCache::Staging& staging = {})
{
    return ImageOperationTest::composedFrame(frame, scale, part, staging);
}

::testing::AssertionResult holdsThePart(const MImage::Shared& part, const MImage::Shared& whole,
                                        const PixelRect& where)
{
    if (!part || !part->getImage() || !whole || !whole->getImage())
        return ::testing::AssertionFailure() << "no picture";
    const PixelRect wanted = where.intersected(whole->getFramePlace());
    if (part->getFramePlace() != wanted)
        return ::testing::AssertionFailure()
               << "the part lies at " << part->getFrameX() << ", " << part->getFrameY() << " ("
               << part->getWidth() << " x " << part->getHeight() << ")";
    if (part->getFrameWidth() != whole->getWidth() || part->getFrameHeight() != whole->getHeight())
        return ::testing::AssertionFailure() << "the part names another frame";
    const auto& a = *static_cast<const ToolkitImage*>(part->getImage());
    const auto& b = *static_cast<const ToolkitImage*>(whole->getImage());
    if (a.spectrum() != b.spectrum())
        return ::testing::AssertionFailure() << "other channels";
    float largest = 0.0f;
    for (int c = 0; c < a.spectrum(); ++c)
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                largest = std::max(largest,
                                   std::fabs(a(x, y, 0, c) - b(int(wanted.x) + x, int(wanted.y) + y, 0, c)));
    if (largest > 255.0f * 1e-4f)
        return ::testing::AssertionFailure() << "differs by " << largest;
    return ::testing::AssertionSuccess();
}

NProcess::MOperation::Shared operationOf(const char* type)
{
    return NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(type));
}

bool setReal(const NProcess::MOperation::Shared& operation, const char* name, double value)
{
    const auto parameter = NProcess::MDoubleParameter::Cast(operation->getField(name));
    if (!parameter)
        return false;
    parameter->setValue(value);
    return true;
}

class RegionComposition : public PipelinePlugins::LoadedSuite
{
protected:
    static void SetUpTestSuite() { setUpSuite(kRegionProduct); }
    static void TearDownTestSuite() { tearDownSuite(); }
    void SetUp() override
    {
        ASSERT_TRUE(loading);
        if (!PipelinePlugins::drawsWithPaintLayers())
            GTEST_SKIP() << "the layer stand-ins place their picture by the frame's sides";
        picture = home->folder() + "Street.jpg";
        ASSERT_TRUE(ZavrekTest::writeJpeg(picture, 640, 420, ZavrekTest::JpegColours::Rgb, photographSample));
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
        ASSERT_TRUE(frame);
    }

    // Adds the operations of the types to the document, set up by the function.
    void stack(const std::vector<const char*>& types,
               const std::function<void(const char*, const NProcess::MOperation::Shared&)>& setUp = nullptr)
    {
        for (const char* type : types) {
            const auto operation = operationOf(type);
            ASSERT_TRUE(operation) << type;
            if (setUp)
                setUp(type, operation);
            ASSERT_TRUE(project.document->addOperation(operation)) << type;
            operations.push_back(operation);
        }
    }

    std::string picture;
    ImageDocumentProject project;
    NModel::MCompositionFrame::Shared frame;
    std::vector<NProcess::MOperation::Shared> operations;
};

// The seed of the random parts, told with each part.
constexpr unsigned PartSeed = 20240611;

// The parts of a frame of those sides: corners, edges, thin ones, one beyond the frame and random ones.
std::vector<PixelRect> partsOf(int width, int height)
{
    std::vector<PixelRect> parts = {{0, 0, 60, 40},
                                    {width - 70, height - 50, 70, 50},
                                    {width / 3, 0, 1, height},
                                    {0, height / 2, width, 1},
                                    {width - 30, height / 4, 100, 60}};
    std::mt19937 random(PartSeed);
    for (int i = 0; i < 4; ++i) {
        const int w = std::uniform_int_distribution<int>(1, width / 2)(random);
        const int h = std::uniform_int_distribution<int>(1, height / 2)(random);
        parts.push_back({std::uniform_int_distribution<int>(0, width - w)(random),
                         std::uniform_int_distribution<int>(0, height - h)(random), w, h});
    }
    return parts;
}

// A stage cache that keeps the pictures of parts apart, as the canvas's; a budget of 1 GiB.
NModel::MFrameStageCache::Shared partCache()
{
    const auto cache = NModel::MFrameStageCache::Create(
        uint64_t(1) << 30,
        [](const MObject::Shared& picture, const MObject::Shared&) -> MObject::Shared {
            return MImage::CreateFullCopy(MImage::Cast(picture));
        },
        [](const MObject& picture) -> uint64_t {
            const auto& image = dynamic_cast<const MImage&>(picture);
            return image.getWidth() * image.getHeight() * image.getSpectrum() * sizeof(float);
        });
    cache->setParts(
        [](const MObject& picture) { return dynamic_cast<const MImage&>(picture).getFramePlace(); },
        [](const MObject::Shared& picture, const PixelRect& part) -> MObject::Shared {
            return MImage::CreateFramePart(MImage::Cast(picture), part);
        });
    return cache;
}

std::string named(const PixelRect& part)
{
    return "part " + std::to_string(part.x) + ", " + std::to_string(part.y) + ", " +
           std::to_string(part.width) + " x " + std::to_string(part.height) + " of the parts seeded " +
           std::to_string(PartSeed);
}

// The largest difference of the samples of two pictures of one frame's sides.
float largestDifference(const MImage::Shared& a, const MImage::Shared& b)
{
    const auto& left = *static_cast<const ToolkitImage*>(a->getImage());
    const auto& right = *static_cast<const ToolkitImage*>(b->getImage());
    float largest = 0.0f;
    cimg_forXYC(left, x, y, c) largest = std::max(largest, std::fabs(left(x, y, 0, c) - right(x, y, 0, c)));
    return largest;
}

} // namespace

TEST_F(RegionComposition, PartsOfAStackOfEveryKindHoldTheWholeFramesPixels)
{
    // Point effects, a blur that stretches to the picture's range (the whole picture), a vignette placed
    // by the frame's geometry, painted objects and a mask.
    stack({"OImageBrightness", "OImageHSL", "OImageBlur", "OImageVignette", "OImageRectBorder",
           "OImageEllipseMask"},
          [](const char* type, const NProcess::MOperation::Shared& operation) {
              if (std::strcmp(type, "OImageBrightness") == 0) {
                  (void)setReal(operation, "Brightness", 12.0);
                  (void)setReal(operation, "Contrast", 8.0);
              } else if (std::strcmp(type, "OImageHSL") == 0) {
                  (void)setReal(operation, "Hue", 20.0);
              } else if (std::strcmp(type, "OImageBlur") == 0) {
                  (void)setReal(operation, "Amount", 0.4);
              }
          });
    for (const int threads : {1, 2, 8}) {
        const NCore::BandSchedule::Override schedule({nullptr, threads, 0});
        for (const float scale : {1.0f, 0.45f}) {
            SCOPED_TRACE("scale " + std::to_string(scale) + " at " + std::to_string(threads) + " threads");
            const auto snapshot = frame->createSnapshot();
            const auto whole = composed(snapshot, scale, PixelRect());
            ASSERT_TRUE(whole && whole->getImage());
            EXPECT_FALSE(whole->isFramePart());
            for (const PixelRect& part : partsOf(int(whole->getWidth()), int(whole->getHeight()))) {
                SCOPED_TRACE(named(part));
                EXPECT_TRUE(holdsThePart(composed(snapshot, scale, part), whole, part));
            }
        }
    }
}

TEST_F(RegionComposition, PicturesKeptOfAPartServeALaterRunOfAPartTheyHold)
{
    stack({"OImageBrightness", "OImageHSL"},
          [](const char* type, const NProcess::MOperation::Shared& operation) {
              if (std::strcmp(type, "OImageBrightness") == 0)
                  (void)setReal(operation, "Brightness", -20.0);
              else
                  (void)setReal(operation, "Saturation", 0.3);
          });
    const auto cache = partCache();
    const auto run = [&](const PixelRect& part) {
        const auto snapshot = frame->createSnapshot();
        const auto records = NModel::MFrameStageRecords::Create(snapshot, 0);
        return composed(snapshot, 1.0f, part, {cache, records, nullptr, 0.0f});
    };
    const PixelRect shown{100, 80, 200, 150};
    const auto first = run(shown);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getFramePlace(), shown);
    EXPECT_EQ(cache->getFigures().first, 0u);
    EXPECT_GT(cache->getFigures().pictures, 0u);

    // The last operation changes: the run starts from the picture kept before it, of a part inside the
    // first.
    ASSERT_TRUE(setReal(operations.back(), "Saturation", -0.2));
    const PixelRect inside{120, 90, 100, 100};
    const auto second = run(inside);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getFramePlace(), inside);
    EXPECT_GT(cache->getFigures().first, 0u) << "the kept picture holds the part";
    EXPECT_TRUE(holdsThePart(second, composed(frame->createSnapshot(), 1.0f, PixelRect()), inside));

    // A part beyond what was kept starts from the frame's data again.
    ASSERT_TRUE(setReal(operations.back(), "Saturation", 0.1));
    const PixelRect beside{400, 200, 120, 90};
    const auto third = run(beside);
    EXPECT_EQ(cache->getFigures().first, 0u);
    EXPECT_TRUE(holdsThePart(third, composed(frame->createSnapshot(), 1.0f, PixelRect()), beside));
}

// The canvas's runs of a part of a stack whose Blur stretches back to the range of the whole frame: given the
// figures of the frame at full size (once the view rests) a part holds the whole frame's pixels; given those
// of the frame at a smaller scale (while a value changes) it holds the pixels of the whole frame made with
// those figures, which differ from the exact ones by what the figures differ by. Either way the part reads
// the frame within the reach of its operations alone, never the whole frame.
TEST_F(RegionComposition, APartTakesTheWholeFramesFiguresAndReadsOnlyWhatItReaches)
{
    // A blur of about a pixel, whose reach leaves the parts less than the whole frame.
    stack({"OImageBrightness", "OImageBlur", "OImageVignette", "OImageRectBorder", "OImageEllipseMask"},
          [](const char* type, const NProcess::MOperation::Shared& operation) {
              if (std::strcmp(type, "OImageBrightness") == 0)
                  (void)setReal(operation, "Brightness", 25.0);
              else if (std::strcmp(type, "OImageBlur") == 0)
                  (void)setReal(operation, "Amount", 0.15);
          });
    const auto snapshot = frame->createSnapshot();
    const auto records = NModel::MFrameStageRecords::Create(snapshot, 0);
    // Figures of the frame at full size, once kept, serve the runs while a value changes too: each kind of
    // run keeps its own here.
    const auto changingFigures = NModel::MFrameStatistics::Create();
    const auto exactFigures = NModel::MFrameStatistics::Create();
    const auto exact = composed(snapshot, 1.0f, PixelRect());
    ASSERT_TRUE(exact && exact->getImage());
    const uint64_t frameBytes = exact->getWidth() * exact->getHeight() * exact->getSpectrum() * sizeof(float);
    // Runs of one cache each, as the canvas keeps the pictures of its parts.
    const auto staged = [&](const PixelRect& part, float statisticsScale, uint64_t* keptBytes = nullptr) {
        const auto cache = partCache();
        const auto made = composed(
            snapshot, 1.0f, part,
            {cache, records, statisticsScale == 1.0f ? exactFigures : changingFigures, statisticsScale});
        if (keptBytes)
            *keptBytes = cache->getFigures().bytes;
        return made;
    };
    // The whole frame at full size made with the figures of the frame at 45 %.
    const auto changing = staged(PixelRect(), 0.45f);
    ASSERT_TRUE(changing && changing->getImage());
    const float figuresDiffer = largestDifference(changing, exact);
    std::printf("the figures of the frame at 45 %% change the frame by %.2f levels at most\n", figuresDiffer);
    EXPECT_GT(figuresDiffer, 0.0f) << "the picture's grain gives the smaller frame another range";
    for (const int threads : {1, 2, 8}) {
        const NCore::BandSchedule::Override schedule({nullptr, threads, 0});
        for (const PixelRect& part : partsOf(int(exact->getWidth()), int(exact->getHeight()))) {
            SCOPED_TRACE(named(part) + " at " + std::to_string(threads) + " threads");
            uint64_t kept = 0;
            EXPECT_TRUE(holdsThePart(staged(part, 0.45f, &kept), changing, part)) << "while a value changes";
            EXPECT_TRUE(holdsThePart(staged(part, 1.0f, &kept), exact, part)) << "at rest";
            // The pictures a run keeps are those it made, after each operation: of its reach alone.
            if (PixelRect{0, 0, 400, 300}.contains(part)) {
                EXPECT_LT(kept, frameBytes);
            }
        }
    }
}

// While a value changes, a part's reading of the whole frame's figures keeps its pictures as a run does and
// starts from the one before the operation that changed, or before the first operation whose figures the
// book no longer holds, whichever comes first, and ends with the last operation that reads figures; the
// part is what a reading of the whole sequence from the frame's data gives.
TEST_F(RegionComposition, AReadingOfTheWholeFramesFiguresStartsAfterWhatDidNotChange)
{
    stack({"OImageBrightness", "OImageBlur", "OImageVignette"},
          [](const char* type, const NProcess::MOperation::Shared& operation) {
              if (std::strcmp(type, "OImageBrightness") == 0)
                  (void)setReal(operation, "Brightness", 25.0);
              else if (std::strcmp(type, "OImageBlur") == 0)
                  (void)setReal(operation, "Amount", 0.5);
          });
    // The frame's sequence: the page's operations, then the document's.
    const auto documentFrame = frame->getDocumentFrame(0);
    const auto sequence = documentFrame ? documentFrame->getOperationSequence() : nullptr;
    ASSERT_TRUE(sequence);
    uint64_t blur = 0;
    while (blur < sequence->getOperationCount() && sequence->getOperation(blur) != operations[1])
        ++blur;
    ASSERT_LT(blur, sequence->getOperationCount());
    const auto figures = NModel::MFrameStatistics::Create();
    const auto readings = partCache();
    figures->setReadingStages(readings);
    const auto cache = partCache();
    const PixelRect shown{150, 100, 240, 160};
    const auto run = [&](const NModel::MFrameStatistics::Shared& book,
                         const NModel::MFrameStageCache::Shared& stages) {
        const auto snapshot = frame->createSnapshot();
        return composed(snapshot, 1.0f, shown,
                        {stages, NModel::MFrameStageRecords::Create(snapshot, 0), book, 0.45f});
    };
    // What the part holds when every reading starts from the frame's data.
    const auto fresh = [&] { return run(NModel::MFrameStatistics::Create(), partCache()); };
    const auto sameAsFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto made = run(figures, cache);
        const auto expected = fresh();
        ASSERT_TRUE(made && made->getImage() && expected && expected->getImage());
        EXPECT_EQ(made->getFramePlace(), expected->getFramePlace());
        EXPECT_EQ(largestDifference(made, expected), 0.0f);
    };

    sameAsFresh("the first reading");
    EXPECT_EQ(readings->getFigures().first, 0u);
    const uint64_t readingsRun = readings->getFigures().runs;
    EXPECT_EQ(readingsRun, 1u);

    ASSERT_TRUE(setReal(operations[1], "Amount", 0.7));
    sameAsFresh("the Blur changed");
    EXPECT_EQ(readings->getFigures().first, blur) << "the reading starts from the picture before the Blur";
    EXPECT_EQ(readings->getFigures().operationsRun, 1u) << "and ends with it: the Vignette reads no figures";

    ASSERT_TRUE(setReal(operations[2], "Width", 0.5));
    sameAsFresh("the Vignette changed");
    EXPECT_EQ(readings->getFigures().runs, readingsRun + 1) << "the Blur's figures still hold: no reading";

    // A book that lost its figures reads the Blur's again, though pictures after it are kept.
    figures->clear();
    sameAsFresh("the figures lost");
    EXPECT_EQ(readings->getFigures().first, blur);

    ASSERT_TRUE(setReal(operations[0], "Brightness", -15.0));
    sameAsFresh("the Brightness changed");
    EXPECT_LE(readings->getFigures().first, blur - 1);
}

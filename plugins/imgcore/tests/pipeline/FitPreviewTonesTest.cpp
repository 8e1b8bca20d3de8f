// The canvas's picture at Zoom Fit, once the view rests, against the export: the image plug-ins loaded as
// the program loads them, a photograph imported, one effect put on it at a time, the frame composed as the
// canvas composes it at the Fit scale (while values change, then at rest, of the figures of the whole frame
// at full size) and at full size, shrunk to the canvas picture's sides. An effect that reads figures of the
// whole picture (a range it stretches to, a histogram, a mean) shows at rest the export's tones: its mean
// level lies within 2 of the export's. Where the difference comes of what does not follow the frame's scale
// (a size in pixels, a change from pixel to pixel) or of detail finer than the canvas picture's pixels, it
// is only measured.

#include "ImageOperationTasks.h"
#include "InstalledImagePlugins.h"
#include "PipelinePlugins.h"

#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Model/CanvasResolution.h"
#include "Model/MCompositionFrame.h"
#include "Model/MFrameStageCache.h"
#include "Model/MFrameStageRecords.h"
#include "Model/MFrameStatistics.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectFactory.h"
#include "TestPictures.h"
#include "tools/PhotoScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using InstalledImagePlugins::ImageDocumentProject;
using NMedia::MImage;
using NMedia::ToolkitImage;
using namespace NReflection;

namespace {

constexpr const char* kFitProduct = "FITPREVIEWTONESHOST";

// A parameter's value as "Field=value": a number, true or false, or a choice's index.
bool setParameter(const NProcess::MOperation::Shared& operation, const std::string& assignment)
{
    const auto split = assignment.find('=');
    const std::string name = assignment.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : assignment.substr(split + 1);
    const auto field = operation->getField(name);
    if (const auto p = NProcess::MDoubleParameter::Cast(field))
        p->setValue(std::atof(value.c_str()));
    else if (const auto p = NProcess::MIntegerParameter::Cast(field))
        p->setValue(std::atoi(value.c_str()));
    else if (const auto p = NProcess::MBooleanParameter::Cast(field))
        p->setValue(value == "true");
    else if (const auto p = NProcess::MStringChoiceParameter::Cast(field))
        p->setCurrentIndex(uint64_t(std::atoi(value.c_str())));
    else
        return false;
    return true;
}

// What makes an effect's canvas picture at Fit differ from the export.
enum class Cause {
    // Figures it reads of the whole picture, which the picture at rest takes of the frame at full size: the
    // difference is within 2 levels.
    Figures,
    // Sizes in pixels and changes from pixel to pixel, which do not follow the frame's scale, or detail finer
    // than the canvas picture's pixels (what a box's darkest value or a hard threshold meets there): only
    // measured.
    Resolution,
};

struct Case
{
    const char* type;
    std::vector<const char*> settings;
    Cause cause;
};

// The effects whose canvas picture at Fit differed from the export in its tones, at their defaults and at
// settings that leave out what of them does not follow the frame's scale (a softness in pixels).
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"OImageSoftlight", {}, Cause::Figures},
        {"OImageSoftlight", {"Softness=0"}, Cause::Figures},
        {"OImageEqualize", {}, Cause::Figures},
        {"OImageGrain", {}, Cause::Figures},
        {"OImageColorBalance", {}, Cause::Figures},
        {"OImageColorBoost", {}, Cause::Figures},
        {"OImageAutoColor", {}, Cause::Figures},
        {"OImageDarkGlow", {}, Cause::Figures},
        {"OImageSolarize", {}, Cause::Figures},
        {"OImageSolarize", {"Threshold=0.6"}, Cause::Figures},
        {"OImageColorMask", {}, Cause::Figures},
        {"OImageColorMask", {"Method=0", "Tolerance=0.8"}, Cause::Figures},
        {"OImageThreshold", {"SoftThreshold=true"}, Cause::Figures},
        {"OImageThreshold", {"Channel=1", "SoftThreshold=true", "Threshold=0.3"}, Cause::Figures},
        // Its edge weights, changes from pixel to pixel, weigh less where they are smoothed over more of the
        // frame.
        {"OImageSoftGlow", {"Edges=10"}, Cause::Figures},
        {"OImageSoftGlow", {}, Cause::Resolution},
        {"OImageSketch", {}, Cause::Resolution},
        {"OImageEdgeGlow", {}, Cause::Resolution},
        {"OImageEdges", {}, Cause::Resolution},
        {"OImageThreshold", {}, Cause::Resolution},
        {"OImageErode", {}, Cause::Resolution},
        {"OImageDilate", {}, Cause::Resolution},
    };
    return table;
}

// The level of each colour sample as it shows over black: the colour times alpha / 255.
double meanLevel(const ToolkitImage& pixels)
{
    const bool alpha = pixels.spectrum() == 4;
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                sum += double(pixels(x, y, 0, c)) * (alpha ? double(pixels(x, y, 0, 3)) / 255.0 : 1.0);
    return sum / (3.0 * double(pixels.width()) * double(pixels.height()));
}

double meanAbsoluteDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    double sum = 0.0;
    cimg_forXYC(a, x, y, c) sum += std::fabs(double(a(x, y, 0, c)) - double(b(x, y, 0, c)));
    return sum / double(a.size());
}

class FitPreviewTones : public PipelinePlugins::LoadedSuite
{
protected:
    static void SetUpTestSuite() { setUpSuite(kFitProduct); }
    static void TearDownTestSuite() { tearDownSuite(); }

    void SetUp() override
    {
        ASSERT_TRUE(loading);
        if (!PipelinePlugins::drawsWithPaintLayers())
            GTEST_SKIP() << "the photograph is drawn by the program's image layers";
    }

    // The photograph at the size, with a sensor's grain, as a JPEG file imported into a project.
    void importPhotograph(int width, int height)
    {
        const ToolkitImage scene = ZavrekBench::photoScene(width, height, 3, 4.0f);
        picture = home->folder() + "Meadow.jpg";
        ASSERT_TRUE(ZavrekTest::writeJpeg(picture, unsigned(width), unsigned(height),
                                          ZavrekTest::JpegColours::Rgb,
                                          [&](unsigned x, unsigned y, unsigned c) {
                                              return unsigned(std::lround(scene(int(x), int(y), 0, int(c))));
                                          }));
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
        ASSERT_TRUE(frame);
    }

    struct Measure
    {
        double preview = 0.0;
        double exported = 0.0;
        double absolute = 0.0;
    };

    // The canvas picture at the scale once the view rests, and the frame at full size shrunk to its sides.
    Measure measure(float scale)
    {
        const auto snapshot = frame->createSnapshot();
        const auto records = NModel::MFrameStageRecords::Create(snapshot, 0);
        const auto cache = NModel::MFrameStageCache::Create(
            NModel::MFrameStageCache::defaultBudget(),
            [](const MObject::Shared& kept, const MObject::Shared&) -> MObject::Shared {
                return MImage::CreateFullCopy(MImage::Cast(kept));
            },
            [](const MObject& kept) -> uint64_t {
                const auto& image = dynamic_cast<const MImage&>(kept);
                return image.getWidth() * image.getHeight() * image.getSpectrum() * sizeof(float);
            });
        const auto book = NModel::MFrameStatistics::Create();
        Measure result;
        // While values change the picture reads its own figures; once the view rests, those of the frame
        // at full size.
        const auto changing = ImageOperationTest::composedFrame(snapshot, scale, NCore::PixelRect(),
                                                                {cache, records, book, scale});
        const auto resting = ImageOperationTest::composedFrame(snapshot, scale, NCore::PixelRect(),
                                                               {cache, records, book, 1.0f});
        const auto full = ImageOperationTest::composedFrame(snapshot, 1.0f);
        EXPECT_TRUE(changing && resting && full);
        if (!changing || !resting || !full)
            return result;
        const ToolkitImage& shown = ImageOperationTest::pixelsOf(resting);
        const ToolkitImage shrunk =
            ImageOperationTest::pixelsOf(full).get_resize(shown.width(), shown.height(), 1, -100, 2);
        result.preview = meanLevel(shown);
        result.exported = meanLevel(shrunk);
        result.absolute = meanAbsoluteDifference(shown, shrunk);
        return result;
    }

    void measureEvery(int width, int height, float scale)
    {
        importPhotograph(width, height);
        const auto sequence = project.document->getOperationSequence();
        ASSERT_TRUE(sequence);
        const Measure plain = measure(scale);
        std::printf("%d x %d at %g: no operation %+.2f (mean absolute difference %.2f)\n", width, height,
                    double(scale), plain.preview - plain.exported, plain.absolute);
        for (const Case& entry : cases()) {
            std::string name = entry.type;
            for (const char* setting : entry.settings)
                name += std::string(" ") + setting;
            SCOPED_TRACE(name);
            const auto operation =
                NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject(entry.type));
            ASSERT_TRUE(operation);
            for (const char* setting : entry.settings)
                ASSERT_TRUE(setParameter(operation, setting)) << setting;
            ASSERT_TRUE(project.document->addOperation(operation));
            const Measure m = measure(scale);
            ASSERT_TRUE(sequence->removeOperation(operation));
            const double difference = m.preview - m.exported;
            std::printf("  %-45s %+7.2f (mean absolute difference %.2f)\n", name.c_str(), difference,
                        m.absolute);
            if (entry.cause == Cause::Figures) {
                EXPECT_LE(std::fabs(difference), 2.0);
            }
        }
    }

    std::string picture;
    ImageDocumentProject project;
    NModel::MCompositionFrame::Shared frame;
};

} // namespace

// A 1500 x 1000 photograph at the scale Auto gives one of four times its sides (6000 x 4000): its grain
// and texture lie at its own pixels, as a camera's do.
TEST_F(FitPreviewTones, AnEffectOfFiguresOfTheWholePictureShowsTheExportsTonesAtRest)
{
    measureEvery(1500, 1000, NModel::keptCanvasResolution(NModel::automaticCanvasResolution(6000, 4000)));
}

// The photograph at the size of the measurement told, in a release build (--gtest_also_run_disabled_tests).
TEST_F(FitPreviewTones, DISABLED_AtTheSizeOfACamerasPhotograph)
{
    measureEvery(6000, 4000, NModel::keptCanvasResolution(NModel::automaticCanvasResolution(6000, 4000)));
}

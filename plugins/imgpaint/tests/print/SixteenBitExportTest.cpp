// A 16-bit TIFF with painted objects over it, exported at 16 bits by the export command as the program
// runs it: the samples no object reaches come out as they went in, and those the objects cover are
// blended in floats. The reference of the objects laid over the picture comes from the same objects drawn
// over transparent black and opaque white: over a picture p (premultiplied) they leave d + k·p.

#include "ImageTestProject.h"
#include "PaintTestSupport.h"

#include "Core/File.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImagePaint/OImageRectBorder.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageText.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/ApplicationServices.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MProgressIndicator.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPreferenceManager.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

using namespace ImageModelTest;
using NMedia::MImage;
using NMedia::ToolkitImage;
using NProcess::MOperation;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kWidth = 600;
constexpr unsigned kHeight = 400;

// A photograph as its 16-bit file holds it: smooth light with a fine grain, most samples between the steps
// of 8 bits.
unsigned photographSample(unsigned x, unsigned y, unsigned c)
{
    const double light =
        30.0 + 180.0 * x / kWidth + 35.0 * std::sin(y / 23.0 + c) + 4.0 * ((x * 7 + y * 3) % 5);
    return static_cast<unsigned>(std::lround(std::clamp(light, 0.0, 255.0) * 257.0));
}

unsigned sample16(float value)
{
    return static_cast<unsigned>(std::lround(double(value) * 257.0));
}

// A border, a small text and a turned, half transparent rectangle, in the order they are drawn.
std::vector<MOperation::Shared> paintedObjects()
{
    const auto border = NImage::OImageRectBorder::Create();
    PaintTest::solidFill(border->getFill(), NCore::RGBColor{30, 30, 40, 255}, 0.85);
    border->getOuterRoundness()->setValue(15.0);
    const auto text = PaintTest::placed<NImage::OImageText>(300, 200, 160, 40);
    text->getText()->setValue("<p style=\"font-size:11pt; color:#fff4e0\">Harbour at dusk</p>");
    const auto rectangle = PaintTest::placed<NImage::OImageRectangle>(420, 290, 120, 70);
    rectangle->getRotate()->setValue(-12.0);
    rectangle->getOpacity()->setValue(0.5);
    PaintTest::solidFill(rectangle->getFill(), NCore::RGBColor{220, 90, 30, 255}, 1.0);
    return {border, text, rectangle};
}

// The objects drawn one after the other on a picture as the frame's operations draw them.
MImage::Shared drawnOver(MImage::Shared picture)
{
    for (const auto& operation : paintedObjects()) {
        const auto task = PaintTest::paintTask(operation, picture);
        EXPECT_TRUE(task->execute());
        if (const auto output = MImage::Cast(task->getOutputObject()))
            picture = output;
    }
    return picture;
}

class SixteenBitExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto preferences = NProcess::ApplicationServices::current()->getPreferences())
            preferences->setPreferences(NReflection::MPreferenceMap::Create());
        project = ImageProject::Create();
        folder = scratchRoot() + "/sixteen-bit-export";
        fs::create_directories(folder + "/in");
    }

    // Exports every frame into the folder at 16 bits in the format and waits for the run to end.
    ::testing::AssertionResult exportFrames(const std::string& out, const std::string& format)
    {
        const auto exporter =
            NProcess::CSaveCompositionFrames::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
                project.composition, NProcess::CSaveCompositionFrames::Class(), project.model));
        if (!exporter)
            return ::testing::AssertionFailure() << "no export command";
        exporter->getOutputDir()->setValue(out);
        exporter->getOutputFormat()->setValue(format);
        exporter->getBitDepth()->setCurrentIndex(1);
        exporter->getResizeMethod()->setValue("None");
        exporter->getProcessingThreads()->setValue(2);
        const auto run = taskFor(exporter);
        run->setProgressIndicator(NProcess::MProgressIndicator::Create());
        if (!exporter->validate(run) || !exporter->execute(run))
            return ::testing::AssertionFailure() << "the export did not start";
        for (int i = 0; i < 12000 && exporter->isExporting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (exporter->isExporting())
            return ::testing::AssertionFailure() << "the export did not end";
        if (run->hasErrors())
            return ::testing::AssertionFailure() << run->getErrors()->getString();
        return ::testing::AssertionSuccess();
    }

    ImageProject project;
    std::string folder;
};

} // namespace

TEST_F(SixteenBitExport, ABorderATextAndARectangleLeaveTheRestOfTheTiffAsItWasAndBlendInFloats)
{
    const std::string picture = folder + "/in/Harbour.tif";
    ZavrekTest::TiffOptions sixteen;
    sixteen.bits = 16;
    ASSERT_TRUE(ZavrekTest::writeTiff(picture, kWidth, kHeight, 3, photographSample, sixteen));
    const auto import =
        NImage::CNewImageDocumentFromFile::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
            project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
    ASSERT_TRUE(import);
    import->getFiles()->getVector() = {picture};
    const auto importTask = taskFor(import);
    ASSERT_TRUE(import->validate(importTask) && import->execute(importTask));
    const auto sequence = project.assembly->getDocument(0)->getOperationSequence();
    for (const auto& operation : paintedObjects())
        ASSERT_TRUE(sequence->addOperation(operation));

    const std::string out = folder + "/out";
    ASSERT_TRUE(exportFrames(out, ".tif"));
    auto exported = MImage::Create();
    ASSERT_TRUE(exported->load(out + "/Harbour.tif", 0));
    ASSERT_EQ(exported->getWidth(), kWidth);
    ASSERT_EQ(exported->getHeight(), kHeight);
    ASSERT_EQ(exported->getSpectrum(), 4u) << "the border's cut corners are transparent";

    auto source = MImage::Create();
    ASSERT_TRUE(source->load(picture, 0));
    const auto drawn = drawnOver(PaintTest::makeImage(kWidth, kHeight, 4, 0.0f));
    const auto white = drawnOver(PaintTest::makeImage(kWidth, kHeight, 4, 255.0f));
    const auto& e = *static_cast<const ToolkitImage*>(exported->getImage());
    const auto& s = *static_cast<const ToolkitImage*>(source->getImage());
    const auto& d = *static_cast<const ToolkitImage*>(drawn->getImage());
    const auto& w = *static_cast<const ToolkitImage*>(white->getImage());
    int untouched = 0;
    int wrong = 0;
    int covered = 0;
    int offGrid = 0;
    double worst = 0.0;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) {
            for (int c = 0; c < 3; ++c)
                if (sample16(e(x, y, 0, c)) % 257 != 0)
                    ++offGrid;
            const float kept = (w(x, y, 0, 3) - d(x, y, 0, 3)) / 255.0f;
            if (kept == 1.0f && d(x, y, 0, 3) == 0.0f) {
                ++untouched;
                for (unsigned c = 0; c < 3; ++c)
                    if (sample16(e(x, y, 0, c)) != photographSample(unsigned(x), unsigned(y), c))
                        ++wrong;
                if (sample16(e(x, y, 0, 3)) != 65535u)
                    ++wrong;
                continue;
            }
            ++covered;
            for (int c = 0; c < 4; ++c) {
                const double expected =
                    PaintTest::premultipliedAt(d, x, y, c) + kept * PaintTest::premultipliedAt(s, x, y, c);
                worst = std::max(worst, std::abs(PaintTest::premultipliedAt(e, x, y, c) - expected));
            }
        }
    EXPECT_GT(untouched, int(kWidth * kHeight) / 2);
    EXPECT_EQ(wrong, 0) << "samples of the " << untouched << " pixels no object reaches";
    EXPECT_GT(offGrid, int(kWidth * kHeight)) << "the exported picture is on the 8-bit grid";
    EXPECT_GT(covered, 0);
    // Blended in floats: within the 16-bit steps of the file (and Qt's 16-bit text blending).
    EXPECT_LT(worst, 0.01) << "over " << covered << " pixels the objects cover";

    // The export for a person to look at, written only when asked for: a 16-bit PNG.
    const std::string pictures = qEnvironmentVariable("ZAVREK_PAINT_PICTURES").toStdString();
    if (!pictures.empty() && (fs::create_directories(pictures) || fs::is_directory(pictures))) {
        EXPECT_TRUE(exported->save(pictures + "/exported-harbour.png", NMedia::Bits16));
    }
}

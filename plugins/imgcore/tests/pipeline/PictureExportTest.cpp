// Pictures exported as they came, through the image plug-ins loaded as the program loads them: a 16-bit
// picture exported untouched at 16 bits gives every sample back, one brightened comes out smooth, not on
// the 8-bit grid, and pictures of odd sizes (a pixel's centre in the middle of their box) keep every pixel
// in its place.

#include "BandedExport.h"
#include "InstalledImagePlugins.h"
#include "PipelineExport.h"
#include "PipelinePlugins.h"

#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Model/OComposeCompositionFrame.h"
#include "PeakMemory.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MPointParameter.h"
#include "Process/MProcess.h"
#include "Process/MSizeParameter.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

using InstalledImagePlugins::ImageDocumentProject;
using NMedia::MImage;
using NMedia::ToolkitImage;
namespace fs = std::filesystem;

namespace {

constexpr const char* kExportProduct = "PICTUREEXPORTHOST";

MImage::Shared loaded(const std::string& path)
{
    auto image = MImage::Create();
    EXPECT_TRUE(image->load(path, 0)) << path;
    return image;
}

const ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<const ToolkitImage*>(image->getImage());
}

// A value read from a 16-bit file as the sample it was written as.
unsigned sample16(float value)
{
    return static_cast<unsigned>(std::lround(double(value) * 257.0));
}

// The sample a writer makes of a float at the depth's index (0 for 8 bits, 1 for 16): clamped to 0 … 255,
// a not-a-number to 0, scaled to 16 bits, rounded half up.
unsigned writtenSample(float value, int depth)
{
    float clamped = value > 0.0f ? value : 0.0f;
    clamped = clamped < 255.0f ? clamped : 255.0f;
    const float scaled = depth == 1 ? clamped * 257.0f : clamped;
    return static_cast<unsigned>(static_cast<int>(scaled + 0.5f));
}

class PictureExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PluginInstallation::ScratchHome>();
        loading = PipelinePlugins::loadOnce(home->folder(), kExportProduct);
    }
    static void TearDownTestSuite()
    {
        NProcess::MProcess::terminateAllProcesses();
        home.reset();
    }
    void SetUp() override { ASSERT_TRUE(loading); }

    // The picture written by the call, imported into a project of its own.
    static std::string picturePath(const std::string& name)
    {
        fs::create_directories(home->folder() + "in");
        return home->folder() + "in/" + name;
    }
    static std::string outFolder(const std::string& name) { return home->folder() + "out/" + name; }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    static ::testing::AssertionResult loading;
};

std::unique_ptr<PluginInstallation::ScratchHome> PictureExport::home;
::testing::AssertionResult PictureExport::loading = ::testing::AssertionFailure();

} // namespace

TEST_F(PictureExport, ASixteenBitPictureExportedUntouchedKeepsEverySample)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    // An odd size, and samples that mostly lie between the steps of 8 bits.
    const unsigned width = 101;
    const unsigned height = 37;
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 613u + y * 1789u + c * 20011u + 1u) % 65536u;
    };
    const std::string picture = picturePath("Deep.tif");
    ZavrekTest::TiffOptions sixteen;
    sixteen.bits = 16;
    ASSERT_TRUE(ZavrekTest::writeTiff(picture, width, height, 3, sample, sixteen));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::import(picture, project));

    for (const char* format : {".png", ".tif"}) {
        SCOPED_TRACE(format);
        const std::string out = outFolder(std::string("deep") + format);
        ASSERT_TRUE(
            PipelineExport::exportFrames(project.composition, project.model, out, {format, 1, "None", 1.0}));
        const auto image = loaded(out + "/Deep" + format);
        ASSERT_EQ(image->getWidth(), width);
        ASSERT_EQ(image->getHeight(), height);
        ASSERT_GE(image->getSpectrum(), 3u);
        const auto& pixels = pixelsOf(image);
        int wrong = 0;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                for (unsigned c = 0; c < 3; ++c)
                    if (sample16(pixels(x, y, 0, c)) != sample(x, y, c) && ++wrong <= 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << c << ": "
                                      << sample16(pixels(x, y, 0, c)) << " for " << sample(x, y, c);
        EXPECT_EQ(wrong, 0);
        if (image->getSpectrum() == 4) {
            EXPECT_EQ(sample16(pixels(50, 18, 0, 3)), 65535u);
        }
    }
}

TEST_F(PictureExport, ABrightenedSixteenBitPictureIsSmooth)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    // A ramp rising by 5 of 65535 a pixel: 64 values within about one step of 8 bits.
    const unsigned width = 64;
    const auto sample = [](unsigned x, unsigned, unsigned c) { return 20000u + 5u * x + 1000u * c; };
    const std::string picture = picturePath("Ramp.tif");
    ZavrekTest::TiffOptions sixteen;
    sixteen.bits = 16;
    ASSERT_TRUE(ZavrekTest::writeTiff(picture, width, 3, 3, sample, sixteen));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::import(picture, project));
    const auto brightness = NProcess::MOperation::Cast(
        NReflection::MObjectFactory::Singleton()->createObject("OImageBrightness"));
    ASSERT_TRUE(brightness);
    PipelineExport::fieldOf<NProcess::MDoubleParameter>(brightness, "Brightness")->setValue(10.1);
    ASSERT_TRUE(project.document->addOperation(brightness));

    const std::string out = outFolder("brightened");
    ASSERT_TRUE(
        PipelineExport::exportFrames(project.composition, project.model, out, {".png", 1, "None", 1.0}));
    const auto image = loaded(out + "/Ramp.png");
    ASSERT_EQ(image->getWidth(), width);
    const auto& pixels = pixelsOf(image);
    for (unsigned c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        std::set<unsigned> values;
        unsigned before = 0;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned value = sample16(pixels(x, 1, 0, c));
            EXPECT_GT(value, sample(x, 1, c)) << "brightened at " << x;
            EXPECT_GE(value, before) << "rising at " << x;
            before = value;
            values.insert(value);
        }
        // On the 8-bit grid the ramp would keep two or three of its values.
        EXPECT_EQ(values.size(), width);
    }
}

TEST_F(PictureExport, OddSizedPicturesKeepEveryPixelInItsPlace)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    struct Size
    {
        unsigned width;
        unsigned height;
    };
    const Size sizes[] = {{101, 37}, {1, 1}, {7, 1}, {1, 9}, {64, 48}};
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 37u + y * 101u + c * 80u + 3u) % 256u;
    };
    for (const auto& size : sizes) {
        const std::string name = "Odd" + std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        const std::string picture = picturePath(name + ".png");
        ASSERT_TRUE(ZavrekTest::writePng(picture, size.width, size.height, 3, sample));
        ImageDocumentProject project;
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        const std::string out = outFolder(name);
        ASSERT_TRUE(
            PipelineExport::exportFrames(project.composition, project.model, out, {".png", 0, "None", 1.0}));
        const auto image = loaded(out + "/" + name + ".png");
        ASSERT_EQ(image->getWidth(), size.width);
        ASSERT_EQ(image->getHeight(), size.height);
        ASSERT_EQ(image->getSpectrum(), 4u);
        const auto& pixels = pixelsOf(image);
        int wrong = 0;
        for (unsigned y = 0; y < size.height; ++y)
            for (unsigned x = 0; x < size.width; ++x)
                for (unsigned c = 0; c < 4; ++c) {
                    const float expected = c == 3 ? 255.0f : static_cast<float>(sample(x, y, c));
                    if (pixels(x, y, 0, c) != expected && ++wrong <= 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << c << ": "
                                      << pixels(x, y, 0, c) << " for " << expected;
                }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture shown larger than it is, in both directions, is scaled as it is drawn: no line of the frame
// comes out brighter than any pixel of the picture (a white grid across it, a white column at its sides).
TEST_F(PictureExport, APictureShownLargerThanItIsHasNoBrightLines)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    const unsigned width = 1200;
    const unsigned height = 1800;
    // Nowhere brighter than 200.
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return 60u + (x / 7u + y / 5u + c * 40u) % 140u;
    };
    const std::string picture = picturePath("Portrait.png");
    ASSERT_TRUE(ZavrekTest::writePng(picture, width, height, 3, sample));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::import(picture, project));
    const auto layer = NProcess::MOperation::Cast(project.document->getOperationSequence()->getOperation(0));
    ASSERT_TRUE(layer);
    const auto size = PipelineExport::fieldOf<NProcess::MSizeParameter>(layer, "Size");
    ASSERT_TRUE(size);
    // 2572 by 3860 pixels of which the frame shows the middle.
    size->setPercentileValue(NCore::Point2D{214.33, 214.45}, nullptr);
    const std::string out = outFolder("enlarged");
    ASSERT_TRUE(
        PipelineExport::exportFrames(project.composition, project.model, out, {".png", 0, "None", 1.0}));
    const auto image = loaded(out + "/Portrait.png");
    ASSERT_EQ(image->getWidth(), width);
    ASSERT_EQ(image->getHeight(), height);
    const auto& pixels = pixelsOf(image);
    std::set<unsigned> brightRows;
    std::set<unsigned> brightColumns;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (pixels(x, y, 0, 0) > 201.0f || pixels(x, y, 0, 1) > 201.0f || pixels(x, y, 0, 2) > 201.0f) {
                brightRows.insert(y);
                brightColumns.insert(x);
            }
    EXPECT_TRUE(brightRows.empty()) << brightRows.size() << " rows, the first " << *brightRows.begin();
    EXPECT_TRUE(brightColumns.empty()) << brightColumns.size() << " columns";
}

// A photograph cropped by the canvas size and shrunk by the export, as a one-shot export runs it: the new
// frame holds no memory while the picture is decoded, the file is read rather than mapped, the picture
// gives its rows back as they are laid and the frame its channels as they are shrunk, so that the whole
// export adds less than the frame and the picture together; every pixel comes out as the crop and the
// linear shrink of the picture make it.
TEST_F(PictureExport, ACroppedAndShrunkPhotographTakesLessThanItsFrameAndPictureTogether)
{
    if (!PipelinePlugins::drawsWithPaintLayers())
        GTEST_SKIP() << "the stand-ins keep their box in pixels: no crop";
    constexpr unsigned side = 3000;
    constexpr unsigned margin = 100;
    constexpr unsigned kept = side - 2 * margin;
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 7u + y * 13u + c * 50u) % 256u;
    };
    const std::string picture = picturePath("Quay.tif");
    ASSERT_TRUE(ZavrekTest::writeTiff(picture, side, side, 3, sample));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::import(picture, project));
    const auto frame = project.composition->getCompositionFrame(0, false);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(project.setCanvasSize(frame, kept, kept));
    // The layer keeps the picture's size in pixels, its centre up and left by the margin.
    const auto layer = project.document->getOperationSequence()->getOperation(0);
    const auto size = PipelineExport::fieldOf<NProcess::MSizeParameter>(layer, "Size");
    const auto position = PipelineExport::fieldOf<NProcess::MPointParameter>(layer, "Position");
    ASSERT_TRUE(size && position);
    size->setPercentileValue({100.0 * side / kept, 100.0 * side / kept});
    position->setPercentileValue(
        {100.0 * (side / 2.0 - margin) / kept, 100.0 * (side / 2.0 - margin) / kept});

    const std::string out = outFolder("cropped");
    const ZavrekTest::PeakMemory peak;
    ASSERT_TRUE(
        PipelineExport::exportFrames(project.composition, project.model, out, {".tif", 0, "Scale", 0.9, 1}));
    const long growth = peak.growthMiB();

    ToolkitImage cropped(kept, kept, 1, 4);
    cimg_forXYC(cropped, x, y, c) cropped(x, y, 0, c) =
        c == 3 ? 255.0f : float(sample(unsigned(x) + margin, unsigned(y) + margin, unsigned(c)));
    const unsigned shrunk = kept * 9 / 10;
    const ToolkitImage expected =
        cropped.get_resize(shrunk, shrunk, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    const auto image = loaded(out + "/Quay.tif");
    ASSERT_EQ(image->getWidth(), shrunk);
    ASSERT_EQ(image->getHeight(), shrunk);
    ASSERT_EQ(image->getSpectrum(), 4u);
    const auto& pixels = pixelsOf(image);
    int wrong = 0;
    cimg_forXYC(expected, x, y, c) if (std::abs(pixels(x, y, 0, c) - expected(x, y, 0, c)) > 0.5f &&
                                       ++wrong <= 5) ADD_FAILURE()
        << "(" << x << ", " << y << ") channel " << c << ": " << pixels(x, y, 0, c) << " for "
        << expected(x, y, 0, c);
    EXPECT_EQ(wrong, 0);
    if (peak.available()) {
        const long frameMiB = long(kept) * kept * 4 * sizeof(float) >> 20;
        const long pictureMiB = long(side) * side * 3 * sizeof(float) >> 20;
        const long allowedMiB = frameMiB + pictureMiB +
                                (ZavrekTest::underAddressSanitizer ? frameMiB / 4 : 0) +
                                ZavrekTest::addressSanitizerQuarantineMiB;
        EXPECT_LT(growth, allowedMiB) << "frame " << frameMiB << " MiB, picture " << pictureMiB << " MiB";
    }
}

// A cropped, shrunk and sharpened photograph is exported a band of rows at a time: the file holds, sample
// for sample, the writer's rounding of the floats that the frame composed whole and shrunk gives, at 16
// bits and at 8 (a band's float one step off would round to the other level wherever it lies near halfway
// between two), Unsharp Mask kept within the range of the whole frame's picture (each band's own range is
// narrower: the picture darkens from the bottom up), and the export never holds the frame whole in floats
// beside the picture. A frame of about two bands is composed whole: the bands would only add their margins.
TEST_F(PictureExport, ASharpenedPhotographIsExportedInBandsAsTheWholeFrameComposes)
{
    if (!PipelinePlugins::drawsWithPaintLayers())
        GTEST_SKIP() << "the stand-ins keep their box in pixels: no crop";
    ASSERT_TRUE(BandedExport::reachable());
    struct Case
    {
        const char* name;
        unsigned width, height, channels;
        int depth;
        bool byBands;
    };
    // The portraits are half transparent: their pictures are drawn as floats, not laid from their samples.
    // The shorter one's band (a million pixels of the file) is more than half of it. The landscape is tall
    // enough that a band and the sharpening's margins about it are a quarter of it.
    for (const Case& c : {Case{"Harbour", 3600, 3000, 3, 1, true}, Case{"Mast", 1600, 2800, 4, 0, true},
                          Case{"Tower", 1200, 1800, 4, 0, false}}) {
        SCOPED_TRACE(c.name);
        constexpr unsigned margin = 50;
        const unsigned keptWidth = c.width - 2 * margin;
        const unsigned keptHeight = c.height - 2 * margin;
        const unsigned height = c.height;
        // Stripes that sharpen beyond their values, brighter row by row, and a grain that changes from row
        // to row: what lies beyond a band's margin differs from the margin's edge.
        const auto sample = [height](unsigned x, unsigned y, unsigned channel) {
            return channel == 3 ? 120u + x % 100u
                                : y * 180u / height + ((x / 7u + y / 5u) % 2u) * 60u + channel * 5u +
                                      (x * 31u + y * 17u) % 7u;
        };
        const std::string picture = picturePath(std::string(c.name) + ".tif");
        ASSERT_TRUE(ZavrekTest::writeTiff(picture, c.width, c.height, c.channels, sample));
        ImageDocumentProject project;
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        const auto frame = project.composition->getCompositionFrame(0, false);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(project.setCanvasSize(frame, keptWidth, keptHeight));
        const auto layer = project.document->getOperationSequence()->getOperation(0);
        const auto size = PipelineExport::fieldOf<NProcess::MSizeParameter>(layer, "Size");
        const auto position = PipelineExport::fieldOf<NProcess::MPointParameter>(layer, "Position");
        ASSERT_TRUE(size && position);
        size->setPercentileValue({100.0 * c.width / keptWidth, 100.0 * c.height / keptHeight});
        position->setPercentileValue(
            {100.0 * (c.width / 2.0 - margin) / keptWidth, 100.0 * (c.height / 2.0 - margin) / keptHeight});
        const auto sharpen = NProcess::MOperation::Cast(
            NReflection::MObjectFactory::Singleton()->createObject("OImageUnsharpMask"));
        ASSERT_TRUE(sharpen);
        // A sigma of two pixels, whose reach leaves the 16-bit export its bands.
        PipelineExport::fieldOf<NProcess::MDoubleParameter>(sharpen, "Radius")->setValue(0.02);
        PipelineExport::fieldOf<NProcess::MDoubleParameter>(sharpen, "Sharpness")->setValue(0.2);
        ASSERT_TRUE(project.document->addOperation(sharpen));

        // The frame composed whole, as the export composes a frame it cannot make in bands.
        auto compose = NProcess::OComposeCompositionFrame::createTask(frame, true, nullptr);
        (void)compose->getOperationContext()->setFrameScaleValue(1.0f);
        compose->setFromToPass(0, 1);
        ASSERT_TRUE(compose->execute());
        const auto results = NReflection::MObjectVector::Cast(compose->getOutputObject());
        const auto whole =
            results && results->getItemCount() > 0 ? MImage::Cast(results->getItem(0)) : nullptr;
        ASSERT_TRUE(whole && whole->getWidth() == keptWidth && whole->getHeight() == keptHeight);
        const unsigned shrunkWidth = keptWidth * 9 / 10;
        const unsigned shrunkHeight = keptHeight * 9 / 10;
        const ToolkitImage expected =
            pixelsOf(whole).get_resize(shrunkWidth, shrunkHeight, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        const long frameMiB = long(keptWidth) * keptHeight * 4 * sizeof(float) >> 20;
        const long pictureMiB = long(c.width) * c.height * 3 * sizeof(float) >> 20;
        const long fileMiB = long(shrunkWidth) * shrunkHeight * 4 * (c.depth == 1 ? 2 : 1) >> 20;
        compose.reset();

        const std::string out = outFolder(std::string("sharpened-") + c.name);
        const uint64_t inBands = BandedExport::framesComposedInBands();
        const ZavrekTest::PeakMemory peak;
        ASSERT_TRUE(PipelineExport::exportFrames(project.composition, project.model, out,
                                                 {".tif", c.depth, "Scale", 0.9, 2}));
        const long growth = peak.growthMiB();
        EXPECT_EQ(BandedExport::framesComposedInBands() - inBands, c.byBands ? 1u : 0u);
        const auto image = loaded(out + "/" + c.name + ".tif");
        ASSERT_EQ(image->getWidth(), shrunkWidth);
        ASSERT_EQ(image->getHeight(), shrunkHeight);
        ASSERT_EQ(image->getSpectrum(), 4u);
        const auto& pixels = pixelsOf(image);
        int wrong = 0;
        cimg_forXYC(expected, x, y, ch)
        {
            const unsigned read = c.depth == 1 ? sample16(pixels(x, y, 0, ch))
                                               : static_cast<unsigned>(std::lround(pixels(x, y, 0, ch)));
            const unsigned written = writtenSample(expected(x, y, 0, ch), c.depth);
            if (read != written && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") channel " << ch << ": " << read << " for "
                              << written << " (" << expected(x, y, 0, ch) << ")";
        }
        EXPECT_EQ(wrong, 0);
        // The picture decoded for the export is held in its samples through the bands; composed whole,
        // the frame and its sharpening's scratch would stand beside the file's samples.
        if (peak.available() && c.depth == 1) {
            const long allowedMiB = frameMiB + fileMiB / 2 +
                                    (ZavrekTest::underAddressSanitizer ? frameMiB / 4 : 0) +
                                    ZavrekTest::addressSanitizerQuarantineMiB;
            EXPECT_LT(growth, allowedMiB) << "frame " << frameMiB << " MiB, picture " << pictureMiB
                                          << " MiB, file " << fileMiB << " MiB";
        }
    }
}

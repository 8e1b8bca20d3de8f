// A folder of photographs of several sizes and orientations, imported as one document and exported: each
// frame comes out at its own file's size, and, drawn by the paint plug-in's layer, pixel for pixel the
// file it shows.

#include "InstalledImagePlugins.h"
#include "PipelineExport.h"
#include "PipelinePlugins.h"

#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MProcess.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using InstalledImagePlugins::ImageDocumentProject;
using NMedia::MImage;
using NMedia::ToolkitImage;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderProduct = "FOLDEREXPORTHOST";

class FolderExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PluginInstallation::ScratchHome>();
        loading = PipelinePlugins::loadOnce(home->folder(), kFolderProduct);
    }
    static void TearDownTestSuite()
    {
        NProcess::MProcess::terminateAllProcesses();
        home.reset();
    }
    void SetUp() override { ASSERT_TRUE(loading); }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    static ::testing::AssertionResult loading;
};

std::unique_ptr<PluginInstallation::ScratchHome> FolderExport::home;
::testing::AssertionResult FolderExport::loading = ::testing::AssertionFailure();

// A photograph-like picture: bands of light and shade with fine grain, nowhere white.
unsigned photoSample(unsigned x, unsigned y, unsigned c)
{
    return (40u + (x * 3u + y * 2u + c * 50u) % 170u + ((x * 7919u + y * 104729u + c) % 13u)) % 256u;
}

} // namespace

TEST_F(FolderExport, EveryFrameKeepsItsFilesSizeAndPixels)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    struct Picture
    {
        const char* name;
        unsigned width;
        unsigned height;
    };
    const Picture pictures[] = {{"a-landscape.png", 257, 174},
                                {"b-portrait.jpg", 120, 181},
                                {"c-portrait.png", 200, 300},
                                {"d-landscape.jpg", 240, 160}};
    const std::string folder = home->folder() + "photos";
    fs::create_directories(folder);
    for (const auto& picture : pictures) {
        const std::string path = folder + "/" + picture.name;
        ASSERT_TRUE(fs::path(path).extension() == ".png"
                        ? ZavrekTest::writePng(path, picture.width, picture.height, 3, photoSample)
                        : ZavrekTest::writeJpeg(path, picture.width, picture.height,
                                                ZavrekTest::JpegColours::Rgb, photoSample));
    }
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::importFolder(folder, project));
    for (const char* format : {".png", ".tif"}) {
        SCOPED_TRACE(format);
        const std::string out = home->folder() + "out/photos" + format;
        ASSERT_TRUE(
            PipelineExport::exportFrames(project.composition, project.model, out, {format, 0, "None", 1.0}));
        int number = 0;
        for (const auto& picture : pictures) {
            SCOPED_TRACE(picture.name);
            // Frames are named after the document and numbered from 1.
            auto image = MImage::Create();
            ASSERT_TRUE(image->load(out + "/photos_" + std::to_string(++number) + format, 0));
            EXPECT_EQ(image->getWidth(), picture.width);
            EXPECT_EQ(image->getHeight(), picture.height);
            // The stand-ins of the layers keep the box the document bounded them to, the first picture's.
            if (image->getWidth() != picture.width || image->getHeight() != picture.height ||
                !PipelinePlugins::drawsWithPaintLayers())
                continue;
            auto source = MImage::Create();
            ASSERT_TRUE(source->load(folder + "/" + picture.name, 0));
            const auto& pixels = *static_cast<const ToolkitImage*>(image->getImage());
            const auto& expected = *static_cast<const ToolkitImage*>(source->getImage());
            int wrong = 0;
            for (unsigned y = 0; y < picture.height; ++y)
                for (unsigned x = 0; x < picture.width; ++x)
                    for (unsigned c = 0; c < 3; ++c)
                        if (pixels(x, y, 0, c) != expected(x, y, 0, c) && ++wrong <= 5)
                            ADD_FAILURE() << "(" << x << ", " << y << ") channel " << c << ": "
                                          << pixels(x, y, 0, c) << " for " << expected(x, y, 0, c);
            EXPECT_EQ(wrong, 0);
        }
    }
}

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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// A folder whose first picture is damaged past reading and whose third holds no whole row: the export
// writes the frames it can and its end names each frame and file whose picture could not be read.
TEST_F(FolderExport, APictureThatCannotBeReadIsToldWithItsFrameAndFile)
{
    if (!PipelinePlugins::drawsWithPaintLayers())
        GTEST_SKIP() << "the stand-ins of the layers read no picture";
    const std::string folder = home->folder() + "damaged";
    fs::create_directories(folder);
    for (const char* name : {"1-first.png", "2-second.png", "3-third.png", "4-fourth.png"})
        ASSERT_TRUE(ZavrekTest::writePng(folder + "/" + name, 48, 32, 3, photoSample));
    // The first keeps its signature, the rest of its bytes turned; the third ends inside its pixel data.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [](const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return bool(out);
    };
    std::string first = bytes(folder + "/1-first.png");
    for (std::size_t i = 8; i < first.size(); ++i)
        first[i] = static_cast<char>(~first[i]);
    ASSERT_TRUE(write(folder + "/1-first.png", first));
    const std::string third = bytes(folder + "/3-third.png");
    ASSERT_TRUE(write(folder + "/3-third.png", third.substr(0, 60)));

    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::importFolder(folder, project));
    const std::string out = home->folder() + "out/damaged";
    std::vector<std::string> warnings;
    ASSERT_TRUE(PipelineExport::exportFrames(project.composition, project.model, out,
                                             {".png", 0, "None", 1.0}, &warnings));
    std::string told;
    for (const auto& warning : warnings)
        told += warning + "\n";
    const auto tells = [&](const std::string& frame, const std::string& file) {
        return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& warning) {
            return warning.rfind(frame + ": \"" + folder + "/" + file + "\" ", 0) == 0;
        });
    };
    EXPECT_TRUE(tells("Frame 1", "1-first.png")) << told;
    EXPECT_TRUE(tells("Frame 3", "3-third.png")) << told;
    EXPECT_EQ(warnings.size(), 2u) << told;
    // The frames that could be read are their pictures.
    for (const int number : {2, 4}) {
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(out + "/damaged_" + std::to_string(number) + ".png", 0)) << number;
        EXPECT_EQ(image->getWidth(), 48u);
        EXPECT_EQ((*static_cast<const ToolkitImage*>(image->getImage()))(10, 10, 0, 0),
                  float(photoSample(10, 10, 0)));
    }
}

// Frames exported a band of rows at a time, through the image plug-ins loaded as the program loads them,
// the banded export's counters read in the loaded plug-in: a frame of many bands reads its picture once
// and holds it, not once a band; every frame is planned once, its passes going one way; a frame that the
// export's Fill cuts goes by bands too. A frame exported by bands and with the bands switched off gives
// the same file, byte for byte.

#include "BandedExport.h"
#include "InstalledImagePlugins.h"
#include "PipelineExport.h"
#include "PipelinePlugins.h"

#include "Media/Codecs/DecodedImage.h"
#include "Media/MImage.h"
#include "PeakMemory.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Reflection/MObjectFactory.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using InstalledImagePlugins::ImageDocumentProject;
using NMedia::DecodedImage;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBandsProduct = "EXPORTINBANDSHOST";

// The pixels of a band of the file: its rows hold about a million of them.
constexpr long kBandPixels = 1L << 20;
// What a peak may hold beyond the pictures it is allowed: the workers' stacks and the allocator's arenas,
// and the few pictures that the timing of the threads leaves beside the others.
constexpr long kSlackMiB = 12;

class ExportInBands : public PipelinePlugins::LoadedSuite
{
protected:
    static void SetUpTestSuite() { setUpSuite(kBandsProduct); }
    static void TearDownTestSuite() { tearDownSuite(); }
    void SetUp() override
    {
        ASSERT_TRUE(loading);
        if (!PipelinePlugins::drawsWithPaintLayers())
            GTEST_SKIP() << "the layer stand-ins decode their picture at every drawing and keep their box";
        ASSERT_TRUE(BandedExport::reachable());
    }

    static std::string picturePath(const std::string& name)
    {
        fs::create_directories(home->folder() + "in");
        return home->folder() + "in/" + name;
    }
    static std::string outFolder(const std::string& name) { return home->folder() + "out/" + name; }
};

// Brighter row by row, so that rows cut off hold values the rows kept do not; stripes that sharpen beyond
// their values, a grain that changes from row to row, and an alpha of about half where there is one. At
// 16 bits the grain reaches below the 8-bit steps.
ZavrekTest::SampleFunction lighteningRows(unsigned height, int bits)
{
    return [height, bits](unsigned x, unsigned y, unsigned channel) {
        const unsigned value = channel == 3 ? 120u + x % 100u
                                            : y * 180u / height + ((x / 7u + y / 5u) % 2u) * 60u +
                                                  channel * 5u + (x * 31u + y * 17u) % 7u;
        return bits == 16 ? value * 257u + (x * 13u + y * 7u) % 257u : value;
    };
}

bool writePicture(const std::string& path, unsigned width, unsigned height, unsigned channels, int bits)
{
    ZavrekTest::TiffOptions options;
    options.bits = bits;
    return ZavrekTest::writeTiff(path, width, height, channels, lighteningRows(height, bits), options);
}

// Unsharp Mask of a sigma of half a pixel: its reach, the bands' margins, is a tenth of a band or less.
::testing::AssertionResult sharpen(const ImageDocumentProject& project)
{
    const auto sharpen = NProcess::MOperation::Cast(
        NReflection::MObjectFactory::Singleton()->createObject("OImageUnsharpMask"));
    if (!sharpen)
        return ::testing::AssertionFailure() << "no Unsharp Mask";
    PipelineExport::fieldOf<NProcess::MDoubleParameter>(sharpen, "Radius")->setValue(0.005);
    PipelineExport::fieldOf<NProcess::MDoubleParameter>(sharpen, "Sharpness")->setValue(0.2);
    if (!project.document->addOperation(sharpen))
        return ::testing::AssertionFailure() << "Unsharp Mask not added";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameFile(const std::string& made, const std::string& wanted)
{
    const std::string a = ZavrekTest::readBytes(made);
    const std::string b = ZavrekTest::readBytes(wanted);
    if (a.empty() || b.empty())
        return ::testing::AssertionFailure() << (a.empty() ? made : wanted) << " is missing or empty";
    if (a == b)
        return ::testing::AssertionSuccess();
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ::testing::AssertionFailure()
           << made << " (" << a.size() << " bytes) differs from " << wanted << " (" << b.size()
           << " bytes) from byte " << (differ.first - a.begin()) << " on";
}

long mib(long bytes)
{
    return bytes >> 20;
}

// A peak that the sanitizers' allocator raises by its quarantine and its own bookkeeping.
long withSanitizerAllowance(long allowedMiB, long frameMiB)
{
    return allowedMiB + (ZavrekTest::underAddressSanitizer ? frameMiB / 4 : 0) +
           ZavrekTest::addressSanitizerQuarantineMiB;
}

// What an export added to the counters and the decodes, and how far its memory rose.
struct ExportCost
{
    uint64_t framesInBands = 0;
    uint64_t plans = 0;
    uint64_t decodes = 0;
    long growthMiB = 0;
    bool peakKnown = false;
};

::testing::AssertionResult exportCounted(const ImageDocumentProject& project, const std::string& out,
                                         const PipelineExport::Choices& choices, ExportCost& cost)
{
    const uint64_t inBands = BandedExport::framesComposedInBands();
    const uint64_t plans = BandedExport::plansMade();
    const uint64_t decodes = DecodedImage::tally().pictures;
    const ZavrekTest::PeakMemory peak;
    const auto exported = PipelineExport::exportFrames(project.composition, project.model, out, choices);
    cost.growthMiB = peak.growthMiB();
    cost.peakKnown = peak.available();
    cost.framesInBands = BandedExport::framesComposedInBands() - inBands;
    cost.plans = BandedExport::plansMade() - plans;
    cost.decodes = DecodedImage::tally().pictures - decodes;
    return exported;
}

} // namespace

// A frame of four bands and more, kept at its size and sharpened, reads its file once: the picture the
// first band read is held for the rest, an opaque one in its file's samples (its floats go once the
// samples are made), a half-transparent one in its floats as drawn. The export then holds that, the
// file's samples and a band's pictures (its part of the frame with its margins, and the sharpening's
// scratch as large again twice), never a picture for each band.
TEST_F(ExportInBands, AFrameOfManyBandsReadsItsPictureOnce)
{
    struct Case
    {
        const char* name;
        unsigned channels;
        // A JPEG file is packed into its samples as its rows are decoded, a TIFF file once it is.
        const char* format;
    };
    constexpr unsigned width = 1000;
    constexpr unsigned height = 4000;
    for (const Case& c : {Case{"Pier", 3, ".tif"}, Case{"Lantern", 4, ".tif"}, Case{"Beacon", 3, ".jpg"}}) {
        SCOPED_TRACE(c.name);
        const std::string picture = picturePath(std::string(c.name) + c.format);
        if (std::string(c.format) == ".jpg") {
            ZavrekTest::JpegOptions options;
            options.fullChroma = true;
            ASSERT_TRUE(ZavrekTest::writeJpeg(picture, width, height, ZavrekTest::JpegColours::Rgb,
                                              lighteningRows(height, 8), options));
        } else {
            ASSERT_TRUE(writePicture(picture, width, height, c.channels, 8));
        }
        ImageDocumentProject project;
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        ASSERT_TRUE(sharpen(project));

        ExportCost cost;
        const std::string out = outFolder(c.name);
        ASSERT_TRUE(exportCounted(project, out, {".png", 0, "None", 1.0, 3}, cost));
        EXPECT_EQ(cost.framesInBands, 1u);
        EXPECT_EQ(cost.plans, 1u);
        EXPECT_EQ(cost.decodes, 1u) << "the file read for every band, not once for the frame";
        // The picture packed as it is decoded gives the file the frame composed whole gives.
        if (std::string(c.format) == ".jpg") {
            {
                const BandedExport::WholeFramesOnly wholeOnly;
                ExportCost whole;
                ASSERT_TRUE(exportCounted(project, outFolder(std::string(c.name) + "-whole"),
                                          {".png", 0, "None", 1.0, 3}, whole));
            }
            EXPECT_TRUE(sameFile(out + "/" + c.name + ".png",
                                 outFolder(std::string(c.name) + "-whole") + "/" + c.name + ".png"));
        }

        const long frameMiB = mib(long(width) * height * 4 * sizeof(float));
        const long decodedMiB = mib(long(width) * height * c.channels * sizeof(float));
        const long samplesMiB = mib(long(width) * height * c.channels);
        const long fileMiB = mib(long(width) * height * 4);
        // Its rows of a million pixels and a tenth more for the margins.
        const long bandMiB = mib(long(width) * (kBandPixels / width) * 11 / 10 * 4 * sizeof(float));
        const bool opaque = c.channels == 3;
        const long heldMiB = opaque ? samplesMiB : decodedMiB;
        // While the picture is read: its floats, its samples made of them, the first band's part.
        const long readingMiB = decodedMiB + (opaque ? samplesMiB : 0) + bandMiB;
        const long bandsMiB = heldMiB + fileMiB + 3 * bandMiB;
        if (cost.peakKnown) {
            EXPECT_LE(cost.growthMiB,
                      withSanitizerAllowance(std::max(readingMiB, bandsMiB) + kSlackMiB, frameMiB))
                << "held " << heldMiB << " MiB, band " << bandMiB << " MiB, file " << fileMiB << " MiB";
        }
    }
}

// Every frame of an export is planned once, on the workers at once, and both its passes take the way its
// plan chose: the frame that goes by bands and those too small for them are written byte for byte as the
// frames composed whole (the bands switched off) are.
TEST_F(ExportInBands, EveryFrameIsPlannedOnceAndItsPassesGoOneWay)
{
    struct Picture
    {
        const char* name;
        unsigned width, height;
    };
    const Picture pictures[] = {
        {"1-mast.tif", 1000, 3001}, {"2-dinghy.tif", 301, 200}, {"3-buoy.tif", 200, 301}};
    const std::string folder = home->folder() + "fleet";
    fs::create_directories(folder);
    for (const Picture& picture : pictures)
        ASSERT_TRUE(writePicture(folder + "/" + picture.name, picture.width, picture.height, 3, 8));
    ImageDocumentProject project;
    ASSERT_TRUE(ImageDocumentProject::importFolder(folder, project));
    ASSERT_TRUE(sharpen(project));

    ExportCost banded;
    ASSERT_TRUE(exportCounted(project, outFolder("fleet-bands"), {".png", 0, "None", 1.0, 3}, banded));
    EXPECT_EQ(banded.plans, 3u);
    EXPECT_EQ(banded.framesInBands, 1u);
    ExportCost whole;
    {
        const BandedExport::WholeFramesOnly wholeOnly;
        ASSERT_TRUE(exportCounted(project, outFolder("fleet-whole"), {".png", 0, "None", 1.0, 3}, whole));
    }
    EXPECT_EQ(whole.plans, 3u);
    EXPECT_EQ(whole.framesInBands, 0u);
    for (const char* frame : {"/fleet_1.png", "/fleet_2.png", "/fleet_3.png"}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(sameFile(outFolder("fleet-bands") + frame, outFolder("fleet-whole") + frame));
    }
}

// A frame that Fill shrinks and cuts to a size of another aspect, at the sides or at the top and bottom,
// goes by bands: its first band begins where the cut does, every band reads its margin from the rows cut
// off as the whole frame's sharpening does, and the range the sharpening keeps to is the whole frame's,
// rows cut off included. Its file is, byte for byte, the frame's composed whole and cut.
TEST_F(ExportInBands, AFrameFillCutsGoesByBandsAsItComposesWhole)
{
    struct Case
    {
        const char* name;
        unsigned width, height, channels;
        int bits;
        const char* format;
        // The size Fill is to fill: it shrinks the frame until both of its sides reach it and cuts the
        // middle out, as each case's comment gives them.
        double targetWidth, targetHeight;
    };
    const Case cases[] = {
        // Shrunk to 2251 x 1441, 125 columns cut at either side.
        {"Dunes", 2501, 1601, 3, 16, ".tif", 2001, 1441},
        // Shrunk to 1441 x 2251, 125 rows cut at the top and the bottom.
        {"Spire", 1601, 2501, 3, 8, ".jpg", 1441, 2001},
        // Half transparent: shrunk to 1529 x 2160, 179 rows cut at the top and the bottom.
        {"Kite", 1699, 2401, 4, 8, ".png", 1529, 1801},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = picturePath(std::string(c.name) + ".tif");
        ASSERT_TRUE(writePicture(picture, c.width, c.height, c.channels, c.bits));
        ImageDocumentProject project;
        ASSERT_TRUE(ImageDocumentProject::import(picture, project));
        ASSERT_TRUE(sharpen(project));
        PipelineExport::Choices choices{c.format, c.bits == 16 ? 1 : 0, "Fill", 1.0, 3};
        choices.size = {c.targetWidth, c.targetHeight};
        const std::string bandsFile = outFolder(std::string(c.name) + "-bands") + "/" + c.name + c.format;
        const std::string wholeFile = outFolder(std::string(c.name) + "-whole") + "/" + c.name + c.format;

        ExportCost banded;
        ASSERT_TRUE(exportCounted(project, outFolder(std::string(c.name) + "-bands"), choices, banded));
        EXPECT_EQ(banded.framesInBands, 1u);
        EXPECT_EQ(banded.plans, 1u);
        ExportCost whole;
        {
            const BandedExport::WholeFramesOnly wholeOnly;
            ASSERT_TRUE(exportCounted(project, outFolder(std::string(c.name) + "-whole"), choices, whole));
        }
        EXPECT_EQ(whole.framesInBands, 0u);
        EXPECT_TRUE(sameFile(bandsFile, wholeFile));
        const auto written = NMedia::MImage::Create();
        ASSERT_TRUE(written->load(bandsFile, 0));
        EXPECT_EQ(written->getWidth(), uint64_t(c.targetWidth));
        EXPECT_EQ(written->getHeight(), uint64_t(c.targetHeight));
    }
}

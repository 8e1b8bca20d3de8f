// The levels an image file media keeps of its picture: a change of size picks or makes one level and never
// decodes the file again, each level is the one above halved, a JPEG wanted at half its size or less is
// decoded at that fraction, memory stays within the frame's share and the process's limit, two pictures
// drawn in turn are decoded once each, and the levels go with their media. Decodes are counted where the
// codecs decode.

#include "ImageModelTestTypes.h"

#include "ImageModel/MImageFileMedia.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/FrameBudget.h"
#include "Media/FrameHandOver.h"
#include "Media/FrameLevels.h"
#include "Media/MMediaFactory.h"
#include "Media/PictureScaling.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace ImageModelTest;
using NImage::MImageFileMedia;
using NMedia::DecodedImage;
using NMedia::FrameBudget;
using NMedia::FrameHandOver;
using NMedia::FrameLevels;
using NMedia::MImage;
using NMedia::PictureScaling;
using NMedia::ToolkitImage;

namespace {

// Noise over edges and smooth shading, as a photograph has them.
unsigned photoSample(unsigned x, unsigned y, unsigned c)
{
    const unsigned noise = (x * 7919u + y * 104729u + c * 31u) * 2654435761u >> 27;
    return std::min(255u, (x + 2 * y + 40 * c) % 200 + ((x / 13 + y / 9) % 2) * 40 + noise);
}

const ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<const ToolkitImage*>(image->getImage());
}

std::vector<float> valuesOf(const ToolkitImage& image)
{
    return std::vector<float>(image.data(), image.data() + image.size());
}

double meanDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a.data()[i] - b.data()[i]);
    return sum / static_cast<double>(a.size());
}

class FrameLevelsTest : public ::testing::Test
{
protected:
    ~FrameLevelsTest() override { FrameBudget::setMemoryLimit(m_limit); }

    MImageFileMedia::Shared picture(const std::string& name, unsigned width = 640, unsigned height = 480)
    {
        const std::string path = folder / name;
        const auto sample = [](unsigned x, unsigned y, unsigned c) { return photoSample(x, y, c); };
        const bool written =
            name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0
                ? ZavrekTest::writeJpeg(path, width, height, ZavrekTest::JpegColours::Rgb, sample)
                : ZavrekTest::writePng(path, width, height, 3, sample);
        EXPECT_TRUE(written) << path;
        return fileMediaOf(path);
    }

    static MImage::Shared at(const MImageFileMedia::Shared& media, double scale, int64_t version = 1)
    {
        FrameLevels::Request request;
        request.scale = scale;
        request.version = version;
        return media->getFrameLevels().picture(*media, request);
    }

    ZavrekTest::ScratchFolder folder;

private:
    uint64_t m_limit = FrameBudget::getMemoryLimit();
};

uint64_t decodes()
{
    return DecodedImage::tally().pictures;
}

} // namespace

TEST_F(FrameLevelsTest, AChangeOfScalePicksOrMakesALevelAndNeverDecodesAgain)
{
    const auto media = picture("scene.png");
    ASSERT_TRUE(media);
    const uint64_t before = decodes();
    const auto first = at(media, 0.2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getWidth(), 128u);
    EXPECT_EQ(first->getHeight(), 96u);
    EXPECT_EQ(decodes(), before + 1) << "a PNG is decoded in full";
    EXPECT_EQ(media->getFrameLevels().keptLevels(0, 0), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(at(media, 0.2), first) << "the same size again is the picture kept";

    // Each level is the one above halved, and a size between levels is resampled from the larger.
    auto full = MImage::Create();
    ASSERT_TRUE(full->load(media->getAbsolutePath(), 0));
    const std::unique_ptr<ToolkitImage> once(PictureScaling::halved(pixelsOf(full)));
    const std::unique_ptr<ToolkitImage> twice(PictureScaling::halved(*once));
    EXPECT_EQ(valuesOf(pixelsOf(at(media, 0.5))), valuesOf(*once));
    EXPECT_EQ(valuesOf(pixelsOf(at(media, 0.25))), valuesOf(*twice));
    const std::unique_ptr<ToolkitImage> between(PictureScaling::resampled(*twice, 128, 96));
    EXPECT_EQ(valuesOf(pixelsOf(first)), valuesOf(*between));
    EXPECT_EQ(valuesOf(pixelsOf(at(media, 1.0))), valuesOf(pixelsOf(full))) << "level 0 is the decode itself";

    const struct
    {
        double scale;
        uint64_t width;
    } changes[] = {{0.3, 192}, {0.75, 480}, {0.13, 83}, {0.05, 32}, {0.2, 128}, {1.5, 960}};
    for (const auto& change : changes) {
        const auto scaled = at(media, change.scale);
        ASSERT_TRUE(scaled) << change.scale;
        EXPECT_EQ(scaled->getWidth(), change.width) << change.scale;
    }
    EXPECT_EQ(decodes(), before + 2) << "only the reference picture above was decoded again";
    EXPECT_FALSE(at(media, 0.0001)) << "a size of 0 has no picture";
}

TEST_F(FrameLevelsTest, AJpegWantedAtHalfItsSizeOrLessIsDecodedAtThatFraction)
{
    const auto media = picture("photo.jpg");
    ASSERT_TRUE(media);
    auto full = MImage::Create();
    ASSERT_TRUE(full->load(media->getAbsolutePath(), 0));
    struct Step
    {
        double scale;
        // The pixels decoded for it; 0 for none.
        uint64_t decoded;
        std::vector<unsigned> levels;
    };
    const Step steps[] = {
        {0.2, 160 * 120, {2}},                               // at a quarter
        {0.1, 0, {2, 3}},                                    // halved from the quarter
        {0.25, 0, {2, 3}},      {0.4, 320 * 240, {1, 2, 3}}, // at a half
        {0.35, 0, {1, 2, 3}},   {0.9, 640 * 480, {0, 1, 2, 3}},
        {0.6, 0, {0, 1, 2, 3}}, {0.02, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& step : steps) {
        const auto tally = DecodedImage::tally();
        const auto scaled = at(media, step.scale);
        ASSERT_TRUE(scaled) << step.scale;
        EXPECT_EQ(DecodedImage::tally().pixels - tally.pixels, step.decoded) << step.scale;
        EXPECT_EQ(media->getFrameLevels().keptLevels(0, 0), step.levels) << step.scale;
        // Within a small tolerance of the full decode brought to the same size.
        const auto reference = FrameLevels::scaledFrom(full, static_cast<uint32_t>(scaled->getWidth()),
                                                       static_cast<uint32_t>(scaled->getHeight()));
        ASSERT_TRUE(reference);
        EXPECT_LT(meanDifference(pixelsOf(scaled), pixelsOf(reference)), 4.0) << step.scale;
    }
}

TEST_F(FrameLevelsTest, MemoryStaysWithinTheFramesShareAndTheLimit)
{
    const auto media = picture("large.png", 400, 300);
    ASSERT_TRUE(media);
    const uint64_t frameBytes = 400 * 300 * 3 * sizeof(float);
    const uint64_t before = FrameBudget::totalBytes();
    // Level 0 and a picture of three quarters would pass 1.5 times the frame: the picture is not kept.
    const auto large = at(media, 0.75);
    ASSERT_TRUE(large);
    EXPECT_EQ(media->getFrameLevels().bytes(), frameBytes);
    EXPECT_NE(at(media, 0.75), large) << "made again, from the level kept";
    const uint64_t decoded = decodes();
    ASSERT_TRUE(at(media, 0.2));
    EXPECT_EQ(decodes(), decoded);
    EXPECT_LE(media->getFrameLevels().bytes(), frameBytes + frameBytes / 2);
    EXPECT_EQ(FrameBudget::totalBytes() - before, media->getFrameLevels().bytes());

    // Near the limit, the levels used longest ago go first: the other picture's full level, then this one's.
    const auto other = picture("other.png", 400, 300);
    FrameBudget::setMemoryLimit(before + frameBytes + frameBytes / 2);
    ASSERT_TRUE(at(other, 0.2));
    EXPECT_LE(FrameBudget::totalBytes(), before + frameBytes + frameBytes / 2);
    EXPECT_EQ(other->getFrameLevels().keptLevels(0, 0), (std::vector<unsigned>{0, 1, 2}));
    const auto kept = media->getFrameLevels().keptLevels(0, 0);
    EXPECT_TRUE(std::find(kept.begin(), kept.end(), 0u) == kept.end()) << "fewer levels, the largest gone";
    // What is left still draws without a decode.
    const uint64_t drawn = decodes();
    ASSERT_TRUE(at(media, 0.2));
    ASSERT_TRUE(at(other, 0.2));
    EXPECT_EQ(decodes(), drawn);
    // A limit lowered below what is kept lets go at once.
    FrameBudget::setMemoryLimit(before + frameBytes / 4);
    EXPECT_LE(FrameBudget::totalBytes(), before + frameBytes / 4);
}

TEST_F(FrameLevelsTest, TwoPicturesDrawnInTurnAreDecodedOnceEach)
{
    const auto first = picture("first.jpg", 800, 600);
    const auto second = picture("second.jpg", 800, 600);
    ASSERT_TRUE(first && second);
    const uint64_t before = decodes();
    for (int turn = 0; turn < 6; ++turn) {
        ASSERT_TRUE(at(turn % 2 ? second : first, 0.2)) << turn;
        ASSERT_TRUE(at(turn % 2 ? second : first, 0.15)) << turn;
    }
    EXPECT_EQ(decodes(), before + 2);
}

TEST_F(FrameLevelsTest, AnotherVersionOfTheFileIsDecodedAgain)
{
    const auto media = picture("changing.png", 64, 48);
    ASSERT_TRUE(media);
    ASSERT_TRUE(at(media, 0.5, 1));
    ASSERT_TRUE(writePicture(media->getAbsolutePath(), 80, 40, 17));
    const uint64_t before = decodes();
    EXPECT_EQ(at(media, 0.5, 1)->getWidth(), 32u) << "the same version is the picture kept";
    const auto changed = at(media, 0.5, 2);
    ASSERT_TRUE(changed);
    EXPECT_EQ(decodes(), before + 1);
    EXPECT_EQ(changed->getWidth(), 40u);
    EXPECT_FLOAT_EQ(pixelsOf(changed)(3, 3, 0, 0), 17.0f);
}

TEST_F(FrameLevelsTest, TheLevelsGoWithTheirMedia)
{
    const uint64_t before = FrameBudget::totalBytes();
    auto media = picture("passing.jpg");
    ASSERT_TRUE(at(media, 0.2));
    ASSERT_TRUE(at(media, 0.6));
    EXPECT_GT(FrameBudget::totalBytes(), before);
    const auto held = at(media, 0.2);
    media.reset();
    EXPECT_EQ(FrameBudget::totalBytes(), before);
    EXPECT_EQ(held->getWidth(), 128u) << "a picture handed out stays its holder's";
    // A media that gives no picture keeps nothing.
    const auto broken = picture("broken.png", 32, 32);
    ASSERT_TRUE(ZavrekTest::writeBytes(broken->getAbsolutePath(), "no picture"));
    EXPECT_FALSE(at(broken, 0.5));
    EXPECT_EQ(broken->getFrameLevels().bytes(), 0u);
}

// Before work on whole frames, the levels larger than the picture shown go; of a file read only whole, a
// PNG here, the frame at its own size alone: a view asking for a size near the one it showed meanwhile
// (a canvas after an edit) finds its level, where it would otherwise decode the whole frame beside the
// export. A JPEG's smaller levels are decoded at their fraction: they go as before.
TEST_F(FrameLevelsTest, WorkOnWholeFramesLetsGoOfTheFrameButNotTheLevelsOfAFileReadOnlyWhole)
{
    const struct
    {
        const char* name;
        std::vector<unsigned> kept;
        uint64_t decodedAfter;
    } cases[] = {{"whole.png", {1, 2}, 0}, {"reduced.jpg", {}, 160 * 120 + 320 * 240}};
    for (const auto& c : cases) {
        const auto media = picture(c.name);
        ASSERT_TRUE(media) << c.name;
        const auto shown = at(media, 0.24);
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(shown->getWidth(), 153u) << c.name;
        FrameLevels::letGoOfLargerLevels();
        EXPECT_EQ(media->getFrameLevels().keptLevels(0, 0), c.kept) << c.name;
        const auto tally = DecodedImage::tally();
        const auto quarter = at(media, 0.25);
        const auto larger = at(media, 0.3);
        ASSERT_TRUE(quarter && larger) << c.name;
        EXPECT_EQ(quarter->getWidth(), 160u) << c.name;
        EXPECT_EQ(larger->getWidth(), 192u) << c.name;
        EXPECT_EQ(DecodedImage::tally().pixels - tally.pixels, c.decodedAfter) << c.name;
    }
}

// The frame at its own size that work on whole frames lets go of is handed to that work instead, for the
// frame and version shown last alone, once; what is not taken goes with FrameHandOver::letGo.
TEST_F(FrameLevelsTest, TheFrameLetGoOfForAnExportIsHandedToItOnce)
{
    const auto media = picture("handed.png");
    const auto other = picture("other.png", 320, 240);
    ASSERT_TRUE(media && other);
    ASSERT_TRUE(at(other, 0.5));
    ASSERT_TRUE(at(media, 0.24));
    const auto whole = media->getFrameLevels().frameIfKept(FrameLevels::Request{0, 0, 1, 1.0, false});
    ASSERT_TRUE(whole);
    FrameLevels::letGoOfLargerLevels();
    EXPECT_FALSE(media->getFrameLevels().frameIfKept(FrameLevels::Request{0, 0, 1, 1.0, false}));
    EXPECT_FALSE(FrameHandOver::take(other->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false}, 0))
        << "shown before the last";
    EXPECT_FALSE(FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 2, 1.0, false}, 0))
        << "another version";
    EXPECT_FALSE(FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 1, 1, 1.0, false}, 0))
        << "another frame";
    // Held in its file's samples since the smaller picture was given: the same pixels, made again.
    const auto handed =
        FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false}, 0);
    ASSERT_TRUE(handed);
    EXPECT_EQ(valuesOf(pixelsOf(handed)), valuesOf(pixelsOf(whole)));
    EXPECT_FALSE(FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false}, 0))
        << "taken once";

    ASSERT_TRUE(at(media, 0.24));
    FrameLevels::letGoOfLargerLevels();
    FrameHandOver::letGo();
    EXPECT_FALSE(FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false}, 0));

    // The file as it is now: unchanged since its decode it is handed over; written again under the same
    // modification time (as a copy that keeps times writes it) it is not, nor is it given as kept.
    const std::string path = media->getAbsolutePath();
    ASSERT_TRUE(at(media, 1.0));
    ASSERT_TRUE(at(media, 0.24));
    FrameLevels::letGoOfLargerLevels();
    EXPECT_TRUE(FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false},
                                    FrameLevels::fileChangeTime(path)));
    ASSERT_TRUE(at(media, 0.24));
    ASSERT_TRUE(at(media, 1.0));
    const auto time = std::filesystem::last_write_time(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    picture("handed.png");
    std::filesystem::last_write_time(path, time);
    const int64_t changed = FrameLevels::fileChangeTime(path);
    EXPECT_FALSE(media->getFrameLevels().frameIfKept(FrameLevels::Request{0, 0, 1, 1.0, false}, changed));
    EXPECT_TRUE(media->getFrameLevels().frameIfKept(FrameLevels::Request{0, 0, 1, 1.0, false}))
        << "a view goes by the modification time";
    FrameLevels::letGoOfLargerLevels();
    EXPECT_FALSE(
        FrameHandOver::take(media->getFrameLevels(), FrameLevels::Request{0, 0, 1, 1.0, false}, changed));
    FrameHandOver::letGo();
}

// A thumbnail's read of a frame: what is kept is shared and never let go of by it; what it decodes itself
// is let go of once it is done, unless another caller (the canvas) asked for the frame meanwhile, and then
// that caller's levels come from it without a second decode. frameIfKept never decodes.
TEST_F(FrameLevelsTest, AFrameReadInPassingIsKeptOnlyWhenAnotherAsksForIt)
{
    const FrameLevels::Request request{0, 0, 1, 1.0, true};
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked meanwhile" : "not asked");
        const auto media = picture(asked ? "asked.png" : "alone.png");
        ASSERT_TRUE(media);
        auto& levels = media->getFrameLevels();
        const uint64_t before = decodes();
        EXPECT_FALSE(levels.frameIfKept(request));
        EXPECT_EQ(decodes(), before);
        uint64_t stamp = 0;
        auto read = levels.frameInPassing(*media, request, stamp);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getWidth(), 640u);
        EXPECT_EQ(decodes(), before + 1);
        if (asked) {
            ASSERT_TRUE(at(media, 0.24));
        }
        // Let go of while another reader still holds it, it stays for that reader.
        auto other = levels.frameIfKept(request);
        ASSERT_TRUE(other);
        const auto readValues = valuesOf(pixelsOf(read));
        read.reset();
        levels.letGoOfPassing(request, stamp);
        EXPECT_TRUE(levels.frameIfKept(request));
        other.reset();
        levels.letGoOfPassing(request, stamp);
        EXPECT_EQ(levels.frameIfKept(request) != nullptr, asked);
        EXPECT_EQ(decodes(), before + 1);
        if (asked) {
            // Kept by the canvas's ask (in the file's samples, the canvas showing it smaller): a second read
            // in passing gets the same pixels without a decode and lets go of nothing.
            uint64_t again = 0;
            const auto second = levels.frameInPassing(*media, request, again);
            ASSERT_TRUE(second);
            EXPECT_EQ(valuesOf(pixelsOf(second)), readValues);
            levels.letGoOfPassing(request, again);
            const auto kept = levels.frameIfKept(request);
            ASSERT_TRUE(kept);
            EXPECT_EQ(valuesOf(pixelsOf(kept)), readValues);
            // Read only whole, so the halved levels stay when an export makes room.
            FrameLevels::letGoOfLargerLevels();
            EXPECT_EQ(levels.keptLevels(0, 0), (std::vector<unsigned>{1, 2}));
            FrameHandOver::letGo();
        }
    }
}

// Read by a thumbnail while the canvas asks for a smaller picture, the frame's floats stay whole until the
// thumbnail lets go of them, and only then go into the file's samples: packed beside a reader, the frame
// lay in memory in floats and samples at once. Floats let go of while a caller still reads them are what
// the next caller gets, not a second copy made from the samples.
TEST_F(FrameLevelsTest, AFrameIsNeverInMemoryTwiceWhileAThumbnailAndTheCanvasReadIt)
{
    const uint64_t floats = uint64_t(640) * 480 * 3 * sizeof(float);
    const FrameLevels::Request request{0, 0, 1, 1.0, true};
    const auto media = picture("shared.png");
    ASSERT_TRUE(media);
    auto& levels = media->getFrameLevels();
    uint64_t stamp = 0;
    auto read = levels.frameInPassing(*media, request, stamp);
    ASSERT_TRUE(read);
    ASSERT_TRUE(at(media, 0.24));
    EXPECT_EQ(levels.frameIfKept(request), read);
    const uint64_t beside = levels.bytes();
    const auto values = valuesOf(pixelsOf(read));
    read.reset();
    levels.letGoOfPassing(request, stamp);
    EXPECT_EQ(beside - levels.bytes(), floats - floats / 4) << "the floats went into the samples";

    // Asked for at its own size (the canvas at Original Size), the frame is in floats beside its samples;
    // at the next smaller pictures the floats go while this caller still reads them.
    auto shown = at(media, 1.0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(valuesOf(pixelsOf(shown)), values);
    ASSERT_TRUE(at(media, 0.24));
    ASSERT_TRUE(at(media, 0.24));
    const uint64_t decoded = decodes();
    EXPECT_EQ(levels.frameIfKept(request), shown);
    EXPECT_EQ(at(media, 1.0), shown);
    EXPECT_EQ(decodes(), decoded);
}

// A frame of a file's 8- or 16-bit samples shown smaller is held in those samples once nobody asks for it
// at its own size: a quarter or half of its floats, which come back to the bit where the frame is wanted
// at its own size, halved again or handed to an export. A frame of other values stays in floats.
TEST_F(FrameLevelsTest, AFrameShownSmallerIsHeldInItsFilesSamplesAndGivesItsFloatsBackExactly)
{
    const unsigned width = 640;
    const unsigned height = 480;
    const uint64_t floats = uint64_t(width) * height * 3 * sizeof(float);
    const auto sample = [](unsigned x, unsigned y, unsigned c) { return photoSample(x, y, c); };
    const auto wideSample = [](unsigned x, unsigned y, unsigned c) {
        return photoSample(x, y, c) * 257u + x % 251;
    };
    ZavrekTest::PngOptions wide;
    wide.bits = 16;
    const struct
    {
        const char* name;
        // The bytes of level 0 once held so; the floats' own for a frame that cannot be.
        uint64_t wholeBytes;
    } cases[] = {{"narrow.png", floats / 4}, {"wide.png", floats / 2}, {"floats.tif", floats}};
    ZavrekTest::TiffPicture real;
    real.width = width;
    real.height = height;
    real.samples = 3;
    real.bits = 32;
    real.format = 3;      // SAMPLEFORMAT_IEEEFP
    real.photometric = 2; // PHOTOMETRIC_RGB
    real.rowsPerStrip = 16;
    real.sample = [](uint32_t x, uint32_t y, unsigned c) {
        return ZavrekTest::floatBits(static_cast<float>(photoSample(x, y, c)) + 0.25f);
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        const std::string name = c.name;
        const bool written = name == "narrow.png" ? ZavrekTest::writePng(path, width, height, 3, sample)
                             : name == "wide.png"
                                 ? ZavrekTest::writePng(path, width, height, 3, wideSample, wide)
                                 : ZavrekTest::writeTiffPicture(path, real);
        ASSERT_TRUE(written) << path;
        const auto media = fileMediaOf(path);
        ASSERT_TRUE(media) << c.name;
        auto full = MImage::Create();
        ASSERT_TRUE(full->load(path, 0));
        const auto exact = valuesOf(pixelsOf(full));
        auto& levels = media->getFrameLevels();
        const FrameLevels::Request whole{0, 0, 1, 1.0, false};
        // The halved levels (a third of the frame) and the picture shown beside level 0.
        const uint64_t smaller = levels.bytes();
        ASSERT_TRUE(at(media, 0.24)) << c.name;
        ASSERT_TRUE(at(media, 0.24)) << c.name;
        const uint64_t shown = levels.bytes();
        EXPECT_GT(shown, smaller) << c.name;
        const auto kept = levels.keptLevels(0, 0);
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(kept.front(), 0u) << c.name;
        const uint64_t others = [&] {
            uint64_t sum = 0;
            for (unsigned k = 1; k < 3; ++k)
                sum += uint64_t(PictureScaling::halvedSide(width, k)) *
                       PictureScaling::halvedSide(height, k) * 3 * sizeof(float);
            return sum + uint64_t(153) * 115 * 3 * sizeof(float);
        }();
        EXPECT_EQ(shown, c.wholeBytes + others) << c.name;

        const auto given = levels.frameIfKept(whole);
        ASSERT_TRUE(given) << c.name;
        EXPECT_EQ(valuesOf(pixelsOf(given)), exact) << c.name;
        EXPECT_EQ(given->getFilePath(), full->getFilePath()) << c.name;
        EXPECT_EQ(levels.bytes(), shown) << c.name << ": given in passing, not kept";
        const uint64_t decoded = decodes();
        const auto own = at(media, 1.0);
        ASSERT_TRUE(own) << c.name;
        EXPECT_EQ(valuesOf(pixelsOf(own)), exact) << c.name;
        EXPECT_EQ(at(media, 1.0), own) << c.name << ": kept while asked for";
        ASSERT_TRUE(at(media, 0.24)) << c.name;
        EXPECT_GE(levels.bytes(), shown) << c.name << ": still asked for since the last smaller picture";
        ASSERT_TRUE(at(media, 0.24)) << c.name;
        EXPECT_EQ(levels.bytes(), shown) << c.name;
        EXPECT_EQ(decodes(), decoded) << c.name << ": nothing decoded again";

        FrameLevels::letGoOfLargerLevels();
        const auto handed = FrameHandOver::take(levels, whole, 0);
        ASSERT_TRUE(handed) << c.name;
        EXPECT_EQ(valuesOf(pixelsOf(handed)), exact) << c.name;
        FrameHandOver::letGo();
    }
}

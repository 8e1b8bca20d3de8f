// A frame held in its file's samples: which floats it takes, that it gives them back exactly, and that its
// floats are given back only once the samples hold them, whatever allocation fails.

#include "Media/CompactFrame.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include "FailingAllocations.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// A picture large enough to be packed in several slices on the pool, its values from the function.
MImage::Shared pictureOf(const std::function<float(std::size_t)>& value)
{
    auto image = MImage::Create(1031, 1029, 1, 3);
    float* values = image->getPixels();
    const std::size_t count = std::size_t(1031) * 1029 * 3;
    for (std::size_t i = 0; i < count; ++i)
        values[i] = value(i);
    return image;
}

std::vector<float> floatsOf(const MImage& image)
{
    const auto* pixels = static_cast<const ToolkitImage*>(image.getImage());
    return std::vector<float>(pixels->data(), pixels->data() + pixels->size());
}

} // namespace

// Floats that are the readers' 8-bit samples are held in bytes, those that are their 16-bit samples in two
// bytes, and anything else not at all; given or kept, the floats come back as they were.
TEST(CompactFrame, HoldsTheReadersSamplesAndGivesBackTheirFloats)
{
    constexpr float wide = 255.0f / 65535.0f;
    const struct
    {
        const char* name;
        std::function<float(std::size_t)> value;
        bool held;
        uint64_t bytesPerValue;
    } cases[] = {
        {"8-bit samples", [](std::size_t i) { return float(i % 256); }, true, 1},
        {"16-bit samples", [&](std::size_t i) { return float(i % 65536) * wide; }, true, 2},
        {"a value between two samples", [](std::size_t i) { return i == 777777 ? 3.5f : float(i % 256); },
         false, 0},
        {"a value beyond the scale", [](std::size_t i) { return i == 5 ? 256.0f : 0.0f; }, false, 0},
        {"NaN", [](std::size_t i) { return i == 3000000 ? std::nanf("") : 7.0f; }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool giveBack : {false, true}) {
            const auto image = pictureOf(c.value);
            const std::vector<float> before = floatsOf(*image);
            const auto packed = giveBack ? CompactFrame::packGivingBack(*image) : CompactFrame::pack(*image);
            ASSERT_EQ(packed != nullptr, c.held) << (giveBack ? "given back" : "kept");
            if (!packed) {
                EXPECT_TRUE(
                    std::memcmp(floatsOf(*image).data(), before.data(), before.size() * sizeof(float)) == 0)
                    << "a frame not held lost its floats";
                continue;
            }
            EXPECT_EQ(packed->bytes(), before.size() * c.bytesPerValue);
            const auto expanded = packed->expand();
            ASSERT_TRUE(expanded);
            EXPECT_TRUE(
                std::memcmp(floatsOf(*expanded).data(), before.data(), before.size() * sizeof(float)) == 0);
            if (!giveBack) {
                EXPECT_TRUE(
                    std::memcmp(floatsOf(*image).data(), before.data(), before.size() * sizeof(float)) == 0)
                    << "a frame packed without giving back changed its floats";
            }
        }
    }
}

// Whichever allocation of the packing fails, the floats stay as they were and no frame is answered; once
// none fails, the frame is answered and gives the floats back.
TEST(CompactFrame, AFrameThatGivesItsFloatsBackKeepsThemWhenMemoryRunsOut)
{
    if (!ownAllocator)
        GTEST_SKIP() << "the sanitizers' allocators cannot be made to fail";
    const auto image = pictureOf([](std::size_t i) { return float((i * 7) % 256); });
    const std::vector<float> before = floatsOf(*image);
    std::shared_ptr<const CompactFrame> packed;
    uint64_t failedAt = 0;
    for (; failedAt < 1000 && !packed; ++failedAt) {
        {
            const AllocationsFail failing(failedAt);
            packed = CompactFrame::packGivingBack(*image);
        }
        if (!packed) {
            ASSERT_TRUE(std::memcmp(floatsOf(*image).data(), before.data(), before.size() * sizeof(float)) ==
                        0)
                << "allocation " << failedAt << " failed after the floats were given back";
        }
    }
    ASSERT_TRUE(packed) << "no packing came through";
    EXPECT_GT(failedAt, 1u) << "no allocation of the packing was made to fail";
    const auto expanded = packed->expand();
    ASSERT_TRUE(expanded);
    EXPECT_TRUE(std::memcmp(floatsOf(*expanded).data(), before.data(), before.size() * sizeof(float)) == 0);
}

namespace {

// The share of the picture's floats that read 0.
double zeroShare(const MImage& image)
{
    const auto* pixels = static_cast<const ToolkitImage*>(image.getImage());
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < pixels->size(); ++i)
        zeros += pixels->data()[i] == 0.0f ? 1 : 0;
    return double(zeros) / double(pixels->size());
}

} // namespace

// A colour JPEG packed as its reader stores its rows (side by side in bands, or from a progressive file's
// last scan, or up to where a file cut short ends) holds what packing the decoded picture holds, and its
// floats are given back as it goes; a picture of other channels, or from a reader that tells no rows, is
// left whole in its floats. Through the readers themselves.
TEST(CompactFrame, APicturePackedWhileDecodedHoldsWhatItsDecodeHolds)
{
    ZavrekTest::ScratchFolder folder;
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 3 + y * 5 + c * 70 + x * y / 97) % 256;
    };
    const struct
    {
        const char* name;
        JpegColours colours;
        bool progressive;
        double keptShare;
        bool png;
        bool packs;
    } cases[] = {
        {"bands.jpg", JpegColours::Rgb, false, 1.0, false, true},
        {"progressive.jpg", JpegColours::Rgb, true, 1.0, false, true},
        {"cut.jpg", JpegColours::Rgb, false, 0.6, false, true},
        {"grey.jpg", JpegColours::Grey, false, 1.0, false, false},
        {"colour.png", JpegColours::Rgb, false, 1.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/" + c.name;
        JpegOptions options;
        options.fullChroma = true;
        options.progressive = c.progressive;
        ASSERT_TRUE(c.png ? writePng(path, 2000, 1500, 3, sample)
                          : writeJpeg(path, 2000, 1500, c.colours, sample, options));
        if (c.keptShare < 1.0)
            std::filesystem::resize_file(
                path, std::uintmax_t(double(std::filesystem::file_size(path)) * c.keptShare));
        auto plain = MImage::Create();
        ASSERT_TRUE(plain->load(path, 0));
        const std::vector<float> floats = floatsOf(*plain);

        CompactFrame::WhileDecoded watch(3);
        auto watched = MImage::Create();
        ASSERT_TRUE(watched->loadReduced(path, 1, &watch));
        const auto packed = watch.finished(*watched);
        ASSERT_EQ(packed != nullptr, c.packs);
        if (!packed) {
            EXPECT_TRUE(floatsOf(*watched) == floats) << "the floats of a picture not packed changed";
            continue;
        }
        EXPECT_GT(zeroShare(*watched), 0.5) << "the floats were not given back";
        EXPECT_EQ(packed->fields().getFilePath(), plain->getFilePath());
        const auto expanded = packed->expand();
        ASSERT_TRUE(expanded);
        EXPECT_TRUE(floatsOf(*expanded) == floats);
    }
}

// A watch fed by the test as a reader would feed it (a test double of the reader): a value that is no
// 8-bit sample leaves every float as it was, those of rows already packed and given back made again; a
// reader that starts over and stores its rows again has them packed as they then are.
TEST(CompactFrame, APictureWhoseReaderStartsOverOrThatItCannotHoldKeepsItsValues)
{
    for (const bool startsOver : {false, true}) {
        SCOPED_TRACE(startsOver ? "started over" : "a value between two samples");
        const unsigned width = 1000;
        const unsigned height = 3000;
        auto decoded = MImage::Create(int(width), int(height), 1, 3);
        auto& image = *static_cast<ToolkitImage*>(decoded->getImage());
        bool again = false;
        const auto value = [&](unsigned x, unsigned y, unsigned c) {
            return float((x + 7 * y + 50 * c + (again ? 13 : 0)) % 256) +
                   (!startsOver && y == 2500 && x == 3 ? 0.5f : 0.0f);
        };
        CompactFrame::WhileDecoded watch(3);
        watch.started(image, width, height);
        const auto store = [&](unsigned y) {
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned x = 0; x < width; ++x)
                    image(x, y, 0, c) = value(x, y, c);
            watch.rowStored(y);
        };
        for (unsigned y = 0; y < (startsOver ? height / 2 : height); ++y)
            store(y);
        if (startsOver) {
            watch.startedOver();
            again = true;
            for (unsigned y = 0; y < height; ++y)
                store(y);
        }
        watch.readerDone();
        const auto packed = watch.finished(*decoded);
        ASSERT_EQ(packed != nullptr, startsOver);
        const auto held = packed ? packed->expand() : decoded;
        ASSERT_TRUE(held);
        const auto* values = static_cast<const ToolkitImage*>(held->getImage());
        std::size_t wrong = 0;
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x)
                    wrong += (*values)(x, y, 0, c) != value(x, y, c) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
    }
}

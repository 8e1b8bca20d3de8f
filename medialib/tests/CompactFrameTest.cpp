// A frame held in its file's samples: which floats it takes, that it gives them back exactly, and that its
// floats are given back only once the samples hold them, whatever allocation fails.

#include "Media/CompactFrame.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include "FailingAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

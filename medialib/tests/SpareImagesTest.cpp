// The buffers a run of frames keeps for its next frames: kept only while a run asks, as many as it asks,
// found by their sizes, given back when a picture of other sizes is made; and the pictures made in them.

#include "Media/Toolkit/SpareImages.h"
#include "Core/OneShotRun.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace NMedia;

namespace {

// 1024 x 1024 floats a plane: 4 MiB, so that four planes are just large enough to be kept.
constexpr unsigned Side = 1024;

ToolkitImage* largeImage(unsigned spectrum, float value)
{
    return new ToolkitImage(Side, Side, 1, spectrum, value);
}

} // namespace

TEST(SpareImages, KeepsLargeBuffersOnlyWhileARunAsks)
{
    SpareImages::release(largeImage(4, 1.0f));
    EXPECT_EQ(SpareImages::keptCount(), 0u);
    {
        const SpareImages::Keeping keeping(2);
        // Too small to be worth keeping.
        SpareImages::release(new ToolkitImage(Side, Side, 1, 3));
        EXPECT_EQ(SpareImages::keptCount(), 0u);
        ToolkitImage* first = largeImage(4, 1.0f);
        ToolkitImage* second = largeImage(4, 2.0f);
        ToolkitImage* third = largeImage(4, 3.0f);
        SpareImages::release(first);
        SpareImages::release(second);
        // The one let go first makes room.
        SpareImages::release(third);
        EXPECT_EQ(SpareImages::keptCount(), 2u);
        EXPECT_EQ(SpareImages::keptBytes(), 2u * Side * Side * 4u * sizeof(float));
        const std::unique_ptr<ToolkitImage> taken(SpareImages::take(Side, Side, 1, 4));
        EXPECT_EQ(taken.get(), second);
        EXPECT_EQ((*taken)(7, 9, 0, 3), 2.0f);
        EXPECT_EQ(SpareImages::keptCount(), 1u);
        // A small picture of other sizes leaves the spares be; a large one gives them back first.
        EXPECT_EQ(SpareImages::take(16, 16, 1, 4), nullptr);
        EXPECT_EQ(SpareImages::keptCount(), 1u);
        EXPECT_EQ(SpareImages::take(Side, Side, 2, 4), nullptr);
        EXPECT_EQ(SpareImages::keptCount(), 0u);
        SpareImages::release(largeImage(4, 4.0f));
        EXPECT_EQ(SpareImages::keptCount(), 1u);
    }
    EXPECT_EQ(SpareImages::keptCount(), 0u);
    EXPECT_EQ(SpareImages::take(Side, Side, 1, 4), nullptr);
}

// A Keeping that takes pictures up to a size (a canvas keeping the pictures of the part it shows) keeps none
// larger, unless a Keeping that takes any (an export) lives beside it; when that one ends, the large spares
// it kept go and the small ones stay.
TEST(SpareImages, KeepsNoPictureLargerThanItsKeepingsTake)
{
    const std::size_t small = std::size_t(Side) * Side * 4 * sizeof(float);
    const SpareImages::Keeping part(3, small);
    SpareImages::release(largeImage(4, 1.0f));
    SpareImages::release(new ToolkitImage(Side, Side, 1, 8));
    EXPECT_EQ(SpareImages::keptCount(), 1u);
    EXPECT_EQ(SpareImages::keptBytes(), small);
    {
        const SpareImages::Keeping any(1);
        SpareImages::release(new ToolkitImage(Side, Side, 1, 8));
        SpareImages::release(largeImage(4, 2.0f));
        EXPECT_EQ(SpareImages::keptCount(), 3u);
        EXPECT_EQ(SpareImages::keptBytes(), 4 * small);
    }
    EXPECT_EQ(SpareImages::keptCount(), 2u);
    EXPECT_EQ(SpareImages::keptBytes(), 2 * small);
    const std::unique_ptr<ToolkitImage> taken(SpareImages::take(Side, Side, 1, 4));
    ASSERT_TRUE(taken);
    EXPECT_EQ((*taken)(3, 5, 0, 1), 1.0f);
    EXPECT_EQ(SpareImages::take(Side, Side, 1, 8), nullptr);
    EXPECT_EQ(SpareImages::keptCount(), 0u);
}

// A picture made in a spare is the one its maker asks for: a new image by its sizes is black, whatever the
// spare held, and a picture let go by an image becomes the spare of the next one.
TEST(SpareImages, AnImageMadeInASpareStartsBlack)
{
    const SpareImages::Keeping keeping(1);
    float* before = nullptr;
    {
        auto image = MImage::Create(int(Side), int(Side), 1, 4);
        before = image->getPixels();
        static_cast<ToolkitImage*>(image->getImage())->fill(200.0f);
    }
    EXPECT_EQ(SpareImages::keptCount(), 1u);
    auto next = MImage::Create(int(Side), int(Side), 1, 4);
    EXPECT_EQ(next->getPixels(), before);
    EXPECT_EQ(static_cast<ToolkitImage*>(next->getImage())->max(), 0.0f);
    EXPECT_EQ(SpareImages::keptCount(), 0u);
    // A reader's buffer of those sizes takes a spare as it is: the reader writes every value.
    next.reset();
    DecodedImage decoded;
    ASSERT_TRUE(decoded.allocate(Side, Side, 1, 4, nullptr));
    EXPECT_EQ(decoded.data(), before);
}

// A large new image that no spare serves, made in one-shot work, is black without being written: the
// system makes its pages black when they are first touched, so that it holds no memory before it is drawn
// on. A live render's image is written black at once, its pages taken on every core as it is made. Either
// way its values read +0 (a buffer the allocator had written before, one freed before it among them).
TEST(SpareImages, ALargeFreshImageOfOneShotWorkHoldsNoMemoryUntilWritten)
{
    constexpr int width = 3000;
    constexpr int height = 2000;
    for (const bool oneShot : {true, false}) {
        SCOPED_TRACE(oneShot ? "one-shot work" : "a live render");
        const NCore::OneShotRun::Scope work(oneShot);
        {
            auto dirty = MImage::Create(width, height, 1, 4);
            static_cast<ToolkitImage*>(dirty->getImage())->fill(-7.0f);
        }
        const auto image = MImage::Create(width, height, 1, 4);
        const auto* pixels = static_cast<const ToolkitImage*>(image->getImage());
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        const auto start = reinterpret_cast<uintptr_t>(pixels->data()) & ~uintptr_t(pageSize - 1);
        const std::size_t bytes = reinterpret_cast<uintptr_t>(pixels->end()) - start;
        std::vector<unsigned char> resident((bytes + pageSize - 1) / pageSize);
        ASSERT_EQ(::mincore(reinterpret_cast<void*>(start), bytes, resident.data()), 0);
        const auto held = std::size_t(
            std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
        if (oneShot) {
            EXPECT_LT(held, resident.size() / 20) << held << " of " << resident.size() << " pages";
        } else {
            EXPECT_GT(held, resident.size() * 19 / 20) << held << " of " << resident.size() << " pages";
        }
        int wrong = 0;
        for (const float* value = pixels->data(); value < pixels->end(); value += 997)
            wrong += std::signbit(*value) || *value != 0.0f;
        wrong += pixels->max() != 0.0f || pixels->min() != 0.0f;
        EXPECT_EQ(wrong, 0);
    }
}

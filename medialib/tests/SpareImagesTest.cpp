// The buffers a run of frames keeps for its next frames: kept only while a run asks, as many as it asks,
// found by their sizes, given back when a picture of other sizes is made; and the pictures made in them.

#include "Media/SpareImages.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"

#include <gtest/gtest.h>

#include <memory>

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

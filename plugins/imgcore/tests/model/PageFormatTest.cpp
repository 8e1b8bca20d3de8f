/*
 * Checks the table of page formats and the two calculations based on it: a page's size in pixels
 * at a resolution, and the highest resolution a page may have. Names and sizes are parallel lists,
 * so one index picks both, with 0 for the custom size and 1 to 43 for real pages.
 */
#include "ImageModel/MPageFormat.h"

#include <gtest/gtest.h>

using NImage::MPageFormat;

TEST(PageFormat, TheTableIsSharedByEveryCallerAndCannotBeReplaced)
{
    const auto names = MPageFormat::getPageFormatNames();
    const auto sizes = MPageFormat::getPageFormatSizes();
    ASSERT_EQ(names->getItemCount(), 44u);
    ASSERT_EQ(sizes->getItemCount(), 44u);
    EXPECT_EQ(names->getItem(0)->getValue(), "Custom Page Size");
    EXPECT_EQ(names->getItem(1)->getValue(), "A4 (210 x 297 mm)");
    EXPECT_EQ(names->getItem(43)->getValue(), "S12R Photo (305 x 457 mm)");

    const auto first = MPageFormat::Create();
    const auto second = MPageFormat::Create();
    EXPECT_EQ(first->getField("PageFormatNames"), names);
    EXPECT_EQ(second->getField("PageFormatNames"), names);
    EXPECT_EQ(second->getField("PageFormatSizes"), sizes);
    // The fields hand out the shared table; setting them would change it for every caller.
    EXPECT_FALSE(first->setField("PageFormatNames", NReflection::MStringVector::Create()));
    EXPECT_EQ(first->getField("PageFormatNames"), names);
    EXPECT_EQ(MPageFormat::getPageFormatNames()->getItemCount(), 44u);
}

TEST(PageFormat, PageSizesBecomePixelsAtTheResolutionWithoutRounding)
{
    struct Case
    {
        uint64_t index;
        float resolution;
        double width, height;
    };
    // Index 3 is 8.5 x 11 inches, hence 2550 x 3300 at 300. The custom entry 0 and 44, one past
    // the end, both give an empty size instead of failing.
    const Case cases[] = {
        {1, 72.0f, 595.2755905511812, 841.8897637795277},
        {3, 300.0f, 2550, 3300},
        {4, 72.0f, 612.0000000000001, 1008.0000000000001},
        {0, 72.0f, 0, 0},
        {44, 72.0f, 0, 0},
    };
    for (const auto& c : cases) {
        const auto pixels = MPageFormat::getPageSizeInPixels(c.index, c.resolution);
        EXPECT_DOUBLE_EQ(pixels.x, c.width) << c.index;
        EXPECT_DOUBLE_EQ(pixels.y, c.height) << c.index;
    }
    const auto legal = MPageFormat::getPageSizeInPixels(4, 72.0f);
    // Callers that truncate need the tiny error to lie above the whole number: 1007.9999 would
    // lose a pixel.
    EXPECT_EQ(static_cast<int>(legal.x), 612);
    EXPECT_EQ(static_cast<int>(legal.y), 1008);
}

TEST(PageFormat, TheLargestResolutionKeepsTheLongerSideWithinTenThousandPixels)
{
    struct Case
    {
        uint64_t index;
        float expected;
    };
    const auto names = MPageFormat::getPageFormatNames();
    // ADD_FAILURE does not return, so an unknown name is reported and the lookup falls back to
    // index 0. The cast keeps both return types equal, as the lambda's deduction requires.
    auto indexOf = [&](const std::string& name) {
        for (uint64_t i = 0; i < names->getItemCount(); ++i)
            if (names->getItem(i)->getValue() == name)
                return i;
        ADD_FAILURE() << name;
        return uint64_t(0);
    };
    // The limit is 10000 * 25.4 / longer side in mm, at most 1200: A4 gives 254000 / 297 = 855.22.
    // Ledger's longer side is its width, 431.8 mm, hence 588.24. Entries without a size get the
    // ceiling.
    const Case cases[] = {
        {indexOf("A0 (841 x 1189 mm)"), 213.62489f},
        {indexOf("A4 (210 x 297 mm)"), 855.21887f},
        {indexOf("B0 (1000 x 1414 mm)"), 179.63225f},
        {indexOf("A9 (37 x 52 mm)"), 1200.0f},
        {indexOf("Ledger (431.8 x 279.4 mm)"), 588.23529f},
        {44, 1200.0f},
        {0, 1200.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MPageFormat::getMaximumResolution(c.index), c.expected) << c.index;
}

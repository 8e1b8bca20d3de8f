// The linear ramp of the stop gradients, and the whole-picture gamma correction and threshold mask.

#include "WholePictureSteps.h"

#include "ImageEffect/ColorStopGradients.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EffectTest;
using NImage::createLinearRamp;

namespace {

// Lays the values out as a one-channel picture one pixel high, value i at column i, so a case can
// be written as a plain list.
ToolkitImage row(const std::vector<float>& values)
{
    ToolkitImage image(static_cast<unsigned>(values.size()), 1, 1, 1);
    for (unsigned x = 0; x < values.size(); ++x)
        image(x) = values[x];
    return image;
}

// Reads one channel row by row, x fastest, so a picture made by row comes back in the order of its
// list.
std::vector<float> valuesOf(const ToolkitImage& image, int channel = 0)
{
    std::vector<float> values;
    cimg_forXY(image, x, y) values.push_back(image(x, y, 0, channel));
    return values;
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A length mismatch ends this helper before the loop can index past the shorter list; the
    // calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << "at " << i;
}

} // namespace

TEST(PixelHelpers, GammaKeepsTheImagesOwnRangeOnlyWhenBothBoundsAreAboutZero)
{
    const struct
    {
        const char* what;
        std::vector<float> values;
        // Works as the exponent 1/gamma on the value's place in the picture's range: 25 of 0 to
        // 100 is 0.25, its square root 0.5, hence 50. At gamma 0 all below the maximum drops to
        // the minimum.
        float gamma;
        // The range the result is stretched to: from 10 to 110, 60 lies halfway and becomes 127.5
        // in 0 to 255. A picture of equal values has no span and lands on the minimum.
        float minimum;
        float maximum;
        std::vector<float> expected;
    } cases[] = {
        {"gamma 1, own range", {10, 60, 110}, 1.0f, 0.0f, 0.0f, {10, 60, 110}},
        {"gamma 1, explicit range", {10, 60, 110}, 1.0f, 0.0f, 255.0f, {0, 127.5f, 255}},
        {"bounds within 0.001", {10, 60, 110}, 1.0f, 0.0005f, -0.0005f, {10, 60, 110}},
        {"gamma 2, own range", {0, 25, 100}, 2.0f, 0.0f, 0.0f, {0, 50, 100}},
        {"all equal, own range", {40, 40, 40}, 2.0f, 0.0f, 0.0f, {40, 40, 40}},
        {"all equal, explicit range", {40, 40, 40}, 2.0f, 5.0f, 50.0f, {5, 5, 5}},
        {"gamma 0", {0, 50, 100}, 0.0f, 0.0f, 0.0f, {0, 0, 100}},
    };
    for (const auto& item : cases) {
        // Failures are reported from inside expectNear, so the trace is what names the case.
        SCOPED_TRACE(item.what);
        auto image = row(item.values);
        expectNear(valuesOf(applyGamma(image, item.gamma, item.minimum, item.maximum)), item.expected);
    }
}

TEST(PixelHelpers, TheLinearRampRisesFromZeroToOneAlongTheAngle)
{
    expectNear(valuesOf(createLinearRamp(3, 1, 0.0f)), {0, 0.5f, 1});
    // A single pixel has no length to divide by and takes the ramp's start.
    expectNear(valuesOf(createLinearRamp(1, 1, 0.0f)), {0});
    expectNear(valuesOf(createLinearRamp(3, 1, 180.0f)), {1, 0.5f, 0});
    // 90 degrees runs down the rows.
    const auto down = createLinearRamp(2, 3, 90.0f);
    // Three rows give 0, 0.5 and 1, whichever column is read.
    EXPECT_NEAR(down(0, 0), 0.0f, 1e-3);
    EXPECT_NEAR(down(1, 1), 0.5f, 1e-3);
    EXPECT_NEAR(down(0, 2), 1.0f, 1e-3);
    EXPECT_TRUE(createLinearRamp(0, 4, 0.0f).is_empty());
}

TEST(PixelHelpers, TheThresholdMaskFillsTheColourChannelsAndLeavesAlpha)
{
    const struct
    {
        const char* what;
        std::vector<float> mask;
        // Hard, a value equal to the threshold of 0.5 already counts as above it. Soft, the
        // distance from zero decides, so -0.4 gives 0 just as 0.4 does.
        bool soft;
        bool invert;
        std::vector<float> expected;
    } cases[] = {
        {"hard", {0.2f, 0.5f, 0.9f}, false, false, {0, 255, 255}},
        {"hard, inverted", {0.2f, 0.5f, 0.9f}, false, true, {255, 0, 0}},
        {"soft within the threshold", {-0.4f, 0.1f, 0.4f}, true, false, {0, 0, 0}},
        {"soft within the threshold, inverted", {-0.4f, 0.1f, 0.4f}, true, true, {255, 255, 255}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        auto mask = row(item.mask);
        // Filled with 7, which no case expects in the colours, so an unwritten channel shows.
        ToolkitImage destination(3, 1, 1, 4, 7.0f);
        writeThresholdMask(mask, destination, 0.5f, item.soft, item.invert);
        for (int c = 0; c < 3; ++c)
            expectNear(valuesOf(destination, c), item.expected);
        expectNear(valuesOf(destination, 3), {7, 7, 7});
    }
    // A destination that does not fit the mask is left alone.
    auto mask = row({1, 1});
    // Three pixels wide against the mask's two.
    ToolkitImage small(3, 1, 1, 3, 7.0f);
    writeThresholdMask(mask, small, 0.5f, false, false);
    expectNear(valuesOf(small), {7, 7, 7});
}

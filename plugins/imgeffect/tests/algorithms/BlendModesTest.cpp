// The blend modes against their formulas, on a table of pixel pairs, and the frame they share: clipping,
// offsets, masks and the modes past the list.

#include "EffectTestSupport.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectDefinition.h"
#include "Process/MStringChoiceParameter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EffectTest;
using namespace NImage;

namespace {

// Blends a single pixel of equal channels and returns its middle channel, so each formula can be
// checked on plain numbers. The layer's value comes before the destination's.
float blendOne(uint64_t mode, float layerValue, float destinationValue, float opacity)
{
    const auto layer = flat(1, 1, 3, layerValue);
    auto destination = flat(1, 1, 3, destinationValue);
    blendImages(mode, layer, destination, opacity, 0, 0, nullptr);
    return destination(0, 0, 0, 1);
}

} // namespace

TEST(BlendModes, GiveTheirFormulasOnPairsOfValues)
{
    // s is the layer's value, d the destination's and a the opacity.
    struct Case
    {
        BlendMode mode;
        float s;
        float d;
        float a;
        double expected;
    };
    // For s = 100 and d = 60 at full opacity: 255 - 155 * 195 / 255, about 136.5.
    const auto screen = [](double s, double d, double a) {
        return (1 - a) * d + a * (255 - (255 - s) * (255 - d) / 255);
    };
    // The product form, for a deciding value below 127.5; overlaySecond is the form from there on.
    // Both serve overlay and hard light, since apart from the share of d they are symmetric in s
    // and d. Overlay decides by the destination, hard light by the layer.
    const auto overlayFirst = [](double s, double d, double a) { return (1 - a) * d + a * 2 * s * d / 255; };
    const auto overlaySecond = [](double s, double d, double a) {
        return (1 - a) * d + a * (255 - 2 * (255 - s) * (255 - d) / 255);
    };
    // Computed on a scale of 0 to 1 and brought back to 255: s = 200 and d = 100 at full opacity
    // give about 134.6.
    const auto soft = [](double s, double d, double a) {
        s /= 255;
        d /= 255;
        return 255 * ((1 - a) * d + a * ((1 - 2 * s) * d * d + 2 * s * d));
    };
    // Opacity does not mean the same in every mode. None, Multiply, Lighten and Darken scale their
    // whole result, so at opacity 0 they give 0 and not the destination. Add and Difference scale
    // only the layer: 20 + 100 * 0.5 = 70. Normal takes the layer's value times the opacity as
    // coverage: 100 * 0.5 = 50 of 255.
    const Case cases[] = {
        {BlendMode::None, 100, 30, 0.5f, 50},
        {BlendMode::None, 100, 30, 0.0f, 0},
        {BlendMode::Add, 100, 200, 1.0f, 255},
        {BlendMode::Add, 100, 20, 0.5f, 70},
        {BlendMode::Add, 100, 20, 0.0f, 20},
        {BlendMode::Difference, 200, 50, 1.0f, 0},
        {BlendMode::Difference, 50, 200, 1.0f, 150},
        {BlendMode::Difference, 50, 200, 0.0f, 200},
        {BlendMode::Multiply, 128, 255, 0.5f, 64},
        {BlendMode::Multiply, 100, 100, 0.0f, 0},
        {BlendMode::Screen, 100, 60, 1.0f, screen(100, 60, 1)},
        {BlendMode::Screen, 100, 60, 0.25f, screen(100, 60, 0.25)},
        {BlendMode::Screen, 0, 60, 0.7f, 60},
        // The forms change at half scale.
        {BlendMode::Overlay, 100, 127.4f, 1.0f, overlayFirst(100, 127.4f, 1)},
        {BlendMode::Overlay, 100, 127.5f, 1.0f, overlaySecond(100, 127.5f, 1)},
        {BlendMode::Overlay, 255, 127.9f, 1.0f, overlaySecond(255, 127.9f, 1)},
        {BlendMode::Overlay, 100, 128, 1.0f, overlaySecond(100, 128, 1)},
        {BlendMode::HardLight, 127.4f, 100, 0.5f, overlayFirst(127.4f, 100, 0.5)},
        {BlendMode::HardLight, 127.5f, 100, 0.5f, overlaySecond(127.5f, 100, 0.5)},
        {BlendMode::HardLight, 127.9f, 255, 1.0f, overlaySecond(127.9f, 255, 1)},
        {BlendMode::HardLight, 128, 100, 0.5f, overlaySecond(128, 100, 0.5)},
        {BlendMode::SoftLight, 200, 100, 1.0f, soft(200, 100, 1)},
        {BlendMode::SoftLight, 30, 220, 0.4f, soft(30, 220, 0.4)},
        {BlendMode::Lighten, 50, 100, 0.5f, 50},
        {BlendMode::Lighten, 150, 100, 1.0f, 150},
        {BlendMode::Darken, 50, 100, 1.0f, 50},
        {BlendMode::Darken, 50, 100, 0.5f, 25},
        {BlendMode::Normal, 255, 0, 1.0f, 255},
        {BlendMode::Normal, 100, 200, 0.5f, (255 - 50) * 200.0 / 255 + 50 * 100.0 / 255},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(blendOne(static_cast<uint64_t>(c.mode), c.s, c.d, c.a), c.expected, 1e-3)
            << "mode " << static_cast<int>(c.mode) << " S " << c.s << " D " << c.d << " a " << c.a;
}

TEST(BlendModes, EveryModeKeepsValuesOfTheRangeWithinIt)
{
    // Every pair of layer and destination values on a grid of quarter steps, over the two sides of half
    // scale among them, at full and partial opacity.
    constexpr int kSteps = 1021;
    // The layer varies along x and the destination along y, so one blend covers every pair. The
    // last step is 1020 * 0.25 = 255, and step 510 is exactly 127.5.
    const auto layer = picture(kSteps, kSteps, 1, [](int x, int, int) { return float(x) * 0.25f; });
    const auto destination = picture(kSteps, kSteps, 1, [](int, int y, int) { return float(y) * 0.25f; });
    // The loop relies on HardLight having the highest number of the modes.
    for (uint64_t mode = 0; mode <= static_cast<uint64_t>(BlendMode::HardLight); ++mode)
        for (const float opacity : {1.0f, 0.7f}) {
            // The blend writes into its destination, so each run starts from a fresh copy.
            auto blended = destination;
            blendImages(mode, layer, blended, opacity, 0, 0, nullptr);
            EXPECT_GE(blended.min(), 0.0f) << "mode " << mode << " at " << opacity;
            EXPECT_LE(blended.max(), 255.0f) << "mode " << mode << " at " << opacity;
        }
    // At the change of form both give the other value.
    EXPECT_FLOAT_EQ(blendOne(static_cast<uint64_t>(BlendMode::Overlay), 200, 127.5f, 1), 200);
    // Hard light decides by the layer, so here the layer holds 127.5: 2 * 127.5 * 40 / 255 = 40,
    // and 255 - 2 * 127.5 * 215 / 255 = 40 as well.
    EXPECT_FLOAT_EQ(blendOne(static_cast<uint64_t>(BlendMode::HardLight), 127.5f, 40, 1), 40);
}

TEST(BlendModes, MixWeighsTheLayerAgainstTheDestination)
{
    const auto layer = flat(2, 2, 4, 200.0f);
    auto destination = flat(2, 2, 4, 100.0f);
    // 100 * 0.75 + 200 * 0.25 = 125, and the fourth channel is mixed like the others.
    blendMix(layer, destination, 0.25f, 0, 0, nullptr);
    for (float value : {destination(0, 0, 0, 0), destination(1, 1, 0, 3)})
        EXPECT_FLOAT_EQ(value, 125.0f);
}

TEST(BlendModes, ModesPastTheListChangeNothing)
{
    const auto layer = flat(3, 3, 3, 10.0f);
    const auto before = flat(3, 3, 3, 99.0f);
    // 11 is the first number past the list. The low 32 bits of 1 << 40 are all zero, so a mode cut
    // to 32 bits would pass for mode 0 and change the picture.
    for (uint64_t mode : {uint64_t(11), uint64_t(12), uint64_t(1) << 40}) {
        auto destination = before;
        blendImages(mode, layer, destination, 1.0f, 0, 0, nullptr);
        EXPECT_EQ(largestDifference(destination, before), 0.0) << mode;
    }
}

TEST(BlendModes, LayerIsClippedToTheDestinationAndPlacedAtItsOffset)
{
    // Layer column x holds x + 1; "None" at full opacity copies what lands.
    const auto layer = picture(6, 2, 3, [](int x, int, int) { return float(x + 1); });
    const auto blank = flat(4, 4, 3, 0.0f);

    auto shifted = blank;
    // With offset (-3, 1), destination column x takes layer column x + 3, and the layer's two rows
    // land on rows 1 and 2. Layer columns 3 to 5 fill columns 0 to 2, and column 3 gets nothing.
    blendNone(layer, shifted, 1.0f, -3, 1, nullptr);
    EXPECT_EQ(shifted(0, 1, 0, 0), 4.0f) << "column 0 receives the layer's column 3";
    EXPECT_EQ(shifted(2, 2, 0, 2), 6.0f);
    EXPECT_EQ(shifted(3, 1, 0, 0), 0.0f) << "past the layer's end";
    EXPECT_EQ(shifted(0, 0, 0, 0), 0.0f) << "above the layer";
    EXPECT_EQ(shifted(0, 3, 0, 0), 0.0f) << "below the layer";

    // Apart from 100, these offsets put the layer just outside: 4 is the destination's width and
    // height, -6 and -2 are the layer's own width and height negated. An error of one at any edge
    // would let a column or row land.
    for (const auto& offset : {std::pair<int, int>{4, 0}, {100, 0}, {0, -2}, {-6, 0}, {0, 4}}) {
        auto outside = blank;
        blendNone(layer, outside, 1.0f, offset.first, offset.second, nullptr);
        EXPECT_EQ(largestDifference(outside, blank), 0.0) << offset.first << ", " << offset.second;
    }
}

TEST(BlendModes, MaskWeighsEachPixelAndASmallerMaskIsNeverReadPast)
{
    const auto layer = flat(4, 4, 3, 200.0f);
    // A mask of half the destination's height: the rows below it get weight 0.
    const auto mask = picture(4, 2, 1, [](int x, int, int) { return x == 0 ? 0.0f : 1.0f; });
    auto destination = flat(4, 4, 3, 50.0f);
    // The mask multiplies the opacity: 50 + 200 * 0.5 * 1 = 150, while weight 0 leaves the
    // destination's 50.
    blendAdd(layer, destination, 0.5f, 0, 0, &mask);
    EXPECT_EQ(destination(0, 0, 0, 0), 50.0f) << "mask 0";
    EXPECT_EQ(destination(1, 1, 0, 1), 150.0f) << "mask 1 at opacity 0.5";
    EXPECT_EQ(destination(2, 3, 0, 2), 50.0f) << "outside the mask";

    auto lightened = flat(4, 4, 3, 100.0f);
    // Lighten scales the larger value by the weight, so a masked-out pixel becomes 200 * 0 = 0 and
    // does not keep its 100, unlike with Add.
    blendLighten(layer, lightened, 1.0f, 0, 0, &mask);
    EXPECT_EQ(lightened(0, 0, 0, 0), 0.0f) << "weight 0 turns lighten into 0";
}

TEST(BlendModes, ChannelsBeyondTheCommonOnesAreLeftAlone)
{
    const auto grey = flat(2, 2, 1, 100.0f);
    auto colour = flat(2, 2, 4, 40.0f);
    // Layer and destination share only channel 0, which becomes 40 + 100 = 140.
    blendAdd(grey, colour, 1.0f, 0, 0, nullptr);
    EXPECT_EQ(colour(1, 1, 0, 0), 140.0f);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(colour(1, 1, 0, c), 40.0f) << c;

    // A three-channel layer over a four-channel destination: coverage form, alpha untouched.
    const auto layer = flat(1, 1, 3, 255.0f);
    // A layer value of 255 is full coverage, so the colour is replaced completely. The 77 in the
    // fourth channel would show any write to it.
    auto withAlpha = flat(1, 1, 4, 0.0f);
    withAlpha(0, 0, 0, 3) = 77.0f;
    blendNormal(layer, withAlpha, 1.0f, 0, 0, nullptr);
    EXPECT_EQ(withAlpha(0, 0, 0, 0), 255.0f);
    EXPECT_EQ(withAlpha(0, 0, 0, 3), 77.0f);
}

TEST(BlendModes, ParameterOffersTheElevenModesInIndexOrder)
{
    // The argument is the index selected at the start, counted from 0, so 5 is the sixth name,
    // "Screen".
    const auto parameter = EffectDefinition::blendModes(5).make<NProcess::MStringChoiceParameter>("Blending");
    // A fatal check, because the lines below use the pointer.
    ASSERT_TRUE(parameter);
    EXPECT_EQ(parameter->getNameValue(), "Blending");
    EXPECT_EQ(parameter->getCurrentIndex(), 5u);
    EXPECT_EQ(parameter->getValue(), "Screen");
    const char* names[] = {"None",    "Normal",  "Add",    "Difference", "Multiply",  "Screen",
                           "Overlay", "Lighten", "Darken", "Soft Light", "Hard Light"};
    // Also fatal, so that the loop does not ask for items beyond the list.
    ASSERT_EQ(parameter->getItemCount(), 11u);
    for (uint64_t i = 0; i < 11; ++i)
        EXPECT_EQ(parameter->getItem(i)->getValue(), names[i]) << i;
}

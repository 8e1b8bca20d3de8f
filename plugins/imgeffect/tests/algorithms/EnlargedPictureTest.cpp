// The enlarger behind the gradients, the lens and wave layers, and the grain's and deform's coarse grids: its
// rows must be, to the last bit, those of the toolkit's resize with the same interpolation, read in any
// order and laid band by band at any band and thread count.

#include "EffectTestSupport.h"
#include "GoldenPictures.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using EffectTest::ToolkitImage;
using NImage::EffectFrame;
using NImage::EnlargedPicture;

namespace {

using Interpolation = EnlargedPicture::Interpolation;

// What the small picture holds.
enum class SmallFill {
    // Values of −9 … 9.
    Ordinary,
    // Values next to the largest floats, of either sign, where the cubic overshoots them.
    NearLimits,
    // Ordinary values and one infinite sample.
    Infinite,
};

struct Enlargement
{
    int fromWidth, fromHeight, toWidth, toHeight, channels;
    SmallFill fill = SmallFill::Ordinary;
};

// Both sides enlarged, from the smallest picture with a neighbour on each side up, in the shapes the users
// give (a deform's two planes, a grain's one or three, a gradient's four); a side kept, shrunk or of one
// sample; and the ends of the floats.
const Enlargement kEnlargements[] = {
    {2, 2, 7, 5, 2},
    {3, 4, 40, 41, 2},
    {5, 3, 37, 23, 1},
    {13, 9, 200, 150, 3},
    {7, 5, 61, 43, 3},
    {2, 2, 300, 200, 4},
    {256, 171, 1000, 667, 2},
    {4, 4, 4, 9, 2},
    {6, 5, 11, 5, 2},
    {9, 6, 9, 40, 3},
    {9, 6, 40, 6, 3},
    {1, 1, 13, 9, 4},
    {1, 4, 20, 20, 2},
    {4, 1, 20, 20, 2},
    {1, 8, 20, 30, 3},
    {8, 1, 30, 20, 3},
    {30, 9, 12, 40, 3},
    {9, 30, 40, 12, 3},
    {30, 30, 10, 10, 4},
    {6, 6, 6, 6, 1},
    {5, 4, 23, 17, 2, SmallFill::NearLimits},
    {3, 3, 9, 9, 1, SmallFill::NearLimits},
    {5, 4, 23, 17, 2, SmallFill::Infinite},
    {1, 4, 9, 20, 1, SmallFill::Infinite},
    {4, 1, 20, 9, 1, SmallFill::Infinite},
    {9, 7, 5, 20, 2, SmallFill::Infinite},
};

ToolkitImage smallPictureOf(const Enlargement& sides)
{
    ToolkitImage small(sides.fromWidth, sides.fromHeight, 1, sides.channels);
    cimg_uint64 state = 77;
    const double reach = sides.fill == SmallFill::NearLimits ? 3.3e38 : 9.0;
    cimg_for(small, value, float)* value =
        static_cast<float>(cimg_library::cimg::rand(-reach, reach, &state));
    if (sides.fill == SmallFill::Infinite)
        small(sides.fromWidth / 2, sides.fromHeight / 2, 0, 0) = std::numeric_limits<float>::infinity();
    return small;
}

std::string enlargementName(const Enlargement& sides, Interpolation interpolation)
{
    return std::to_string(sides.fromWidth) + "x" + std::to_string(sides.fromHeight) + " to " +
           std::to_string(sides.toWidth) + "x" + std::to_string(sides.toHeight) + " of " +
           std::to_string(sides.channels) + (interpolation == Interpolation::Cubic ? " cubic" : " linear") +
           (sides.fill == SmallFill::NearLimits ? " near the limits"
            : sides.fill == SmallFill::Infinite ? " with inf"
                                                : "");
}

} // namespace

TEST(EnlargedPicture, ItsRowsAreTheToolkitsResizeToTheLastBit)
{
    for (const Interpolation interpolation : {Interpolation::Linear, Interpolation::Cubic})
        for (const Enlargement& sides : kEnlargements) {
            SCOPED_TRACE(enlargementName(sides, interpolation));
            const ToolkitImage small = smallPictureOf(sides);
            const ToolkitImage expected =
                small.get_resize(sides.toWidth, sides.toHeight, 1, -100,
                                 interpolation == Interpolation::Cubic ? 5 : 3, 0, 0.0f, 0.0f);
            const EnlargedPicture enlarged(small, sides.toWidth, sides.toHeight, interpolation);
            ASSERT_EQ(enlarged.channels(), sides.channels);
            const auto row = [&](int c, int y) { return expected.data(0, y, 0, c); };

            // Top to bottom, then upwards in jumps, through one set of rows.
            std::vector<int> order;
            for (int y = 0; y < sides.toHeight; ++y)
                order.push_back(y);
            for (int y = sides.toHeight - 1; y >= 0; y -= 3)
                order.push_back(y);
            EnlargedPicture::Rows rows(enlarged);
            for (const int y : order) {
                rows.load(y);
                for (int c = 0; c < sides.channels; ++c)
                    ASSERT_TRUE(
                        EffectTest::sameSamples(rows.channel(c), row(c, y), std::size_t(sides.toWidth)))
                        << "row " << y << " channel " << c;
            }

            // Band by band, each band with rows of its own, as the passes lay it.
            for (const int threads : {1, 2, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                const NCore::BandSchedule::Override schedule(EffectTest::goldenSchedule(threads));
                ToolkitImage laid(sides.toWidth, sides.toHeight, 1, sides.channels);
                EffectTest::inFrame(sides.toWidth, sides.toHeight, [&](EffectFrame& frame) {
                    return frame.runBands(
                        sides.toHeight, frame.bandRows(), [&](int first, int last, EffectFrame::BandPoll&) {
                            EnlargedPicture::Rows band(enlarged);
                            for (int y = first; y < last; ++y) {
                                band.load(y);
                                for (int c = 0; c < sides.channels; ++c)
                                    std::copy(band.channel(c), band.channel(c) + sides.toWidth,
                                              laid.data(0, y, 0, c));
                            }
                        });
                });
                EXPECT_TRUE(EffectTest::sameSamples(laid.data(), expected.data(), expected.size()));
            }
        }
}

TEST(EnlargedPicture, NothingToEnlargeIsEmpty)
{
    EXPECT_TRUE(EnlargedPicture(ToolkitImage(), 10, 10).empty());
    EXPECT_TRUE(EnlargedPicture(ToolkitImage(3, 3, 1, 1, 1.0f), 0, 10, Interpolation::Cubic).empty());
    EXPECT_TRUE(EnlargedPicture(ToolkitImage(3, 3, 1, 1, 1.0f), 10, -1).empty());
    EXPECT_FALSE(EnlargedPicture(ToolkitImage(1, 1, 1, 1, 1.0f), 1, 1).empty());
}

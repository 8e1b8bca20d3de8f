// The noise that bands draw on their own must give, to the last bit and at any band and thread count, what
// the toolkit's serial generator gives.

#include "EffectTestSupport.h"
#include "GoldenPictures.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/RandomField.h"

#include "Core/BandSchedule.h"
#include "Process/MDoubleParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NImage;
using EffectTest::inFrame;
using EffectTest::sameSamples;

namespace {

const uint64_t kStates[] = {0u, 1u, 12345u, 0xFFFFFFFFu, (uint64_t(1) << 40) + 7u, ~uint64_t(0)};

// The thread counts of the goldens, each in bands of a height of its own (goldenSchedule).
const int kThreads[] = {1, 2, 8};

} // namespace

TEST(RandomField, AJumpLandsWhereThatManySerialDrawsLand)
{
    for (const uint64_t start : kStates) {
        SCOPED_TRACE(std::to_string(start));
        cimg_uint64 serial = start;
        JumpableRandom drawn(start);
        std::vector<uint64_t> states{start};
        for (int i = 0; i < 5000; ++i) {
            const double expected = cimg_library::cimg::rand(-3.5, 7.25, &serial);
            ASSERT_EQ(drawn.uniform(-3.5, 7.25), expected) << i;
            states.push_back(serial);
        }
        for (const uint64_t k : {0u, 1u, 2u, 3u, 63u, 64u, 65u, 1000u, 4096u, 5000u})
            EXPECT_EQ(JumpableRandom::ahead(start, k), states[k]) << k;
        // Further than a test can draw: jumps compose, and 2^64 steps of the full-period step come round.
        cimg_uint64 far = start;
        for (int i = 0; i < 3000017; ++i)
            cimg_library::cimg::_rand(&far);
        EXPECT_EQ(JumpableRandom::ahead(start, 3000017u), far);
        const uint64_t big = (uint64_t(1) << 37) + 12345u;
        EXPECT_EQ(JumpableRandom::ahead(JumpableRandom::ahead(start, big), big + 3u),
                  JumpableRandom::ahead(start, 2 * big + 3u));
        EXPECT_EQ(JumpableRandom::ahead(JumpableRandom::ahead(start, ~uint64_t(0)), 1u), start);
    }
}

TEST(RandomField, AFieldDrawnInBandsIsTheSerialDrawInMemoryOrder)
{
    const int width = 37;
    const int height = 23;
    const int planes = 3;
    for (const uint64_t start : kStates) {
        ToolkitImage serial(width, height, 1, planes);
        cimg_uint64 state = start;
        cimg_for(serial, value, float)* value =
            static_cast<float>(cimg_library::cimg::rand(-20.0, 20.0, &state));

        for (const int threads : kThreads) {
            SCOPED_TRACE(std::to_string(start) + " at " + std::to_string(threads) + " threads");
            const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
            FramePlanes field = FramePlanes::allocate(width, height, planes);
            inFrame(width, height,
                    [&](EffectFrame& frame) { return fillUniform(frame, field, -20.0, 20.0, start); });
            EXPECT_TRUE(sameSamples(field.storage().data(), serial.data(), serial.size()));
        }
        // A run from the middle, across the end of a row and of a plane.
        std::vector<float> run(100);
        const uint64_t first = uint64_t(width) * height - 40;
        drawUniform(start, first, -20.0, 20.0, run.data(), 100);
        EXPECT_TRUE(sameSamples(run.data(), serial.data() + first, run.size()));
        drawUniform(start, 0, -20.0, 20.0, run.data(), 1);
        EXPECT_EQ(run[0], serial[0]);
    }
}

// Spread is not seeded: each run on a thread goes on where that thread's sequence stood, so that two runs in
// a row differ although every band jumps to its rows from where the run began.
TEST(RandomField, SpreadDrawsAfreshAtEveryRun)
{
    const auto effect = EffectTest::createEffect("OImageNoiseBlur");
    ASSERT_TRUE(effect);
    NProcess::MDoubleParameter::Cast(effect->getField("Amount"))->setValue(3.0);
    const auto before =
        EffectTest::picture(60, 40, 3, [](int x, int y, int c) { return float((x * 7 + y * 13 + c) % 256); });
    const auto first = EffectTest::runEffect(effect, before);
    const auto second = EffectTest::runEffect(effect, before);
    ASSERT_TRUE(first.result && second.result);
    EXPECT_GT(EffectTest::largestDifference(first.pixels, before), 1.0);
    EXPECT_GT(EffectTest::largestDifference(first.pixels, second.pixels), 1.0);
}

// The noise that bands draw on their own, and the coarse grids enlarged row by row: both must give, to the
// last bit and at any band and thread count, what the toolkit's serial generator and its resize give.

#include "EffectTestSupport.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GridUpscale.h"
#include "ImageEffect/RandomField.h"

#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Process/MDoubleParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace NImage;

namespace {

const uint64_t kStates[] = {0u, 1u, 12345u, 0xFFFFFFFFu, (uint64_t(1) << 40) + 7u, ~uint64_t(0)};

// One thread in the frame's own bands, two in bands of seven rows, eight in bands of one row.
std::vector<NCore::BandSchedule::Settings> schedules()
{
    static NCore::ThreadPool pool(8);
    std::vector<NCore::BandSchedule::Settings> all;
    for (const auto& [threads, rows] : {std::pair{1, 0}, std::pair{2, 7}, std::pair{8, 1}}) {
        NCore::BandSchedule::Settings settings;
        settings.pool = &pool;
        settings.threads = threads;
        settings.bandRows = rows;
        all.push_back(settings);
    }
    return all;
}

// The body run in a frame on a picture of the sides given (nothing but its sides matters here).
void inFrame(int width, int height, const std::function<bool(EffectFrame&)>& body)
{
    ToolkitImage picture(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1, 0.0f);
    ASSERT_TRUE(EffectFrame::run(picture, nullptr, FrameLayout::everyChannel(), body));
}

bool same(const float* a, const float* b, std::size_t n)
{
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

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
        JumpableRandom skipped(start);
        skipped.skip(big);
        EXPECT_EQ(skipped.state(), JumpableRandom::ahead(start, big));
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

        for (const auto& settings : schedules()) {
            SCOPED_TRACE(std::to_string(start) + " at " + std::to_string(settings.threads) + " threads");
            const NCore::BandSchedule::Override schedule(settings);
            FramePlanes field = FramePlanes::allocate(width, height, planes);
            inFrame(width, height,
                    [&](EffectFrame& frame) { return fillUniform(frame, field, -20.0, 20.0, start); });
            EXPECT_TRUE(same(field.storage().data(), serial.data(), serial.size()));
        }
        // A run from the middle, across the end of a row and of a plane.
        std::vector<float> run(100);
        const uint64_t first = uint64_t(width) * height - 40;
        drawUniform(start, first, -20.0, 20.0, run.data(), 100);
        EXPECT_TRUE(same(run.data(), serial.data() + first, run.size()));
        drawUniform(start, 0, -20.0, 20.0, run.data(), 1);
        EXPECT_EQ(run[0], serial[0]);
    }
}

TEST(GridUpscale, RowsAreTheToolkitsResizeToTheLastBit)
{
    struct Case
    {
        int gridWidth, gridHeight, width, height;
    };
    // Both sides enlarged, from the smallest grid that has a neighbour on each side up; then grids the
    // toolkit enlarges whole: a side of one sample, a side kept.
    const Case cases[] = {{2, 2, 7, 5},   {3, 4, 40, 41}, {5, 3, 37, 23}, {13, 9, 200, 150},
                          {1, 4, 20, 20}, {4, 1, 20, 20}, {4, 4, 4, 9},   {6, 5, 11, 5}};
    for (const auto interpolation : {GridUpscale::Interpolation::Linear, GridUpscale::Interpolation::Cubic})
        for (const Case& c : cases) {
            ToolkitImage grid(c.gridWidth, c.gridHeight, 1, 2);
            cimg_uint64 state = 77;
            cimg_for(grid, value, float)* value =
                static_cast<float>(cimg_library::cimg::rand(-9.0, 9.0, &state));
            const bool cubic = interpolation == GridUpscale::Interpolation::Cubic;
            const ToolkitImage expected =
                grid.get_resize(c.width, c.height, 1, 2, cubic ? 5 : 3, 0, 0.0f, 0.0f);
            for (const auto& settings : schedules()) {
                SCOPED_TRACE(std::to_string(c.gridWidth) + "x" + std::to_string(c.gridHeight) + " to " +
                             std::to_string(c.width) + "x" + std::to_string(c.height) +
                             (cubic ? " cubic" : " linear") + " at " + std::to_string(settings.threads) +
                             " threads");
                const NCore::BandSchedule::Override schedule(settings);
                GridUpscale upscale(grid, c.width, c.height, interpolation);
                ToolkitImage rows(c.width, c.height, 1, 2);
                inFrame(c.width, c.height, [&](EffectFrame& frame) {
                    if (!upscale.prepare(frame))
                        return false;
                    return frame.runBands(c.height, 1, [&](int first, int last, EffectFrame::BandPoll&) {
                        for (int y = first; y < last; ++y)
                            for (int p = 0; p < 2; ++p)
                                upscale.row(p, y, rows.data(0, y, 0, p));
                    });
                });
                EXPECT_TRUE(same(rows.data(), expected.data(), expected.size()));
            }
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

/*
 * Checks that a pool splits rows into bands, runs them on several threads and gives what a single
 * thread would. A body receives a half-open range of rows, y0 up to but not including y1, and the
 * returned BandRun tells whether the run completed, was interrupted or failed with an error. Most
 * checks fill a picture with position-dependent noise, count the visits to each row and compare
 * the samples with a serial reference. The others cover interruption, exceptions, nested runs and
 * several callers at once.
 */
#include "Core/ThreadPool.h"
#include "Core/MemoryInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using NCore::BandRun;
using NCore::ThreadPool;

namespace {

constexpr int Width = 37;
constexpr int Height = 301;

// A seeded noise sample that depends on its position alone, as a seeded effect's must.
uint32_t noise(uint32_t seed, int x, int y)
{
    // The casts come before the products, so large values wrap as unsigned numbers instead of
    // overflowing a signed int. Seed 0 at position 0, 0 gives 0, which is also a sample's initial
    // value, so there only the visit count shows that the row was written.
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x9e3779b1u) ^ (static_cast<uint32_t>(y) * 0x85ebca77u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    return h ^ (h >> 15);
}

// A picture of noise made in bands, each row counted as it is written.
struct NoisePicture
{
    // Plain integers suffice because different bands write different rows. The visit counters are
    // atomic since a row wrongly given out twice could be counted by two threads at once;
    // make_unique starts them at 0.
    std::vector<uint32_t> samples = std::vector<uint32_t>(Width * Height, 0);
    std::unique_ptr<std::atomic<int>[]> visits = std::make_unique<std::atomic<int>[]>(Height);

    ThreadPool::BandBody body(uint32_t seed)
    {
        // Holds a pointer to this picture, which must stay alive and in place until the run
        // returns.
        return [this, seed](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                ++visits[y];
                for (int x = 0; x < Width; ++x)
                    samples[y * Width + x] = noise(seed, x, y);
            }
        };
    }
    bool everyRowOnce() const
    {
        // A count of 0 means a missed row and 2 a repeated one, which the samples alone would
        // hide, as the second write stores the same values.
        for (int y = 0; y < Height; ++y)
            if (visits[y] != 1)
                return false;
        return true;
    }
};

std::vector<uint32_t> serialNoise(uint32_t seed)
{
    std::vector<uint32_t> samples(Width * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            samples[y * Width + x] = noise(seed, x, y);
    return samples;
}

} // namespace

TEST(ThreadPool, TheProgramsPoolHasAThreadPerProcessor)
{
    auto& pool = ThreadPool::Singleton();
    EXPECT_EQ(&pool, &ThreadPool::Singleton());
    EXPECT_EQ(pool.getThreadCount(), NCore::MemoryInfo::GetProcessorCount());
    EXPECT_EQ(ThreadPool(0).getThreadCount(), 1);
    EXPECT_EQ(ThreadPool(3).getThreadCount(), 3);
}

TEST(ThreadPool, GivesEveryRowOnceAndTheSameResultAtAnyBandAndThreadCount)
{
    const uint32_t seed = 20240611u;
    const auto expected = serialNoise(seed);
    ThreadPool pool(8);
    for (int threads : {1, 2, 3, 8}) {
        // The sizes include uneven cuts: 301 rows make 43 bands of 7 exactly, but four bands of 64
        // leave 45 rows over, and 1000 exceeds the whole height.
        for (int bandRows : {0, 1, 7, 64, Height, 1000}) {
            // Fresh for each of the 24 combinations, otherwise the visit counts would add up
            // across runs.
            NoisePicture picture;
            const BandRun run = pool.runBands(Height, picture.body(seed), {}, bandRows, threads);
            EXPECT_TRUE(run.completed) << threads << " threads, bands of " << bandRows;
            EXPECT_FALSE(run.interrupted);
            EXPECT_TRUE(run.error.empty());
            EXPECT_TRUE(picture.everyRowOnce()) << threads << " threads, bands of " << bandRows;
            EXPECT_EQ(picture.samples, expected) << threads << " threads, bands of " << bandRows;
        }
    }
    NoisePicture picture;
    EXPECT_TRUE(ThreadPool::Singleton().runBands(Height, picture.body(seed)));
    EXPECT_EQ(picture.samples, expected);

    // Nothing to do: done at once, without a call.
    int calls = 0;
    EXPECT_TRUE(pool.runBands(0, [&](int, int) { ++calls; }));
    EXPECT_TRUE(pool.runBands(-5, [&](int, int) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(ThreadPool, AsksTheCallersThreadBetweenBandsAndStopsWhenInterrupted)
{
    ThreadPool pool(4);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> stopped{false};
    std::atomic<int> begunAfter{0}, rowsDone{0};
    // Plain variables, unlike those above, because the check that changes them is expected on the
    // caller's thread alone.
    int checks = 0;
    bool onCaller = true;
    const BandRun run = pool.runBands(
        Height,
        [&](int y0, int y1) {
            if (stopped)
                ++begunAfter;
            rowsDone += y1 - y0;
            // Slows the bands so that rows remain at the third check: 301 rows of 200 microseconds
            // on four threads take at least about 15 ms.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        },
        [&] {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            if (++checks < 3)
                return false;
            // Set before the answer is returned, so a band that begins before the pool has acted
            // on the stop is counted too.
            stopped = true;
            return true;
        },
        1);
    EXPECT_FALSE(run.completed);
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.interrupted);
    EXPECT_TRUE(run.error.empty());
    // Asked once more after it said stop would be a second stop taken from a task that polls its controller.
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(onCaller);
    EXPECT_LT(rowsDone, Height);
    // A worker may have taken its band just as the stop came, never more than one each.
    EXPECT_LE(begunAfter, pool.getThreadCount() - 1);
}

TEST(ThreadPool, ABandThatThrowsEndsTheRunWithItsReason)
{
    ThreadPool pool(4);
    struct Case
    {
        const char* name;
        std::function<void(int)> thrower;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"standard",
         [](int y) {
             if (y == 150)
                 throw std::runtime_error("row 150 is bad");
         },
         "row 150 is bad"},
        {"out of memory",
         [](int y) {
             if (y == 7)
                 throw std::bad_alloc();
         },
         "bad_alloc"},
        {"other",
         [](int y) {
             if (y == 299)
                 throw 42;
         },
         "no standard type"},
    };
    for (const auto& c : cases) {
        std::atomic<int> rowsDone{0};
        const BandRun run = pool.runBands(
            Height,
            [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    // Called before the row is counted, so the throwing row never counts. Even if
                    // every other row is done, as may happen with row 299, rowsDone reaches 300 at
                    // most and stays below Height.
                    c.thrower(y);
                    ++rowsDone;
                }
            },
            {}, 3);
        EXPECT_FALSE(run.completed) << c.name;
        EXPECT_FALSE(run.interrupted) << c.name;
        // Looks for a part of the text only, which leaves the pool free to word the rest of its
        // error.
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << c.name << ": " << run.error;
        EXPECT_LT(rowsDone, Height) << c.name;
    }
    // The callback is guarded as well.
    const BandRun run = pool.runBands(
        Height, [](int, int) {}, []() -> bool { throw std::logic_error("no task"); });
    EXPECT_FALSE(run.completed);
    EXPECT_NE(run.error.find("no task"), std::string::npos);
    // The pool goes on working.
    NoisePicture picture;
    // The same pool has just been through four failed runs, three from bodies and one from the
    // callback.
    EXPECT_TRUE(pool.runBands(Height, picture.body(1)));
    EXPECT_TRUE(picture.everyRowOnce());
}

TEST(ThreadPool, BandsThatRunBandsOnTheSamePoolFinish)
{
    // Every worker is inside an outer band when the inner runs start: each inner run goes on in its own
    // band's thread.
    ThreadPool pool(3);
    constexpr int Outer = 6;
    // Sized up front and never grown, as each inner body points into its own element. With six
    // outer bands on three threads, some outer bands must wait for others to finish their inner
    // runs.
    std::vector<NoisePicture> pictures(Outer);
    std::atomic<int> failed{0};
    const BandRun run = pool.runBands(
        Outer,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                if (!pool.runBands(Height, pictures[y].body(static_cast<uint32_t>(y)), {}, 5))
                    ++failed;
        },
        {}, 1);
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(failed, 0);
    for (int y = 0; y < Outer; ++y) {
        EXPECT_TRUE(pictures[y].everyRowOnce()) << y;
        // Each picture has its row number as seed, so samples that strayed from one inner run into
        // another would differ.
        EXPECT_EQ(pictures[y].samples, serialNoise(static_cast<uint32_t>(y))) << y;
    }
}

TEST(ThreadPool, RunsFromSeveralThreadsAtOnceShareThePool)
{
    ThreadPool pool(4);
    constexpr int Callers = 4;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < Callers; ++c)
        callers.emplace_back([&, c] {
            const auto seed = static_cast<uint32_t>(c);
            const auto expected = serialNoise(seed);
            for (int round = 0; round < 20; ++round) {
                NoisePicture picture;
                // The run has to stand first, since the other two conditions read what it wrote.
                // Band sizes go from 1 to 20 rows over the rounds, and a round adds at most one to
                // wrong.
                if (!pool.runBands(Height, picture.body(seed), {}, 1 + round) || !picture.everyRowOnce() ||
                    picture.samples != expected)
                    ++wrong;
            }
        });
    // All threads are joined before the count is read; destroying a thread that is still joinable
    // would end the program.
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

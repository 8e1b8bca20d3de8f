// Workers painting one painted object at once, each into its own frame: the object (the framework's stand-in
// box with the stand-in inverting filter on its layer) is shared by them, and every frame comes out alike.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace NImage;
using namespace PaintTest;

TEST(PaintObject, WorkersPaintOneObjectIntoTheirOwnFramesAtOnceAlike)
{
    // As when frames of one document are composed on several workers: one object that nothing owns, one
    // task each, so every worker's context adopts the object while the others read its owner.
    const auto box = OTestPaintBox::Create();
    box->place(16, 12, 20, 10);
    box->getRotate()->setValue(30.0);
    placeIn(box, OTestInvert::Create());
    constexpr int kWorkers = 4;
    std::vector<MImage::Shared> frames;
    for (int i = 0; i < kWorkers; ++i)
        frames.push_back(makeImage(32, 24, 4, 255.0f));
    constexpr int kRounds = 10;
    std::vector<std::thread> workers;
    std::vector<int> results(kWorkers, 0);
    // Released together, so that the workers' first tasks meet on the object.
    std::atomic<int> ready{0};
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] {
            ++ready;
            while (ready < kWorkers)
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round)
                results[i] += paintTask(box, frames[i])->execute() ? 1 : 0;
        });
    for (auto& worker : workers)
        worker.join();
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_EQ(results[i], kRounds);
        EXPECT_TRUE(pixelsOf(frames[i]) == pixelsOf(frames[0])) << i;
    }
    EXPECT_EQ(at(frames[0], 16, 12), (std::vector<float>{0, 255, 255, 255}));
}

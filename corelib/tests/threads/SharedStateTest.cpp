#include "ThreadTestHelpers.h"

#include "Process/MParameterVector.h"

#include <thread>

using namespace ThreadTests;

// The user interface thread replaces a parameter's value and Enabled switch while workers read them.
TEST(SharedState, WorkersReadValuesTheInterfaceReplaces)
{
    auto operation = ProbeOperation::Create();
    auto amount = operation->getAmount();
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const double value = amount->getValue();
                EXPECT_TRUE(value == 1.5 || (value >= 0 && value < 1000));
                (void)operation->getEnabledValue();
                ++reads;
            }
        });
    for (int i = 0; i < 1000; ++i) {
        amount->setValue(i);
        operation->setEnabledValue(i % 2 == 0);
        if (i % 100 == 0)
            amount->setDefaultValue(1.5);
    }
    ASSERT_TRUE(waitFor([&] { return reads > 100; }));
    stop = true;
    for (auto& reader : readers)
        reader.join();
}

TEST(SharedState, TheParameterListIsBuiltOnceAcrossThreads)
{
    auto operation = ProbeOperation::Create();
    std::vector<std::shared_ptr<MParameterVector>> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = operation->getParameters(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& list : seen)
        EXPECT_EQ(list, seen[0]);
}

TEST(SharedState, ProgressFromSeveralWorkersIsCountedOnce)
{
    auto indicator = MProgressIndicator::Create();
    auto monitor = ProbeMonitor::Create();
    indicator->addProgressMonitor(monitor);
    indicator->initializeProgress(0, 4000, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 1000; ++i) {
                indicator->incrementValue(1);
                // A monitor added while the others report.
                if (w == 0 && i == 500)
                    indicator->addProgressMonitor(ProbeMonitor::Create());
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(indicator->getValue(), 4000);
    EXPECT_EQ(monitor->changed, 100);
    EXPECT_EQ(indicator->getLastValue(), 100);
    EXPECT_EQ(indicator->getProgressMonitors()->getItemCount(), 2u);
}

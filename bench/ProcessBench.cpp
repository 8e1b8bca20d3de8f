/*
 * Times the process layer with operations that do no work, so what is left is the cost of the
 * machinery around them. A sequence stands beside a loop of plain virtual calls, and a live task
 * queue beside a pool of threads draining a deque. In the queue runs the worker side stores into
 * atomics with release and the measuring thread polls them with acquire. Tasks and queues are
 * built before the clock starts, and the queue is terminated after the last reading.
 */
#include "BenchCommon.h"

#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MTaskController.h"
#include "Process/MTaskQueue.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

using namespace NProcess;
using namespace NReflection;

namespace {

using Clock = std::chrono::steady_clock;

// An operation that does nothing; it may note when it started.
class BenchOperation : public MOperation
{
    ZAVREK_CLASS(BenchOperation, MOperation, ZAVREK_NO_FIELDS)

public:
    // Null in the runs that need no start time. When set, the atomic must live until the operation
    // has run, since doExecute writes to it.
    std::atomic<Clock::rep>* startedAt = nullptr;

protected:
    bool doExecute(const TaskShared&) override
    {
        if (startedAt)
            startedAt->store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        return true;
    }
};

ZAVREK_DEFINE_CLASS(BenchOperation, "MOperation", ZAVREK_NO_FIELDS)

// The same nothing behind a plain virtual call.
struct PlainStep
{
    virtual ~PlainStep() = default;
    virtual bool run(int& counter)
    {
        // Makes the compiler take counter as used and changed, so the empty call is not dropped.
        benchmark::DoNotOptimize(counter);
        return true;
    }
};

// Counts the completions of a process.
class BenchController : public MProcessController
{
    ZAVREK_CLASS(BenchController, MProcessController, ZAVREK_NO_FIELDS)

public:
    std::atomic<long> completions{0};
    // QueueThroughput waits for this count to reach its number of tasks; IdleStartLatency watches
    // completions instead, to see that the process is through with a sample.
    std::atomic<long> tasksDone{0};

protected:
    void onProcessCompleted() override { completions.fetch_add(1, std::memory_order_release); }
    void onTaskCompleted(const TaskShared&) override { tasksDone.fetch_add(1, std::memory_order_release); }
};

ZAVREK_DEFINE_CLASS(BenchController, "MProcessController", ZAVREK_NO_FIELDS)

MTask::Shared operationTask(const std::shared_ptr<MRunnable>& runnable)
{
    auto context = MOperationContext::Create();
    return MTask::Create(runnable, MTaskController::Create(), context, nullptr, "");
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// One sequence and one task serve all iterations, so building them is not timed. The two clock
// reads are, and their cost spreads over the operations: a tenth of it falls on each at n = 10, a
// thousandth at n = 1000.
void SequenceRun(benchmark::State& state)
{
    const long n = state.range(0);
    auto sequence = MOperationSequence::Create();
    for (long i = 0; i < n; ++i)
        sequence->addOperation(BenchOperation::Create());
    auto task = operationTask(sequence);
    task->getProgressIndicator()->initializeProgress(0, static_cast<int32_t>(n), 0);
    double total = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto from = Clock::now();
        benchmark::DoNotOptimize(sequence->execute(task));
        total += std::chrono::duration<double, std::nano>(Clock::now() - from).count();
        ++runs;
    }
    state.SetItemsProcessed(state.iterations() * n);
    ZavrekBench::record("ProcessSequencePerOperation", n, total / (double(runs) * double(n)));
}

// Keeps the loop shape and clock reads of SequenceRun, so the two recorded figures can be
// compared. The result is tested after each call although run returns true, as in a loop that can
// stop early.
void VirtualCallRun(benchmark::State& state)
{
    const long n = state.range(0);
    std::vector<std::unique_ptr<PlainStep>> steps;
    for (long i = 0; i < n; ++i)
        steps.push_back(std::make_unique<PlainStep>());
    int counter = 0;
    double total = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto from = Clock::now();
        for (auto& step : steps)
            if (!step->run(counter))
                break;
        total += std::chrono::duration<double, std::nano>(Clock::now() - from).count();
        ++runs;
    }
    state.SetItemsProcessed(state.iterations() * n);
    ZavrekBench::record("ProcessVirtualCallPerOperation", n, total / (double(runs) * double(n)));
}

// The poll every image operation makes before its work and between its steps, with nothing pending.
void InterruptPoll(benchmark::State& state)
{
    const long n = state.range(0);
    auto controller = MTaskController::Create();
    long stops = 0;
    // Read once the controller exists, so that the difference covers the polling loop and not the
    // setup.
    const long before = ZavrekBench::allocationCount();
    for (auto _ : state)
        for (long i = 0; i < n; ++i)
            stops += controller->interrupt();
    const long made = ZavrekBench::allocationCount() - before;
    benchmark::DoNotOptimize(stops);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocations/call"] = double(made) / double(state.iterations() * n);
}

// N tasks through a live queue with K workers, against a plain pool of K threads running the same tasks.
void QueueThroughput(benchmark::State& state)
{
    const long workers = state.range(0);
    const long n = ZavrekBench::smoke ? 40 : state.range(1);
    MTaskQueue::Class();
    for (auto _ : state) {
        auto controller = BenchController::Create();
        auto queue = MTaskQueue::Cast(MProcess::CreateLiveProcess("MTaskQueue", 1000, controller, workers));
        std::vector<MTask::Shared> tasks;
        for (long i = 0; i < n; ++i)
            tasks.push_back(queue->createTask(BenchOperation::Create(), MTaskController::Create(),
                                              MOperationContext::Create(), ""));
        const auto from = Clock::now();
        for (const auto& task : tasks)
            queue->addTask(task, false);
        // The wait ends only when each of the n tasks has been reported to the controller. The
        // sleep limits the precision: elapsed can run 200 microseconds or somewhat more past the
        // last completion.
        while (controller->tasksDone.load(std::memory_order_acquire) < n)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double elapsed = seconds(Clock::now() - from);
        state.SetIterationTime(elapsed);
        state.counters["tasks/s"] = double(n) / elapsed;
        // 1000 tasks in 0.05 s on 4 workers give 20,000 tasks/s and 5,000 per worker.
        state.counters["tasks/s/worker"] = double(n) / elapsed / double(workers);
        queue->terminateProcess();
    }
}

// The clock starts before the threads are created and stops after the joins, so both are in the
// figure. The joins must stay ahead of the end of the iteration, because the threads use the deque
// and the mutex by reference.
void PlainPoolThroughput(benchmark::State& state)
{
    const long workers = state.range(0);
    const long n = ZavrekBench::smoke ? 40 : state.range(1);
    for (auto _ : state) {
        std::deque<MTask::Shared> tasks;
        for (long i = 0; i < n; ++i)
            tasks.push_back(operationTask(BenchOperation::Create()));
        std::mutex lock;
        const auto from = Clock::now();
        std::vector<std::thread> pool;
        for (long w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                for (;;) {
                    MTask::Shared task;
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        // The deque is filled before the first thread starts and nothing is added
                        // later, so empty means finished and no condition variable is needed.
                        if (tasks.empty())
                            return;
                        task = tasks.front();
                        tasks.pop_front();
                    }
                    auto controller = task->getController();
                    controller->start();
                    controller->execute();
                }
            });
        for (auto& thread : pool)
            thread.join();
        const double elapsed = seconds(Clock::now() - from);
        state.SetIterationTime(elapsed);
        state.counters["tasks/s"] = double(n) / elapsed;
        state.counters["tasks/s/worker"] = double(n) / elapsed / double(workers);
    }
}

// From posting a task to an idle one-worker queue until the task starts, sample by sample.
void IdleStartLatency(benchmark::State& state)
{
    const long samples = ZavrekBench::smoke ? 10 : state.range(0);
    MTaskQueue::Class();
    for (auto _ : state) {
        auto controller = BenchController::Create();
        auto queue = MTaskQueue::Cast(MProcess::CreateLiveProcess("MTaskQueue", 5000, controller, 1));
        std::atomic<Clock::rep> startedAt{0};
        std::vector<double> latencies;
        for (long i = 0; i < samples; ++i) {
            auto operation = BenchOperation::Create();
            operation->startedAt = &startedAt;
            auto task =
                queue->createTask(operation, MTaskController::Create(), MOperationContext::Create(), "");
            // Read before posting: a quick task could otherwise raise the count first, and the
            // wait at the end of the sample would look for a completion already counted.
            const long completions = controller->completions.load();
            // Zero means not started. Without this reset the stamp of the previous sample would
            // end the wait at once.
            startedAt.store(0);
            const auto posted = Clock::now();
            queue->addTask(task, false);
            while (startedAt.load(std::memory_order_acquire) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            // The start is the stamp the operation took itself, so the 50 microsecond polling does
            // not enter the latency; time spent in addTask before the start does. Both values
            // count from the steady clock's epoch: posted at 7,000,000 ns and started at 7,120,000
            // ns gives 0.12 ms.
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::duration(startedAt.load()) -
                                                                          posted.time_since_epoch())
                                    .count());
            // Idle again before the next post.
            while (controller->completions.load(std::memory_order_acquire) == completions)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        queue->terminateProcess();
        std::sort(latencies.begin(), latencies.end());
        // For an even count this is the upper of the two middle values: index 500 of 1000, index 5
        // of 10.
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["worst_ms"] = latencies.back();
        // A fixed one second, because manual timing takes its value from here; the results are in
        // the two counters.
        state.SetIterationTime(1);
    }
}

} // namespace

BENCHMARK(SequenceRun)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(VirtualCallRun)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(InterruptPoll)->Arg(1000);
// The arguments are workers, then tasks. One iteration runs the whole batch; with more, the
// counters would keep the values of the last one.
BENCHMARK(QueueThroughput)
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->Args({4, 1000})
    ->Args({8, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPoolThroughput)
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->Args({4, 1000})
    ->Args({8, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleStartLatency)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

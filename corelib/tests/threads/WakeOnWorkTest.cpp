#include "ThreadTestHelpers.h"

#include "Process/MOperation.h"
#include "Process/MWorkerThread.h"
#include "Reflection/ClassDefinition.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using namespace ThreadTests;

// The engine's threads sleep until something is posted to them. Two kinds of check show it: the number of
// times a waiting thread was woken (its voluntary context switches, which a thread that polls every 5 ms
// makes 200 times a second, and one that waits for a signal makes once per signal, whatever the machine's
// load), and the median time from a post to the worker taking it up over many repetitions. That bound is
// half a poll: generous, since a signalled hand-over takes well under a millisecond even on two cores that
// other work keeps busy, and yet well below what polling gives (a restart makes the worker sleep a whole
// poll between the abort and the start; a queued task waits for a poll of each of two threads, 5 to 10 ms
// in the median). Under ThreadSanitizer every lock and wait goes through its runtime, which on a machine busy
// with other instrumented tests takes a poll's time by itself: there the hand-overs run for their races and
// their figures are printed, and the count of wake-ups alone holds the threads to waiting for a signal.

namespace {

using Clock = std::chrono::steady_clock;

// An operation that notes when it started and then polls its controller often, as an image operation does
// between its steps, until it is told to stop or is released. It leaves the processor to others between
// polls: on a machine of two cores a thread that spun would take one of them from the threads measured.
class PollingOperation : public MOperation
{
    ZAVREK_CLASS(PollingOperation, MOperation, ZAVREK_NO_FIELDS)

public:
    std::atomic<Clock::rep> startedAt{0};
    std::atomic<Clock::rep> stoppedAt{0};
    std::atomic<bool> released{false};

protected:
    bool doExecute(const TaskShared& task) override
    {
        startedAt.store(Clock::now().time_since_epoch().count());
        auto controller = task->getController();
        while (!released.load()) {
            if (controller->interrupt()) {
                stoppedAt.store(Clock::now().time_since_epoch().count());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    }
};

ZAVREK_DEFINE_CLASS(PollingOperation, "MOperation", ZAVREK_NO_FIELDS)

std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    if (DIR* folder = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        closedir(folder);
    }
    return ids;
}

// How often the thread went to sleep of its own accord: -1 once it has ended.
long voluntarySwitches(const std::string& id)
{
    std::ifstream status("/proc/self/task/" + id + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

long ownVoluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double milliseconds(Clock::rep from, Clock::rep to)
{
    return std::chrono::duration<double, std::milli>(Clock::duration(to - from)).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Long enough that polling every 5 ms would wake a thread 60 times.
constexpr auto Quiet = std::chrono::milliseconds(300);
// A waiting thread wakes for its signal and perhaps once more for the lock the signaller holds.
constexpr long FewWakeUps = 10;
constexpr double HalfAPoll = 2.5;
constexpr int Repetitions = 40;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAVREK_WAKE_TIMINGS_INSTRUMENTED
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(ZAVREK_WAKE_TIMINGS_INSTRUMENTED)
#define ZAVREK_WAKE_TIMINGS_INSTRUMENTED
#endif
#ifdef ZAVREK_WAKE_TIMINGS_INSTRUMENTED
constexpr bool HandOverTimesHold = false;
#else
constexpr bool HandOverTimesHold = true;
#endif

} // namespace

TEST(WakeOnWork, TheThreadsOfAnIdleProcessSleepUntilWorkComes)
{
    MTaskQueue::Class();
    // A sanitizer's own helper thread starts with the first thread that the program makes.
    std::thread([] {}).join();
    const auto before = threadIds();
    LiveQueue live(2);
    ASSERT_TRUE(live.queue);
    std::vector<std::string> engine;
    for (const auto& id : threadIds())
        if (!before.count(id))
            engine.push_back(id);
    // The process thread and its two workers.
    ASSERT_EQ(engine.size(), 3u);

    // Idle from the start, and again after a cycle has run and completed.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            auto operation = ProbeOperation::Create();
            live.queue->addTask(live.makeTask(operation), false);
            ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount == 1; }));
            ASSERT_TRUE(waitFor([&] { return live.idle(); }));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<long> counts;
        for (const auto& id : engine)
            counts.push_back(voluntarySwitches(id));
        std::this_thread::sleep_for(Quiet);
        for (size_t i = 0; i < engine.size(); ++i)
            EXPECT_LE(voluntarySwitches(engine[i]) - counts[i], FewWakeUps)
                << "thread " << engine[i] << " in round " << round;
    }
}

TEST(WakeOnWork, WaitsForAStatusAndForTheEndOfAThreadSleepUntilTheyCome)
{
    auto task = makeOperationTask(ProbeOperation::Create());
    std::thread completer([&] {
        std::this_thread::sleep_for(Quiet);
        task->getController()->setStatus(TaskStatus::Completed);
    });
    long switches = ownVoluntarySwitches();
    EXPECT_TRUE(task->waitStatus(TaskStatus::Completed, 0));
    EXPECT_LE(ownVoluntarySwitches() - switches, FewWakeUps);
    completer.join();

    MWorkerThread thread;
    ASSERT_TRUE(thread.start([] { std::this_thread::sleep_for(Quiet); }, "A sleeping thread"));
    switches = ownVoluntarySwitches();
    EXPECT_TRUE(thread.join(20000));
    EXPECT_LE(ownVoluntarySwitches() - switches, FewWakeUps);
}

TEST(WakeOnWork, AQueuedTaskStartsWithinHalfAPoll)
{
    LiveQueue live(1);
    ASSERT_TRUE(live.queue);
    std::vector<double> latencies;
    for (int i = 0; i < Repetitions; ++i) {
        auto operation = PollingOperation::Create();
        operation->released = true;
        const int completions = live.controller->processCompletedCount;
        auto task = live.makeTask(operation);
        const auto posted = Clock::now().time_since_epoch().count();
        live.queue->addTask(task, false);
        ASSERT_TRUE(waitFor([&] { return live.controller->processCompletedCount > completions; }));
        latencies.push_back(milliseconds(posted, operation->startedAt));
    }
    std::printf("queued task to worker: median %.3f ms, worst %.3f ms\n", median(latencies),
                *std::max_element(latencies.begin(), latencies.end()));
    if (HandOverTimesHold) {
        EXPECT_LT(median(latencies), HalfAPoll);
    }
}

TEST(WakeOnWork, ARestartReachesTheWorkerWithinHalfAPoll)
{
    LiveQueue live(1);
    ASSERT_TRUE(live.queue);
    auto running = PollingOperation::Create();
    live.queue->addTask(live.makeTask(running), false);
    std::vector<double> toStop, toNextTask;
    for (int i = 0; i < Repetitions; ++i) {
        ASSERT_TRUE(waitFor([&] { return running->startedAt != 0; }));
        // Waits behind the running task; the restart ends that one and starts this one.
        auto next = PollingOperation::Create();
        live.queue->addTask(live.makeTask(next), false);
        const auto restarted = Clock::now().time_since_epoch().count();
        live.controller->restart();
        ASSERT_TRUE(waitFor([&] { return next->startedAt != 0; }));
        ASSERT_NE(running->stoppedAt, 0);
        toStop.push_back(milliseconds(restarted, running->stoppedAt));
        toNextTask.push_back(milliseconds(restarted, next->startedAt));
        running = next;
    }
    running->released = true;
    std::printf("restart to the running task's stop: median %.3f ms, worst %.3f ms\n", median(toStop),
                *std::max_element(toStop.begin(), toStop.end()));
    std::printf("restart to the next task's start: median %.3f ms, worst %.3f ms\n", median(toNextTask),
                *std::max_element(toNextTask.begin(), toNextTask.end()));
    if (HandOverTimesHold) {
        EXPECT_LT(median(toNextTask), HalfAPoll);
    }
}

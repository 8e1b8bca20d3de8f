/*
 * Drives a progress indicator through set, increment, complete and abort calls and reads the
 * outcome from the counters of a probe monitor, so a test states how many notifications a sequence
 * of calls gives. A run starts with initializeProgress, which takes minimum, maximum and starting
 * value. Later calls notify a change only when the percentage passes the highest one already told,
 * which the indicator keeps as its last value. Monitors outlive a new initializeProgress but not a
 * call of initialize.
 */
#include "ProcessProbes.h"

#include "Process/MProgressIndicator.h"

#include <gtest/gtest.h>

using namespace ProcessProbes;

namespace {

// The monitor is registered on construction, before a test can call initializeProgress, so the
// initialization is counted as well.
struct Watched
{
    MProgressIndicator::Shared indicator = MProgressIndicator::Create();
    ProbeMonitor::Shared monitor = ProbeMonitor::Create();
    Watched() { indicator->addProgressMonitor(monitor); }
};

} // namespace

TEST(ProgressIndicator, TellsEachWholePercentRiseOnce)
{
    Watched w;
    w.indicator->initializeProgress(0, 4, 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.indicator->incrementValue(1), i);
        EXPECT_EQ(w.indicator->getLastValue(), 25 * i);
    }
    EXPECT_EQ(w.monitor->initialized, 1);
    EXPECT_EQ(w.monitor->changed, 4);

    Watched fine;
    fine.indicator->initializeProgress(0, 1000, 0);
    // A thousand steps over a span of 1000 move the whole percent once in ten steps, hence 100
    // notifications.
    for (int i = 0; i < 1000; ++i)
        fine.indicator->incrementValue(1);
    EXPECT_EQ(fine.monitor->changed, 100);
}

TEST(ProgressIndicator, FollowsTheChangeRule)
{
    Watched w;
    w.indicator->initializeProgress(0, 100, 0);
    // value set, notified?, LastValue afterwards
    const struct
    {
        int value;
        int changes;
        // 30 and 40 stay below the 50 already told, so the count waits at 1 until 51. setValue
        // does not clamp: 150 is stored and told as 150 percent.
        int last;
    } steps[] = {{50, 1, 50}, {30, 1, 50}, {40, 1, 50}, {51, 2, 51}, {150, 3, 150}};
    for (const auto& step : steps) {
        w.indicator->setValue(step.value);
        EXPECT_EQ(w.indicator->getValue(), step.value);
        EXPECT_EQ(w.monitor->changed, step.changes) << step.value;
        EXPECT_EQ(w.indicator->getLastValue(), step.last) << step.value;
    }
    // Already past 100: completion adds no change.
    EXPECT_EQ(w.indicator->setCompleted(), 100);
    EXPECT_EQ(w.monitor->changed, 3);
    EXPECT_EQ(w.monitor->completed, 1);
}

TEST(ProgressIndicator, ClampsAtMaxAndAcceptsNegativeSteps)
{
    auto indicator = MProgressIndicator::Create();
    indicator->initializeProgress(0, 10, 8);
    // 8 + 5 would be 13; incrementValue stops at the maximum of 10.
    EXPECT_EQ(indicator->incrementValue(5), 10);
    indicator->setValue(8);
    EXPECT_EQ(indicator->incrementValue(2), 10);
    EXPECT_EQ(indicator->incrementValue(-3), 7);
}

TEST(ProgressIndicator, EmptySpansAndOffsetRanges)
{
    Watched w;
    EXPECT_EQ(w.indicator->getPercentValue(), MProgressIndicator::NoPercent);
    EXPECT_EQ(w.indicator->getMin() + w.indicator->getMax() + w.indicator->getValue(), 0);
    w.indicator->initializeProgress(0, 0, 0);
    EXPECT_EQ(w.indicator->getLastValue(), MProgressIndicator::NoPercent);
    w.indicator->incrementValue(1);
    w.indicator->setValue(5);
    EXPECT_EQ(w.monitor->changed, 0);
    w.indicator->setCompleted();
    EXPECT_EQ(w.monitor->completed, 1);

    // The value is not reduced by Min.
    w.indicator->initializeProgress(10, 20, 10);
    // The span is 20 - 10 = 10 and the value 10 is divided by it as it stands, which gives 100
    // percent at the start.
    EXPECT_EQ(w.indicator->getLastValue(), 100);
    EXPECT_EQ(w.monitor->initialized, 2);
}

TEST(ProgressIndicator, AbortTellsOnlyTheMonitors)
{
    Watched w;
    w.indicator->initializeProgress(0, 10, 3);
    // The returned 10 is the maximum, while the value stays at 3.
    EXPECT_EQ(w.indicator->setAborted(), 10);
    EXPECT_EQ(w.indicator->getValue(), 3);
    EXPECT_EQ(w.monitor->aborted, 1);
    EXPECT_EQ(w.monitor->changed, 0);
}

TEST(ProgressIndicator, MonitorsAreHeldOnceAndDroppedByInitialize)
{
    Watched w;
    w.indicator->addProgressMonitor(w.monitor);
    EXPECT_EQ(w.indicator->getProgressMonitors()->getItemCount(), 1u);
    w.indicator->initializeProgress(0, 2, 0);
    EXPECT_EQ(w.monitor->initialized, 1);

    w.indicator->setMessage("reading");
    auto copy = MProgressIndicator::Create(*w.indicator);
    EXPECT_EQ(copy->getMessage(), "reading");
    // The copy takes the message but neither the range nor the monitors.
    EXPECT_EQ(copy->getMax(), 0);
    EXPECT_EQ(copy->getProgressMonitors()->getItemCount(), 0u);

    w.indicator->initialize();
    w.indicator->initializeProgress(0, 2, 0);
    // Still 1 from the first initializeProgress: initialize dropped the monitor before the second.
    EXPECT_EQ(w.monitor->initialized, 1);
}

TEST(ProgressIndicator, MonitorAddedDuringANotificationIsToldInThatPass)
{
    struct Adding : ProbeMonitor
    {
        ProbeMonitor::Shared late = ProbeMonitor::Create();
        void emitProgressInitialized(const std::shared_ptr<MProgressIndicator>& indicator) override
        {
            ProbeMonitor::emitProgressInitialized(indicator);
            // The list grows while it is being walked, so the walk must tolerate an insertion and
            // still reach the new entry.
            indicator->addProgressMonitor(late);
        }
    };
    auto indicator = MProgressIndicator::Create();
    auto adding = std::make_shared<Adding>();
    indicator->addProgressMonitor(adding);
    indicator->initializeProgress(0, 1, 0);
    EXPECT_EQ(adding->initialized, 1);
    EXPECT_EQ(adding->late->initialized, 1);
}

#pragma once

// Waits of the programs that drive the canvas with their own event loop: the benchmarks that time what the
// canvas shows. They sleep until events come, as the program's own loop does: a wait that spun on the loop
// would keep a core and the event loop's lock from the workers whose time it measures.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace EventLoopWaits {

// Runs the event loop until the condition holds; false when it does not within the time. A timer wakes
// the loop now and then to look at the clock and at a condition no event tells of.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    QTimer tick;
    tick.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for the time.
inline void settleFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    (void)waitUntil([&] { return clock.elapsed() >= milliseconds; }, milliseconds + 1000);
}

} // namespace EventLoopWaits

#pragma once

// Waits of the programs that drive the canvas with their own event loop: the benchmarks that time what the
// canvas shows.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace EventLoopWaits {

// Runs the event loop until the condition holds; false when it does not within the time.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Runs the event loop for the time.
inline void settleFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace EventLoopWaits

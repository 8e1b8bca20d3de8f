#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace NProcess {

// Wakes the threads that wait for some state to change, where that state is kept elsewhere (atomic codes,
// or members under another lock). The side that changes the state changes it first and raises the signal
// after; a waiter that tests its condition or notes the raise count before it waits therefore never sleeps
// through a change. Nothing is held while the waiter's condition is tested but the signal's own lock, so a
// condition may take other locks, as long as no one raises the signal while holding them.
class MWakeSignal
{
public:
    using Clock = std::chrono::steady_clock;

    MWakeSignal() = default;
    MWakeSignal(const MWakeSignal&) = delete;
    MWakeSignal& operator=(const MWakeSignal&) = delete;

    // Wakes every waiter.
    void raise();
    // How often the signal was raised: a waiter notes it before it looks at the state.
    uint64_t raised() const;
    // Waits until the signal is raised after the noted count; at once when it already was.
    void waitPast(uint64_t noted);

    // Waits until the condition holds; false when the deadline came first.
    template <class Condition> bool waitUntil(Condition condition, Clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_raised.wait_until(lock, deadline, condition);
    }
    template <class Condition> void wait(Condition condition)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_raised.wait(lock, condition);
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_raised;
    uint64_t m_count = 0;
};

} // namespace NProcess

#pragma once

#include <chrono>
#include <ctime>

namespace ZavrekTest {

// The processor time the calling thread has used, as a clock of the standard library. A bound on the cost
// of some work is checked with it rather than with the wall clock: the wall time also counts the time the
// thread waited for a core, which on a busy machine is many times the work itself.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec spent{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
    }
};

} // namespace ZavrekTest

#pragma once

// The wall clock of the stand-alone benchmark programs, which time whole frames rather than repetitions.

#include <chrono>

namespace ZavrekBench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace ZavrekBench

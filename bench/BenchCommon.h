#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace ZavrekBench {

extern bool smoke;

// Records the time per item of one measurement, so that ratios between related runs can be printed
// after all benchmarks ran.
void record(const std::string& name, long n, double nanosecondsPerItem);
// Adds a pair of (measured, baseline) names whose ratio is printed for every size both were measured at.
void addRatio(const std::string& measured, const std::string& baseline);
void printRatios();

// The allocations the benchmark binary has made so far, so that a hot path can show it makes none.
long allocationCount();
// The bytes those allocations asked for (operator new only: what the C libraries take with malloc is not
// counted).
long long allocatedByteCount();

// Sizes 10^3 to 10^6.
inline void sizes(benchmark::internal::Benchmark* b)
{
    for (long n = 1000; n <= 1000000; n *= 10)
        b->Arg(n);
}

} // namespace ZavrekBench

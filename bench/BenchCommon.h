#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// A benchmark that measures a fresh process starts this program again with the environment variable
// ZAVREK_BENCH_CHILD set to the name of an entry registered here; main then runs that entry in place of
// the benchmarks and returns its exit code.
using ChildEntry = int (*)(int argc, char** argv);
bool registerChildEntry(const std::string& name, ChildEntry entry);
// The entry the environment names; null in the measuring program itself.
ChildEntry childEntry();

// Starts a fresh copy of this program with the given arguments (the first is its name) and reads its
// answer of exactly that many bytes from a pipe. The copy runs prepare first, with the number of the
// pipe's writing end, to set up its environment. False when the copy could not be started, did not answer
// in full or did not end with the exit code 0.
bool answerOfFreshCopy(const std::function<void(int answerFd)>& prepare,
                       const std::vector<std::string>& arguments, void* answer, std::size_t size);

// Sizes 10^3 to 10^6.
inline void sizes(benchmark::internal::Benchmark* b)
{
    for (long n = 1000; n <= 1000000; n *= 10)
        b->Arg(n);
}

} // namespace ZavrekBench

#include "BenchCommon.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

namespace ZavrekBench {
bool smoke = false;
}

// "--smoke" runs every benchmark once at its smallest size, so that CI keeps them compiling and running;
// the figures come from a release build (scripts/bench.sh).
int main(int argc, char** argv)
{
    // A fresh copy started by a benchmark measures itself as the program it stands for does, with the
    // allocator's own settings.
    if (const auto entry = ZavrekBench::childEntry())
        return entry(argc, argv);
    // The thumbnails, settings and histories of the run go into a home of its own, not the user's; the fresh
    // copies it starts inherit it.
    const ZavrekTest::ScratchHome home;
    // Every round frees what it made. glibc would give the freed top of the heap back to the system after
    // each round (above 128 KiB by default), and the next round would pay the kernel's page faults for the
    // same memory again, which on a virtual machine can cost more than the work measured. Both sides of
    // every ratio run under these settings; the rounds that pay for fresh pages are reported apart.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::vector<char*> args;
    static char minTime[] = "--benchmark_min_time=0.0001";
    static char filter[] = "--benchmark_filter=/1000(/|$)";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            ZavrekBench::smoke = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    if (ZavrekBench::smoke) {
        args.push_back(minTime);
        args.push_back(filter);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ZavrekBench::printRatios();
    return 0;
}

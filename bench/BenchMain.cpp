#include "BenchCommon.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace ZavrekBench {
bool smoke = false;
}

// "--smoke" runs every benchmark once at its smallest size, so that CI keeps them compiling and running;
// the figures come from a release build (scripts/bench.sh).
int main(int argc, char** argv)
{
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

#pragma once

// The figures of repeated timings: the median, and the spread as the fastest and the slowest run.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ZavrekBench {

struct Spread
{
    double median = -1;
    double fastest = -1;
    double slowest = -1;
    bool empty() const { return median < 0; }
    // The spread as a share of the median, in percent.
    double percent() const { return median > 0 ? 100.0 * (slowest - fastest) / median : 0.0; }
};

inline Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.median = values[values.size() / 2];
    spread.fastest = values.front();
    spread.slowest = values.back();
    return spread;
}

// Reads the machine's load averages and the processes running now from /proc/loadavg; empty without it.
inline std::string loadAverage()
{
    char text[128] = "";
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, file))
            text[0] = '\0';
        std::fclose(file);
    }
    std::string line = text;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

} // namespace ZavrekBench

/*
 * Keeps one process-wide map from class name to live count, which the two log calls raise and
 * lower and dumpCounters prints.
 */
#include "Core/MInstanceCounter.h"

#include <iostream>
#include <limits>

namespace NCore {

MInstanceCounter& MInstanceCounter::Singleton()
{
    static MInstanceCounter counter;
    return counter;
}

void MInstanceCounter::logNewObject(std::string className)
{
    auto& counters = Singleton().m_counters;
    auto found = counters.find(className);
    // A new name starts at 1. At the largest 32-bit value the count stays put, because one more
    // step would overflow a signed integer.
    if (found == counters.end())
        counters.emplace(std::move(className), 1);
    else if (found->second < std::numeric_limits<std::int32_t>::max())
        ++found->second;
}

void MInstanceCounter::logDestroyObject(std::string className)
{
    auto& counters = Singleton().m_counters;
    auto found = counters.find(className);
    // An entry that falls to 0 stays in the map; dumpCounters skips it, and the next logNewObject
    // raises it again.
    if (found != counters.end() && found->second > 0)
        --found->second;
}

void MInstanceCounter::dumpCounters(std::ostream& out)
{
    const std::string rule(58, '=');
    out << rule << std::endl;
    out << "PROFILER: INSTANCE COUNTERS" << std::endl;
    out << rule << std::endl;
    for (const auto& entry : Singleton().m_counters)
        if (entry.second > 0)
            out << " COUNTER:" << entry.first << ":" << entry.second << std::endl;
}

void MInstanceCounter::dumpCounters()
{
    dumpCounters(std::cout);
}

} // namespace NCore

#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace NCore {

// Live-instance counts by class name, for profiling by hand. Callers on several threads serialize their
// calls themselves.
class MInstanceCounter
{
public:
    static MInstanceCounter& Singleton();

    static void logNewObject(std::string className);
    // A count never drops below 0, and a name never logged gets no entry.
    static void logDestroyObject(std::string className);
    // The heading, then one line per name whose count is above 0, in ascending byte order of the names.
    static void dumpCounters(std::ostream& out);
    static void dumpCounters();

    MInstanceCounter(const MInstanceCounter&) = delete;
    MInstanceCounter& operator=(const MInstanceCounter&) = delete;

private:
    MInstanceCounter() = default;

    std::map<std::string, std::int32_t> m_counters;
};

} // namespace NCore

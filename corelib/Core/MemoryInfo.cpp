#include "Core/MemoryInfo.h"

#include "Core/MessageLog.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>

namespace NCore {

namespace {

// Reads "Name:   123 kB" figures from a /proc file. Answers false when the file cannot be opened; a name
// that is absent leaves its figure at -1.
bool readProcFigures(const char* path, std::initializer_list<std::pair<const char*, std::int64_t*>> wanted,
                     int& error)
{
    for (const auto& w : wanted)
        *w.second = -1;
    std::ifstream in(path);
    if (!in) {
        error = errno;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        for (const auto& w : wanted) {
            if (line.compare(0, colon, w.first) != 0)
                continue;
            const char* p = line.data() + colon + 1;
            const char* end = line.data() + line.size();
            while (p < end && (*p == ' ' || *p == '\t'))
                ++p;
            std::int64_t value = 0;
            if (std::from_chars(p, end, value).ec == std::errc())
                *w.second = value;
        }
    }
    return true;
}

std::int64_t highestMappedAddressKiB()
{
    std::ifstream in("/proc/self/maps");
    std::string line;
    unsigned long long highest = 0;
    while (std::getline(in, line)) {
        // The vsyscall page sits in the kernel's half and says nothing about what a program may map.
        if (line.find("[vsyscall]") != std::string::npos)
            continue;
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos)
            continue;
        const char* begin = line.data() + dash + 1;
        unsigned long long end = 0;
        if (std::from_chars(begin, line.data() + line.size(), end, 16).ec == std::errc() && end > highest)
            highest = end;
    }
    if (highest == 0)
        return 0;
    // The stack sits just below the top of the user range, which is a power of two.
    unsigned long long top = 1;
    while (top < highest && top < (1ULL << 63))
        top <<= 1;
    return static_cast<std::int64_t>(top >> 10);
}

std::int64_t addressSpaceLimitKiB()
{
    struct rlimit limit
    {
    };
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<std::int64_t>(limit.rlim_cur >> 10);
    return 0;
}

} // namespace

std::int64_t MemoryInfo::GetAddressSpaceSize()
{
    // Every thread that fills it computes the same value, so a plain atomic suffices.
    static std::atomic<std::int64_t> kept{0};
    std::int64_t value = kept.load();
    if (value == 0) {
        value = highestMappedAddressKiB();
        if (value == 0)
            value = static_cast<std::int64_t>(sizeof(void*) == 8 ? (1ULL << 47) >> 10 : (1ULL << 32) >> 10);
        kept.store(value);
    }
    return value;
}

std::int64_t MemoryInfo::GetTotalMemory()
{
    const std::int64_t limit = addressSpaceLimitKiB();
    const std::int64_t range = GetAddressSpaceSize();
    return (limit > 0 && limit < range) ? limit : range;
}

std::int64_t MemoryInfo::GetTotalPhysicalMemory()
{
    std::int64_t total = -1;
    int error = 0;
    if (!readProcFigures("/proc/meminfo", {{"MemTotal", &total}}, error))
        return 0;
    return std::max<std::int64_t>(total, 0);
}

std::int64_t MemoryInfo::GetTotalPhysicalFreeMemory()
{
    std::int64_t available = -1, free = -1, buffers = -1, cached = -1;
    int error = 0;
    if (!readProcFigures(
            "/proc/meminfo",
            {{"MemAvailable", &available}, {"MemFree", &free}, {"Buffers", &buffers}, {"Cached", &cached}},
            error))
        return 0;
    if (available >= 0)
        return available;
    // Kernels before 3.14 give no estimate of their own.
    return std::max<std::int64_t>(free, 0) + std::max<std::int64_t>(buffers, 0) +
           std::max<std::int64_t>(cached, 0);
}

std::int64_t MemoryInfo::GetTotalFreeMemory()
{
    std::int64_t mapped = -1;
    int error = 0;
    if (!readProcFigures("/proc/self/status", {{"VmSize", &mapped}}, error) || mapped < 0)
        return 0;
    return std::max<std::int64_t>(GetTotalMemory() - mapped, 0);
}

std::int64_t MemoryInfo::GetUsedMemory(MessageLog* log)
{
    return ReadUsedMemory("/proc/self/status", log);
}

std::int64_t MemoryInfo::ReadUsedMemory(const std::string& statusFile, MessageLog* log)
{
    std::int64_t anonymous = -1, swapped = -1;
    int error = 0;
    if (!readProcFigures(statusFile.c_str(), {{"RssAnon", &anonymous}, {"VmSwap", &swapped}}, error)) {
        // The line on standard output is the process's own trace, which a GUI program does not show; the
        // caller's log tells the task that asked.
        std::cout << "Could not open process (Error " + std::to_string(error) + ")" << std::endl;
        reportError(log, "the memory in use cannot be read from \"" + statusFile + "\"" +
                             (error ? std::string(": ") + std::strerror(error) : std::string()));
        return 0;
    }
    if (anonymous < 0) {
        std::cout << "Could not get memory usage (Error: " + std::to_string(ENODATA) + ")" << std::endl;
        reportError(log, "\"" + statusFile + "\" gives no figure of the memory in use (RssAnon)");
        return 0;
    }
    return anonymous + std::max<std::int64_t>(swapped, 0);
}

std::int64_t MemoryInfo::GetFreeMemory()
{
    const std::int64_t available = GetTotalFreeMemory();
    const std::int64_t space = GetAddressSpaceSize();
    if (space >= available)
        return available;
    return space - GetUsedMemory();
}

int MemoryInfo::GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

} // namespace NCore

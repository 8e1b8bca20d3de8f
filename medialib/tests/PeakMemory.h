#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace ZavrekTest {

// How far the process's resident memory rose at its highest over a stretch of a test: the kernel's
// high-water mark is reset at the start and read at the end. Where the system does not let a process reset
// it, nothing is measured.
class PeakMemory
{
public:
    PeakMemory()
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        m_available = static_cast<bool>(reset);
        m_start = read("VmRSS:");
        m_available = m_available && m_start >= 0 && read("VmHWM:") <= m_start + 1024;
    }

    bool available() const { return m_available; }

    // Mebibytes above the resident size at the start.
    long growthMiB() const { return (read("VmHWM:") - m_start) / 1024; }

private:
    // The figure of one line of the process's status, in kibibytes; -1 when there is none.
    static long read(const std::string& key)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, key.size(), key) == 0)
                return std::stol(line.substr(key.size()));
        return -1;
    }

    bool m_available = false;
    long m_start = 0;
};

// The statement of a death test of the "threadsafe" style, which runs in a child process of its own, the test
// binary started anew and run up to the statement: there neither the memory nor the threads of the tests
// before count. Ends the process with 0 when work() went as expected and raised its resident memory by less
// than limitMiB, else with 1, saying why on the error output. The scratch folder the child made for itself
// is removed first, as the test's end would.
[[noreturn]] inline void endWithPeak(const std::function<bool()>& work, long limitMiB,
                                     const std::string& scratch)
{
    const PeakMemory peak;
    const bool passed = work();
    const long growth = peak.available() ? peak.growthMiB() : -1;
    if (!passed)
        std::fprintf(stderr, "the work did not go as expected\n");
    if (growth >= limitMiB)
        std::fprintf(stderr, "the resident memory rose by %ld MiB, more than the %ld allowed\n", growth,
                     limitMiB);
    std::fflush(stderr);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // Nothing else of the test is torn down in the child.
    ::_exit(passed && growth < limitMiB ? 0 : 1);
}

} // namespace ZavrekTest

#pragma once

#include <cstdio>
#include <cstdlib>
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

// Runs the work and ends the process: with 0 when the work found nothing wrong (it answers what it found,
// empty for nothing) and the peak resident memory rose by at most allowedMiB over it, else with 1; what it
// measured and found goes to the error output. Meant for a process of its own, so that neither the memory
// nor the threads of the tests before count: gtest's EXPECT_EXIT under the "threadsafe" death test style
// starts the test binary afresh and runs it up to the statement. The scratch folder the child made for
// itself, when it names one, is removed first, as the test's end would; nothing else is torn down there.
[[noreturn]] inline void exitWithPeakGrowth(const std::function<std::string()>& work, long allowedMiB,
                                            const std::string& scratch = {})
{
    const PeakMemory peak;
    const std::string found = work();
    const long grown = peak.available() ? peak.growthMiB() : 0;
    if (peak.available())
        std::fprintf(stderr, "the peak resident memory rose by %ld MiB, of %ld MiB allowed\n", grown,
                     allowedMiB);
    else
        std::fprintf(stderr, "the peak resident memory cannot be measured here\n");
    if (!found.empty())
        std::fprintf(stderr, "%s\n", found.c_str());
    std::fflush(stderr);
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    std::_Exit(found.empty() && grown <= allowedMiB ? 0 : 1);
}

} // namespace ZavrekTest

/*
 * Checks the memory figures of the process and the machine, counted in KiB, against the Linux
 * /proc files, sysconf and memory that the tests map themselves. One helper reads a figure from
 * /proc independently, the other raises the use of the process by a known amount for the length of
 * a scope. Readings taken one after the other may drift, so most comparisons of changing figures
 * allow a margin. The test that lowers the address space limit changes the whole process and has
 * to put the old limit back.
 */
#include "Core/MemoryInfo.h"
#include "Core/MessageLog.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

using NCore::MemoryInfo;

namespace {

// Finds the line that starts with the name and a colon, so a longer name with the same beginning
// does not match. stoll skips the blanks and stops at the unit: "VmSize:\t  1024 kB" gives 1024. A
// missing file or name gives -1.
std::int64_t procFigure(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stoll(line.substr(name.size() + 1));
    return -1;
}

// Anonymous memory of a given size, every page written, released at the end.
class TouchedMemory
{
public:
    explicit TouchedMemory(std::size_t bytes) : m_size(bytes)
    {
        // Straight to the kernel: a sanitizer's mmap and memset would touch shadow memory of their own and
        // blur the figure.
        m_data = reinterpret_cast<void*>(
            ::syscall(SYS_mmap, nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // The raw call returns -1 on failure, which is also the value of MAP_FAILED. The
        // destructor does not run after this throw, so nothing is unmapped that was never mapped.
        if (m_data == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        // A huge page would count more than the memory asked for.
        ::madvise(m_data, bytes, MADV_NOHUGEPAGE);
        // A fresh anonymous page takes no memory until it is written; without this the figure
        // would hardly move.
        touchEveryPage(static_cast<char*>(m_data), bytes);
    }
    ~TouchedMemory() { ::syscall(SYS_munmap, m_data, m_size); }

private:
    // One byte is enough to bring in a page. volatile keeps the compiler from dropping writes that
    // nobody reads.
    __attribute__((no_sanitize("address"))) static void touchEveryPage(volatile char* data, std::size_t bytes)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        for (std::size_t i = 0; i < bytes; i += page)
            data[i] = 1;
    }

    void* m_data = nullptr;
    std::size_t m_size = 0;
};

TEST(MemoryInfoTest, UsedMemoryFollowsTouchedPrivateMemory)
{
    for (const std::int64_t mebibytes : {1, 16}) {
        const std::int64_t before = MemoryInfo::GetUsedMemory();
        std::int64_t during = 0;
        {
            // Lives only in this block, so the reading after it is taken with the memory already
            // unmapped.
            TouchedMemory memory(static_cast<std::size_t>(mebibytes) << 20);
            during = MemoryInfo::GetUsedMemory();
        }
        const std::int64_t after = MemoryInfo::GetUsedMemory();
        EXPECT_GT(before, 0);
        // 1 MiB must show as about 1024 KiB and 16 MiB as about 16384. The margin is a quarter of
        // the smaller size, so memory left out or counted twice fails even there.
        EXPECT_NEAR(static_cast<double>(during - before), 1024.0 * mebibytes, 256.0) << mebibytes << " MiB";
        EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), 256.0) << "given back";
    }
}

// A process whose figures cannot be read uses no memory; the caller's log says why, and standard output
// keeps the process's own trace line.
TEST(MemoryInfoTest, UsedMemoryThatCannotBeReadSaysWhyInTheLog)
{
    ZavrekTest::ScratchFolder folder;
    const std::string missing = folder / "missing";
    const std::string figureless = folder / "status";
    // This file opens and has well-formed lines but none for RssAnon, so it reaches the second
    // kind of failure, reported as ENODATA instead of ENOENT.
    std::ofstream(figureless) << "Name:\tprobe\nVmSize:\t  1024 kB\n";
    const struct
    {
        std::string file;
        std::string reason;
        std::string trace;
    } cases[] = {
        {missing, "the memory in use cannot be read from \"" + missing + "\": No such file or directory",
         "Could not open process (Error " + std::to_string(ENOENT) + ")\n"},
        {figureless, "\"" + figureless + "\" gives no figure of the memory in use (RssAnon)",
         "Could not get memory usage (Error: " + std::to_string(ENODATA) + ")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        NCore::MessageLog log;
        // The capture covers just the one call, as the trace is compared in full.
        testing::internal::CaptureStdout();
        EXPECT_EQ(MemoryInfo::ReadUsedMemory(c.file, &log), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace);
        EXPECT_EQ(log.firstError(), c.reason);
    }
    NCore::MessageLog own;
    testing::internal::CaptureStdout();
    // The good case is silent on both channels: nothing on standard output and nothing in the log.
    EXPECT_GT(MemoryInfo::GetUsedMemory(&own), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(own.empty());
}

TEST(MemoryInfoTest, MachineFiguresAgreeWithProc)
{
    const std::int64_t total = procFigure("/proc/meminfo", "MemTotal");
    const std::int64_t available = MemoryInfo::GetTotalPhysicalFreeMemory();
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    EXPECT_EQ(MemoryInfo::GetTotalPhysicalMemory(), total);

    const std::int64_t space = MemoryInfo::GetAddressSpaceSize();
    // In KiB, 2^22 is 4 GiB.
    EXPECT_GE(space, std::int64_t(1) << 22) << "at least 4 GiB on a 64-bit system";
    // Subtracting 1 flips the lowest set bit and all below it, so the result is 0 only for a
    // single set bit: 8 & 7 is 0, 12 & 11 is 8. Zero would pass too, but the line above rules it
    // out.
    EXPECT_EQ(space & (space - 1), 0) << "the user range ends at a power of two";
    EXPECT_EQ(MemoryInfo::GetAddressSpaceSize(), space) << "kept";

    const std::int64_t mapped = procFigure("/proc/self/status", "VmSize");
    EXPECT_GT(MemoryInfo::GetTotalMemory(), mapped);
    // The margin is 64 MiB, as the process may map or unmap memory between the readings.
    EXPECT_NEAR(static_cast<double>(MemoryInfo::GetTotalFreeMemory()),
                static_cast<double>(MemoryInfo::GetTotalMemory() - mapped), 65536.0);
}

TEST(MemoryInfoTest, FreeMemoryIsTheUnmappedRangeWhenTheRangeIsLarger)
{
    // The comparison below holds only while the address range is no smaller than the free total,
    // so this is checked first.
    ASSERT_GE(MemoryInfo::GetAddressSpaceSize(), MemoryInfo::GetTotalFreeMemory());
    EXPECT_NEAR(static_cast<double>(MemoryInfo::GetFreeMemory()),
                static_cast<double>(MemoryInfo::GetTotalFreeMemory()), 65536.0);
}

TEST(MemoryInfoTest, AnAddressSpaceLimitBoundsTheVirtualFigures)
{
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    const std::int64_t mapped = procFigure("/proc/self/status", "VmSize");
    const std::int64_t headroom = std::int64_t(1) << 20; // 1 GiB in KiB
    struct rlimit limited = old;
    // The limit is set in bytes, the figures are in KiB, hence the shift by 10. The headroom lets
    // the process go on allocating while the limit is in force.
    limited.rlim_cur = static_cast<rlim_t>((mapped + headroom) << 10);
    // A soft limit above the hard one cannot be set, so the test is skipped in that case.
    if (old.rlim_max != RLIM_INFINITY && limited.rlim_cur > old.rlim_max)
        GTEST_SKIP() << "the hard limit is below what this process maps";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    // Both figures are read into variables and the old limit restored before anything is checked,
    // so a failing check cannot leave the process limited.
    const std::int64_t total = MemoryInfo::GetTotalMemory();
    const std::int64_t free = MemoryInfo::GetTotalFreeMemory();
    setrlimit(RLIMIT_AS, &old);

    // The total is the limit itself, so it must match exactly; only the free figure moves with
    // what is mapped meanwhile.
    EXPECT_EQ(total, mapped + headroom);
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(headroom), 65536.0);
}

TEST(MemoryInfoTest, ProcessorCountIsTheOnlineCount)
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    EXPECT_GE(MemoryInfo::GetProcessorCount(), 1);
    // sysconf gives -1 when it cannot tell; then only the lower bound of 1 is checked.
    if (online > 0) {
        EXPECT_EQ(MemoryInfo::GetProcessorCount(), online);
    }
}

} // namespace

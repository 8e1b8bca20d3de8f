/*
 * Counts what the benchmark binary allocates by replacing the global operator new and delete,
 * gathers the measured times, and runs measurements in fresh processes. Times go into one map
 * keyed by name and size; printRatios reads that map at the end and divides the pairs listed here
 * and those added at run time. For a fresh process, answerOfFreshCopy forks and executes the same
 * binary and reads its answer from a pipe, while in the copy childEntry picks the registered
 * function that the environment names. Entries must therefore be registered before childEntry is
 * asked.
 */
#include "BenchCommon.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {
// Both totals only grow, since freeing does not lower them; the cost of a stretch of code is the
// difference of two readings. Relaxed order is enough because no other data depends on them.
std::atomic<long> allocations{0};
std::atomic<long long> allocatedBytes{0};
} // namespace

// Counts every allocation of the benchmark binary.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a lack of memory, so an empty request takes
    // one byte. It still adds 0 to the byte total.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Has to be replaced together with operator new, because memory from malloc must go back through
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace ZavrekBench {

namespace {
// Built on first use, so it is ready even for a call made while other static objects are being set
// up. The map's order prints the results by name, then by size.
std::map<std::pair<std::string, long>, double>& results()
{
    static std::map<std::pair<std::string, long>, double> r;
    return r;
}

// Pairs of (measured, baseline) printed as a ratio per size.
const std::pair<const char*, const char*> ratioPairs[] = {
    {"ReflectedCreateAndSet", "PlainStructCreateAndSet"},
    {"ReflectedCreateAndSetRecording", "PlainStructCreateAndSet"},
    {"ReflectedCreateAndSetRecording", "ReflectedCreateAndSet"},
    {"TransactionRecordSet", "TransactionPlainSet"},
    {"SerializerCompressedWrite", "SerializerPlainWritePlusDeflate"},
    {"SerializerCompressedRead", "SerializerInflatePlusPlainRead"},
    {"ContainerCollectionInsert", "ContainerStdMapInsert"},
    {"ContainerCollectionLookup", "ContainerStdMapLookup"},
    {"ContainerCollectionLookup", "ContainerStdUnorderedMapLookup"},
    {"ContainerMapInsert", "ContainerStdMapInsert"},
    {"ContainerMapLookup", "ContainerStdMapLookup"},
    {"ContainerMapLookup", "ContainerStdUnorderedMapLookup"},
    {"ContainerPathLookup", "ContainerStdPathLookup"},
    {"ContainerRecursiveSearch", "ContainerStdRecursiveSearch"},
    {"ProcessSequencePerOperation", "ProcessVirtualCallPerOperation"},
};
} // namespace

static std::vector<std::pair<std::string, std::string>>& addedPairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

void addRatio(const std::string& measured, const std::string& baseline)
{
    addedPairs().emplace_back(measured, baseline);
}

long allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

long long allocatedByteCount()
{
    return allocatedBytes.load(std::memory_order_relaxed);
}

void record(const std::string& name, long n, double nanosecondsPerItem)
{
    // A second result for the same name and size replaces the first.
    results()[{name, n}] = nanosecondsPerItem;
}

void printRatios()
{
    std::printf("\nPer-item cost (ns) and ratios\n");
    for (const auto& entry : results())
        std::printf("  %-40s N=%-8ld %10.1f ns/item\n", entry.first.first.c_str(), entry.first.second,
                    entry.second);
    // The fixed pairs are looked up only at the powers of ten from 10 to 1000000. A result at 5000
    // appears in the list above but gets no ratio here.
    for (const auto& pair : ratioPairs)
        for (long n = 10; n <= 1000000; n *= 10) {
            auto a = results().find({pair.first, n});
            auto b = results().find({pair.second, n});
            // Skips sizes that only one side was measured at, and a baseline of zero, which cannot
            // be divided by. With 30 ns against 12 ns the line shows 2.50.
            if (a == results().end() || b == results().end() || b->second <= 0)
                continue;
            std::printf("  %s / %s  N=%ld : %.2f\n", pair.first, pair.second, n, a->second / b->second);
        }
    // Added pairs follow the sizes actually recorded for the measured name, so they are not bound
    // to powers of ten.
    for (const auto& pair : addedPairs())
        for (const auto& entry : results()) {
            if (entry.first.first != pair.first)
                continue;
            auto b = results().find({pair.second, entry.first.second});
            if (b == results().end() || b->second <= 0)
                continue;
            std::printf("  %s / %s  N=%ld : %.2f\n", pair.first.c_str(), pair.second.c_str(),
                        entry.first.second, entry.second / b->second);
        }
}

namespace {
std::map<std::string, ChildEntry>& childEntries()
{
    static std::map<std::string, ChildEntry> entries;
    return entries;
}
} // namespace

bool answerOfFreshCopy(const std::function<void(int answerFd)>& prepare,
                       const std::vector<std::string>& arguments, void* answer, std::size_t size)
{
    int channel[2];
    if (arguments.empty() || pipe(channel) != 0)
        return false;
    // execv wants writable strings, so the arguments are copied. The pointers in argv point into
    // these copies, which must stay unchanged until the call.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    // The writing end stays open across execv, so the new program can answer on the number that
    // prepare passed on. /proc/self/exe starts this same binary whatever the first argument says.
    // _exit is reached only if execv fails, and ends the child without running the parent's exit
    // handlers or flushing its copied output buffers.
    if (child == 0) {
        close(channel[0]);
        prepare(channel[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    // The parent must give up its own writing end before reading; otherwise a child that ends
    // without answering would leave the read waiting forever.
    close(channel[1]);
    const ssize_t got = read(channel[0], answer, size);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == static_cast<ssize_t>(size) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The constant result lets a static variable's initializer do the registering. A name registered
// twice keeps the later entry.
bool registerChildEntry(const std::string& name, ChildEntry entry)
{
    childEntries()[name] = entry;
    return true;
}

ChildEntry childEntry()
{
    const char* name = std::getenv("ZAVREK_BENCH_CHILD");
    if (!name)
        return nullptr;
    // An unknown name gives null just as an unset variable does, so the caller cannot tell the two
    // apart.
    const auto found = childEntries().find(name);
    return found == childEntries().end() ? nullptr : found->second;
}

} // namespace ZavrekBench

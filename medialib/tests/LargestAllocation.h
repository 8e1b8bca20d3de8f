#pragma once

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZAVREK_TEST_ALLOCATION_HOOKS 1
#endif
#endif
#if !defined(ZAVREK_TEST_ALLOCATION_HOOKS) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define ZAVREK_TEST_ALLOCATION_HOOKS 1
#endif

#ifdef ZAVREK_TEST_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace ZavrekTest {

// The largest single block the process asked for over a stretch of a test, whether or not its pages were ever
// touched (a block never written adds nothing to the resident size that PeakMemory sees). It is read from the
// sanitizers' allocation hooks; a build without a sanitizer measures nothing.
class LargestAllocation
{
public:
    LargestAllocation()
    {
        static const bool installed = install();
        m_available = installed;
        s_largest.store(0, std::memory_order_relaxed);
    }

    bool available() const { return m_available; }
    std::size_t bytes() const { return s_largest.load(std::memory_order_relaxed); }

private:
    // Called inside every allocation of every thread: it may neither allocate nor lock.
    static void onAllocation(const volatile void*, std::size_t size)
    {
        std::size_t seen = s_largest.load(std::memory_order_relaxed);
        while (size > seen && !s_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    static void onRelease(const volatile void*) {}

    static bool install()
    {
#ifdef ZAVREK_TEST_ALLOCATION_HOOKS
        return __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onRelease) != 0;
#else
        return false;
#endif
    }

    static inline std::atomic<std::size_t> s_largest{0};
    bool m_available = false;
};

} // namespace ZavrekTest

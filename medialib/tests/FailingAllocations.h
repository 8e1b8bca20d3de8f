#pragma once

#include <cstdint>

// The sanitizers bring allocators of their own, which a test cannot stand in for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZAVREK_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZAVREK_OWN_ALLOCATOR 0
#endif
#endif
#ifndef ZAVREK_OWN_ALLOCATOR
#define ZAVREK_OWN_ALLOCATOR 1
#endif

namespace ZavrekTest {

// Whether the media tests' own allocator stands in for the process's, so that allocations can be made to
// fail (AllocationsFail); not under a sanitizer.
constexpr bool ownAllocator = ZAVREK_OWN_ALLOCATOR != 0;

// While one lives, the allocations of the thread that made it fail, from the one numbered `from` on (the
// first is 0), with std::bad_alloc; those of other threads go on. Without an allocator of the tests' own,
// nothing fails.
class AllocationsFail
{
public:
    explicit AllocationsFail(uint64_t from = 0);
    ~AllocationsFail();
    AllocationsFail(const AllocationsFail&) = delete;
    AllocationsFail& operator=(const AllocationsFail&) = delete;

    // The allocations the thread asked for since this began, failed ones included.
    uint64_t asked() const;
};

} // namespace ZavrekTest

#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

// The first allocation of the thread that fails, and those asked for meanwhile; none fails while off.
thread_local bool failing = false;
thread_local uint64_t failFrom = 0;
thread_local uint64_t askedFor = 0;

} // namespace

namespace ZavrekTest {

AllocationsFail::AllocationsFail(uint64_t from)
{
    failFrom = from;
    askedFor = 0;
    failing = true;
}

AllocationsFail::~AllocationsFail()
{
    failing = false;
}

uint64_t AllocationsFail::asked() const
{
    return askedFor;
}

} // namespace ZavrekTest

#if ZAVREK_OWN_ALLOCATOR
// The process's allocator, which fails on the thread where a test asks it to. Kept out of line, like the
// releases below, where the compiler would take a block from malloc given back by delete for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (failing && askedFor++ >= failFrom)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif

/*
 * Holds the process-wide band settings and the pass counter in atomics.
 */
#include "Core/BandSchedule.h"

namespace NCore {

std::atomic<ThreadPool*> BandSchedule::s_pool{nullptr};
std::atomic<int> BandSchedule::s_threads{0};
std::atomic<int> BandSchedule::s_bandRows{0};
std::atomic<uint64_t> BandSchedule::s_passes{0};

BandSchedule::Settings BandSchedule::current()
{
    Settings settings;
    settings.pool = s_pool.load(std::memory_order_acquire);
    settings.threads = s_threads.load(std::memory_order_relaxed);
    settings.bandRows = s_bandRows.load(std::memory_order_relaxed);
    return settings;
}

ThreadPool& BandSchedule::pool()
{
    ThreadPool* pool = s_pool.load(std::memory_order_acquire);
    return pool ? *pool : ThreadPool::Singleton();
}

void BandSchedule::set(const Settings& settings)
{
    // Negative values become 0, the default. The pool is stored last, with release, so a reader
    // that acquires it in current() also sees the counts stored before it.
    s_threads.store(settings.threads > 0 ? settings.threads : 0, std::memory_order_relaxed);
    s_bandRows.store(settings.bandRows > 0 ? settings.bandRows : 0, std::memory_order_relaxed);
    s_pool.store(settings.pool, std::memory_order_release);
}

// The old settings are saved before the body replaces them, so overrides nest if they end in
// reverse order.
BandSchedule::Override::Override(const Settings& settings) : m_previous(current())
{
    set(settings);
}

BandSchedule::Override::~Override()
{
    set(m_previous);
}

} // namespace NCore

#pragma once

#include "Core/ThreadPool.h"

#include <atomic>
#include <cstdint>

namespace NCore {

// How the program's pixel work is cut into row bands and run: on the program's pool with all its threads,
// in bands whose height the work chooses from the picture alone, so that what is reduced band by band is
// combined in the same order at any thread count. Tests replace these for a while, to show that a result
// depends on none of them, and count the passes that went over pixels.
//
// Read from any thread; changed only while no pixel work runs (a test between its runs).
class BandSchedule
{
public:
    struct Settings
    {
        // The pool the work runs on; null for the program's.
        ThreadPool* pool = nullptr;
        // The most threads a pass takes, the caller's included; 0 for all the pool has.
        int threads = 0;
        // The height of every band; 0 lets the work choose.
        int bandRows = 0;
    };

    static Settings current();

    // The pool a pass runs on: the one set, else the program's.
    static ThreadPool& pool();

    // Counts a pass over the pixels of a picture, whatever ran it.
    static void countPass() { s_passes.fetch_add(1, std::memory_order_relaxed); }
    // The passes counted since the program started.
    static uint64_t passCount() { return s_passes.load(std::memory_order_relaxed); }

    // Sets other settings for its lifetime and puts the old ones back when it ends.
    class Override
    {
    public:
        explicit Override(const Settings& settings);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Settings m_previous;
    };

private:
    static void set(const Settings& settings);

    static std::atomic<ThreadPool*> s_pool;
    static std::atomic<int> s_threads;
    static std::atomic<int> s_bandRows;
    static std::atomic<uint64_t> s_passes;
};

} // namespace NCore

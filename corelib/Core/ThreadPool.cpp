#include "Core/ThreadPool.h"

#include "Core/MemoryInfo.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace NCore {

namespace {
// Enough bands per thread that threads slowed by the rest of the machine hand their share to the others.
constexpr int BandsPerThread = 4;
} // namespace

// One run: its bands are taken in order by whoever comes next.
struct ThreadPool::Job
{
    const BandBody& body;
    const int height;
    const int rows;
    const int bands;
    // Workers that may still join, and workers inside work(): both under the pool's lock.
    int openSeats = 0;
    int helpers = 0;

    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // Written by the calling thread alone.
    bool interrupted = false;
    std::mutex errorLock;
    std::string error;

    Job(const BandBody& bandBody, int rowCount, int bandRows)
        : body(bandBody), height(rowCount), rows(bandRows), bands((rowCount + bandRows - 1) / bandRows)
    {
    }

    void fail(std::string reason)
    {
        {
            std::lock_guard<std::mutex> lock(errorLock);
            if (error.empty())
                error = reason.empty() ? std::string("a band failed") : std::move(reason);
        }
        stop.store(true, std::memory_order_release);
    }

    // Takes bands until none is left or the run stops.
    void work(const Interruption* interruption)
    {
        while (!stop.load(std::memory_order_acquire)) {
            if (interruption && *interruption && checkInterruption(*interruption))
                return;
            const int band = next.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands)
                return;
            const int y0 = band * rows;
            try {
                body(y0, std::min(height, y0 + rows));
            } catch (const std::exception& thrown) {
                fail(thrown.what());
            } catch (...) {
                fail("an exception of no standard type");
            }
        }
    }

    bool checkInterruption(const Interruption& interruption)
    {
        try {
            if (!interruption())
                return false;
            interrupted = true;
            stop.store(true, std::memory_order_release);
        } catch (const std::exception& thrown) {
            fail(thrown.what());
        } catch (...) {
            fail("an exception of no standard type");
        }
        return true;
    }
};

ThreadPool& ThreadPool::Singleton()
{
    static ThreadPool* pool = new ThreadPool(MemoryInfo::GetProcessorCount());
    return *pool;
}

ThreadPool::ThreadPool(int threads)
{
    const int workers = std::max(threads, 1) - 1;
    m_workers.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        try {
            m_workers.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ending = true;
    }
    m_queued.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void ThreadPool::serve()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_queued.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
        if (m_ending)
            return;
        Job* job = m_jobs.front();
        ++job->helpers;
        if (--job->openSeats == 0)
            m_jobs.pop_front();
        lock.unlock();
        job->work(nullptr);
        lock.lock();
        // The job's caller may return as soon as this is 0: the job is not touched after.
        if (--job->helpers == 0)
            m_left.notify_all();
    }
}

BandRun ThreadPool::runBands(int height, const BandBody& body, const Interruption& interruption, int bandRows,
                             int maxThreads)
{
    BandRun result;
    if (height <= 0 || !body)
        return result;
    const int threads = maxThreads > 0 ? std::min(maxThreads, getThreadCount()) : getThreadCount();
    const int rows = bandRows > 0
                         ? bandRows
                         : std::max(1, (height + threads * BandsPerThread - 1) / (threads * BandsPerThread));
    Job job(body, height, rows);
    job.openSeats = std::min(threads - 1, job.bands - 1);
    const int seats = job.openSeats;
    if (seats > 0) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_jobs.push_back(&job);
        }
        for (int i = 0; i < seats; ++i)
            m_queued.notify_one();
    }
    job.work(&interruption);
    if (seats > 0) {
        std::unique_lock<std::mutex> lock(m_lock);
        // No worker joins once every band is taken; those inside finish the bands they took.
        if (job.openSeats > 0)
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        m_left.wait(lock, [&job] { return job.helpers == 0; });
    }
    result.interrupted = job.interrupted;
    result.error = std::move(job.error);
    result.completed = !result.interrupted && result.error.empty();
    return result;
}

} // namespace NCore

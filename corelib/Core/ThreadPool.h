#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NCore {

// How a run over row bands ended.
struct BandRun
{
    // Every band ran to its end.
    bool completed = true;
    // The interruption callback asked to stop; the bands not begun by then were left out.
    bool interrupted = false;
    // What a band (or the callback) threw, when one did; the bands not begun by then were left out.
    std::string error;

    explicit operator bool() const { return completed; }
};

// Threads that share work split into row bands: the rows [0, height) of a picture are cut into bands of
// consecutive rows, and every thread that takes part takes the next band not yet taken until none is left.
// The calling thread takes part in its own run and waits only for bands that other threads are running, so
// a band may itself run bands on the same pool (the inner run goes on in that band's thread whether or not
// a worker is free) and nothing waits for a free worker.
//
// Each row is given to exactly one call of the body, whatever the band and thread counts: a body whose row
// results depend on nothing but the row (and what it reads, not what other rows write) gives the same result
// at any count. Nothing a band throws leaves the run: it ends the run as failed, with the reason.
class ThreadPool
{
public:
    // Runs on the rows [y0, y1).
    using BandBody = std::function<void(int y0, int y1)>;
    // Answers true when the run is to stop.
    using Interruption = std::function<bool()>;

    // The pool of the whole program, made on first use with one thread per processor (the caller's among
    // them). It is never destroyed: its idle workers end with the program.
    static ThreadPool& Singleton();

    // A pool in which a run takes at most this many threads, the caller's included: one less worker of its
    // own (at least none). A worker that cannot be started leaves the pool smaller.
    explicit ThreadPool(int threads);
    // Ends the workers; no run may still be under way.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The most threads a run takes, the caller's included.
    int getThreadCount() const { return static_cast<int>(m_workers.size()) + 1; }

    // Runs the body over the rows [0, height) in bands of bandRows rows (0 or less: a few bands per thread)
    // on at most maxThreads threads (0 or less: the pool's count). The interruption callback is called on
    // the calling thread before each band that thread takes, never on a worker, so it may be a task's own
    // poll; once it answers true no further band begins. Returns once no band runs any more.
    [[nodiscard]] BandRun runBands(int height, const BandBody& body, const Interruption& interruption = {},
                                   int bandRows = 0, int maxThreads = 0);

private:
    struct Job;

    void serve();

    // Guards the job list, the end flag and each job's helper counts.
    std::mutex m_lock;
    // A job was queued, or the pool ends.
    std::condition_variable m_queued;
    // A worker left a job.
    std::condition_variable m_left;
    // Runs that want more threads than have joined them, oldest first.
    std::deque<Job*> m_jobs;
    bool m_ending = false;
    std::vector<std::thread> m_workers;
};

} // namespace NCore

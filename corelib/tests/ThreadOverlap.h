#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads of a test that are to meet run at the same time by construction, never by timing: one side starts
// only once the other has taken its first step, and that side goes on until the first has finished. However
// the threads are scheduled (two cores, a sanitizer's slowness, a loaded machine), each side's whole run lies
// within the other's.
namespace ThreadOverlap {

// A count that threads wait on until it has come down to zero.
class Latch
{
public:
    explicit Latch(std::size_t count) : m_count(count) {}

    void countDown()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_count > 0 && --m_count == 0)
            m_zero.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_zero.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_zero;
    std::size_t m_count;
};

// Runs work on each of the workers (given its number) while this thread calls read over and over: the
// workers start once read has returned the first time, and read goes on until every worker has finished.
// Gives the reads made.
inline uint64_t readWhileWorkersRun(std::size_t workers, const std::function<void(std::size_t)>& work,
                                    const std::function<void()>& read)
{
    Latch readOnce(1);
    std::atomic<std::size_t> running{workers};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            readOnce.wait();
            work(w);
            --running;
        });
    uint64_t reads = 0;
    do {
        read();
        if (reads++ == 0)
            readOnce.countDown();
    } while (running.load() > 0);
    for (auto& thread : threads)
        thread.join();
    return reads;
}

// Runs read over and over on each of the readers (given its number) while this thread runs write: write
// starts once every reader has read, and the readers go on until it has returned. Gives the reads made.
inline uint64_t readWhileWriting(std::size_t readers, const std::function<void(std::size_t)>& read,
                                 const std::function<void()>& write)
{
    Latch everyReaderRead(readers);
    std::atomic<bool> written{false};
    std::atomic<uint64_t> reads{0};
    std::vector<std::thread> threads;
    for (std::size_t r = 0; r < readers; ++r)
        threads.emplace_back([&, r] {
            bool first = true;
            do {
                read(r);
                ++reads;
                if (first)
                    everyReaderRead.countDown();
                first = false;
            } while (!written.load());
        });
    everyReaderRead.wait();
    {
        // Set however write leaves, so that the readers end.
        struct Written
        {
            std::atomic<bool>& flag;
            ~Written() { flag = true; }
        } done{written};
        write();
    }
    for (auto& thread : threads)
        thread.join();
    return reads.load();
}

} // namespace ThreadOverlap

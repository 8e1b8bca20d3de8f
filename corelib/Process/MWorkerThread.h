#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace NProcess {

// The operating-system thread of a process thread or a task processor. The thread's body holds a shared
// reference to the object it works for, so the object is never destroyed under its running thread; the
// reference is released before the thread reports itself finished.
class MWorkerThread
{
public:
    MWorkerThread() = default;
    MWorkerThread(const MWorkerThread&) = delete;
    MWorkerThread& operator=(const MWorkerThread&) = delete;
    // Never blocks: a finished thread is joined, a running one (or the calling thread itself) detached.
    ~MWorkerThread() { release(); }

    // False when no thread could be made; then nothing runs.
    template <class Body> bool start(Body body)
    {
        if (isRunning())
            return false;
        // A thread that has ended may be started again.
        if (m_thread.joinable())
            m_thread.join();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        try {
            m_thread = std::thread([body = std::move(body), finished]() mutable {
                {
                    auto local = std::move(body);
                    local();
                }
                finished->store(true, std::memory_order_release);
            });
        } catch (const std::system_error&) {
            return false;
        }
        m_finished = std::move(finished);
        return true;
    }

    bool isStarted() const { return m_finished != nullptr; }
    bool isRunning() const { return m_finished && !m_finished->load(std::memory_order_acquire); }

    // Waits, polling every 5 ms, at most the bound for the thread to finish, then joins it. True when the
    // thread was joined, had been joined already or never ran.
    bool join(int boundMilliseconds)
    {
        if (!m_thread.joinable())
            return true;
        if (m_thread.get_id() == std::this_thread::get_id())
            return false;
        for (int waited = 0; isRunning(); waited += 5) {
            if (waited >= boundMilliseconds)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_thread.join();
        return true;
    }

    void release()
    {
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() != std::this_thread::get_id() && !isRunning())
            m_thread.join();
        else
            m_thread.detach();
    }

private:
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_finished;
};

} // namespace NProcess

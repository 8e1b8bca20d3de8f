#pragma once

#include "Process/MWakeSignal.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace NCore {
class MessageLog;
}

namespace NProcess {

// The operating-system thread of a process thread or a task processor. The thread's body holds a shared
// reference to the object it works for, so the object is never destroyed under its running thread; the
// reference is released before the thread reports itself finished.
//
// A thread is never detached: until it has been joined it stays on a list of every thread started, so a
// thread whose object has gone (a worker still busy with a task of a process that has ended) is still
// waited for when the program ends.
class MWorkerThread
{
public:
    using Clock = std::chrono::steady_clock;

    // One started thread: what it works for, whether its body has returned, and the thread to join.
    class Handle
    {
    public:
        explicit Handle(std::string description) : m_description(std::move(description)) {}
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle();

        const std::string& description() const { return m_description; }
        bool isRunning() const { return !m_finished->load(std::memory_order_acquire); }
        bool isCallingThread() const;
        // Waits until the body has returned or the deadline has passed, then joins.
        // True when the thread was joined or had been joined already; false when it still runs, or when
        // it is the calling thread, which cannot wait for itself.
        bool joinBy(Clock::time_point deadline);

    private:
        friend class MWorkerThread;
        const std::string m_description;
        const std::shared_ptr<std::atomic<bool>> m_finished = std::make_shared<std::atomic<bool>>(false);
        // Raised once the body has returned.
        const std::shared_ptr<MWakeSignal> m_ended = std::make_shared<MWakeSignal>();
        mutable std::mutex m_lock;
        std::thread m_thread;
        std::thread::id m_id;
    };
    using HandleShared = std::shared_ptr<Handle>;

    MWorkerThread() = default;
    MWorkerThread(const MWorkerThread&) = delete;
    MWorkerThread& operator=(const MWorkerThread&) = delete;
    // Never blocks: a finished thread is joined, a running one is left to the list.
    ~MWorkerThread() { release(); }

    // False when no thread could be made; then nothing runs. The description names the thread in the
    // report of one that does not end.
    template <class Body> bool start(Body body, std::string description)
    {
        if (isRunning())
            return false;
        // A thread that has ended may be started again.
        release();
        auto handle = std::make_shared<Handle>(std::move(description));
        {
            std::lock_guard<std::mutex> lock(handle->m_lock);
            try {
                handle->m_thread = std::thread([body = std::move(body), finished = handle->m_finished,
                                                ended = handle->m_ended]() mutable {
                    {
                        auto local = std::move(body);
                        local();
                    }
                    finished->store(true, std::memory_order_release);
                    ended->raise();
                });
            } catch (const std::system_error&) {
                return false;
            }
            handle->m_id = handle->m_thread.get_id();
        }
        enroll(handle);
        m_handle = std::move(handle);
        return true;
    }

    bool isRunning() const { return m_handle && m_handle->isRunning(); }
    HandleShared handle() const { return m_handle; }

    // Waits at most the bound for the thread to finish, then joins it. True when the thread was joined,
    // had been joined already or never ran.
    bool join(int boundMilliseconds);
    // Joins a finished thread; a running one stays on the list until someone joins it.
    void release();

    // Waits for each thread until the deadline and joins it; every thread that still runs then (other than
    // the calling one) is reported. True when all were joined.
    static bool joinAll(const std::vector<HandleShared>& handles, Clock::time_point deadline,
                        int boundMilliseconds, NCore::MessageLog* log);
    // The same for every thread that was started and not joined yet.
    static bool joinEvery(Clock::time_point deadline, int boundMilliseconds, NCore::MessageLog* log);
    static Clock::time_point deadlineAfter(int boundMilliseconds);
    // What is left until the deadline, 0 once it has passed.
    static int millisecondsUntil(Clock::time_point deadline);

private:
    // Puts the thread on the list, and joins and drops the finished ones found there.
    static void enroll(const HandleShared& handle);

    HandleShared m_handle;
};

} // namespace NProcess

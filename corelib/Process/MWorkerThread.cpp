#include "Process/MWorkerThread.h"

#include "Core/MessageLog.h"

#include <algorithm>

namespace NProcess {

namespace {
// Every thread started and not yet joined.
struct ThreadList
{
    std::mutex lock;
    std::vector<MWorkerThread::HandleShared> threads;
};

ThreadList& threadList()
{
    // Never destroyed: a thread may still be on it while static objects go.
    static ThreadList* list = new ThreadList();
    return *list;
}
} // namespace

MWorkerThread::Handle::~Handle()
{
    // The list drops a thread only once its body has returned, so it is joined here; the detach is for a
    // running one, which never comes here.
    if (!m_thread.joinable())
        return;
    if (!isRunning() && !isCallingThread())
        m_thread.join();
    else
        m_thread.detach();
}

bool MWorkerThread::Handle::isCallingThread() const
{
    return m_id == std::this_thread::get_id();
}

bool MWorkerThread::Handle::joinBy(Clock::time_point deadline)
{
    if (isCallingThread())
        return false;
    if (!m_ended->waitUntil([this] { return !isRunning(); }, deadline))
        return false;
    // After its body the thread touches nothing but its own stack: joining takes no time worth bounding.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

bool MWorkerThread::join(int boundMilliseconds)
{
    return !m_handle || m_handle->joinBy(deadlineAfter(boundMilliseconds));
}

void MWorkerThread::release()
{
    if (!m_handle)
        return;
    auto handle = std::move(m_handle);
    if (!handle->isRunning())
        (void)handle->joinBy(Clock::now());
}

MWorkerThread::Clock::time_point MWorkerThread::deadlineAfter(int boundMilliseconds)
{
    return Clock::now() + std::chrono::milliseconds(std::max(boundMilliseconds, 0));
}

int MWorkerThread::millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

void MWorkerThread::enroll(const HandleShared& handle)
{
    std::vector<HandleShared> finished;
    {
        auto& list = threadList();
        std::lock_guard<std::mutex> lock(list.lock);
        std::vector<HandleShared> running;
        running.reserve(list.threads.size() + 1);
        for (auto& entry : list.threads)
            (entry->isRunning() ? running : finished).push_back(std::move(entry));
        running.push_back(handle);
        list.threads.swap(running);
    }
    for (const auto& entry : finished)
        (void)entry->joinBy(Clock::now());
}

bool MWorkerThread::joinAll(const std::vector<HandleShared>& handles, Clock::time_point deadline,
                            int boundMilliseconds, NCore::MessageLog* log)
{
    bool joined = true;
    for (const auto& handle : handles) {
        // A thread of the process that ends it cannot wait for itself; it ends once it returns.
        if (!handle || handle->isCallingThread())
            continue;
        if (!handle->joinBy(deadline)) {
            joined = false;
            NCore::reportError(log, handle->description() + " did not end within " +
                                        std::to_string(boundMilliseconds) + " ms.");
        }
    }
    return joined;
}

bool MWorkerThread::joinEvery(Clock::time_point deadline, int boundMilliseconds, NCore::MessageLog* log)
{
    std::vector<HandleShared> handles;
    {
        auto& list = threadList();
        std::lock_guard<std::mutex> lock(list.lock);
        handles = list.threads;
    }
    const bool joined = joinAll(handles, deadline, boundMilliseconds, log);
    auto& list = threadList();
    std::lock_guard<std::mutex> lock(list.lock);
    list.threads.erase(std::remove_if(list.threads.begin(), list.threads.end(),
                                      [](const HandleShared& entry) { return !entry->isRunning(); }),
                       list.threads.end());
    return joined;
}

} // namespace NProcess

/*
 * Counts raises under a lock, so waiters can compare numbers instead of catching notifications.
 */
#include "Process/MWakeSignal.h"

namespace NProcess {

void MWakeSignal::raise()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_count;
    }
    m_raised.notify_all();
}

uint64_t MWakeSignal::raised() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
}

void MWakeSignal::waitPast(uint64_t noted)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Noted 3 with the count already 4: returns without sleeping.
    m_raised.wait(lock, [&] { return m_count != noted; });
}

} // namespace NProcess

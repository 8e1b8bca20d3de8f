#include "Process/MRunStatistics.h"

#include <utility>

namespace NProcess {

void MRunStatistics::give(const MOperation* operation, Reading reading)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_given[operation] = std::move(reading);
}

bool MRunStatistics::isGiven(const MOperation* operation) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_given.count(operation) > 0;
}

bool MRunStatistics::take(const MOperation* operation, Figures& figures)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_given.find(operation);
    if (found == m_given.end())
        return false;
    figures = found->second.figures;
    m_inexact = m_inexact || !found->second.exact;
    return true;
}

void MRunStatistics::record(const MOperation* operation, Figures figures, float scale)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const bool exact = scale == 1.0f && !m_inexact;
    m_inexact = !exact;
    m_recorded[operation] = Reading{std::move(figures), exact};
}

std::map<const MOperation*, MRunStatistics::Reading> MRunStatistics::recorded() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_recorded;
}

bool MRunStatistics::isExact() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_inexact;
}

} // namespace NProcess

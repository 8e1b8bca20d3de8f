/*
 * Keeps three tables under one lock, keyed by the operation's address: figures given to a run,
 * figures it recorded and ranges still being gathered from parts. A gathering goes from gather
 * through gatherRange calls to giveGathered, which turns it into given figures that take then
 * hands out. One flag shared by all operations remembers whether anything inexact was taken or
 * recorded, and it marks what is recorded afterwards.
 */
#include "Process/MRunStatistics.h"

#include <algorithm>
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
    // Later exact figures do not clear the flag: one inexact reading makes what is recorded after
    // it inexact too.
    m_inexact = m_inexact || !found->second.exact;
    return true;
}

void MRunStatistics::record(const MOperation* operation, Figures figures, float scale)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // At a scale of 0.5 the reading is inexact even when all before it was exact, and the next
    // line keeps that for later records.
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

void MRunStatistics::gather(const MOperation* operation)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_gathered[operation] = Reading{Figures(), !m_inexact};
}

bool MRunStatistics::gathers(const MOperation* operation) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_gathered.count(operation) > 0;
}

void MRunStatistics::gatherRange(const MOperation* operation, double low, double high)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_gathered.find(operation);
    if (found == m_gathered.end())
        return;
    Figures& range = found->second.figures;
    if (range.empty()) {
        range = {low, high};
    } else {
        // Parts handing in 3 to 90 and then 1 to 70 leave the range 1 to 90.
        range[0] = std::min(range[0], low);
        range[1] = std::max(range[1], high);
    }
    found->second.exact = found->second.exact && !m_inexact;
}

bool MRunStatistics::giveGathered(const MOperation* operation)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_gathered.find(operation);
    if (found == m_gathered.end())
        return false;
    Reading reading = std::move(found->second);
    m_gathered.erase(found);
    // The entry is already erased, so a gathering without ranges ends here as well.
    if (reading.figures.empty())
        return false;
    m_given[operation] = std::move(reading);
    return true;
}

} // namespace NProcess

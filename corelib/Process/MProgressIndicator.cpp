#include "Process/MProgressIndicator.h"

#include <algorithm>
#include <limits>

namespace NProcess {

MProgressIndicator::Shared MProgressIndicator::Create()
{
    auto indicator = std::make_shared<MProgressIndicator>();
    indicator->setIsShared(true);
    indicator->initialize();
    return indicator;
}

template <class Call> void MProgressIndicator::tell(Call call)
{
    // A monitor may remove itself while it is told.
    const auto monitors = m_monitors;
    for (const auto& entry : monitors)
        if (auto monitor = entry.lock())
            call(*monitor);
}

int MProgressIndicator::getPercent() const
{
    const int64_t span = int64_t(m_maximum) - m_minimum;
    if (span <= 0)
        return 100;
    const int64_t done = std::clamp<int64_t>(int64_t(m_value) - m_minimum, 0, span);
    return static_cast<int>(done * 100 / span);
}

void MProgressIndicator::initializeProgress(int32_t minimum, int32_t maximum, int32_t value)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = value;
    m_lastPercent = getPercent();
    tell([this](IProgressMonitor& monitor) { monitor.progressStarted(*this); });
}

void MProgressIndicator::incrementValue(int32_t amount)
{
    const int64_t sum = int64_t(m_value) + amount;
    m_value = sum >= m_maximum ? m_maximum : static_cast<int32_t>(std::max<int64_t>(sum, m_minimum));
    const int percent = getPercent();
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        tell([this, percent](IProgressMonitor& monitor) { monitor.progressChanged(*this, percent); });
    }
}

void MProgressIndicator::setCompleted()
{
    m_value = m_maximum;
    m_lastPercent = 100;
    tell([this](IProgressMonitor& monitor) { monitor.progressCompleted(*this); });
}

void MProgressIndicator::addMonitor(const std::shared_ptr<IProgressMonitor>& monitor)
{
    if (!monitor)
        return;
    for (const auto& entry : m_monitors)
        if (entry.lock() == monitor)
            return;
    m_monitors.push_back(monitor);
}

void MProgressIndicator::removeMonitor(const std::shared_ptr<IProgressMonitor>& monitor)
{
    m_monitors.erase(std::remove_if(m_monitors.begin(), m_monitors.end(),
                                    [&](const std::weak_ptr<IProgressMonitor>& entry) {
                                        auto held = entry.lock();
                                        return !held || held == monitor;
                                    }),
                     m_monitors.end());
}

} // namespace NProcess

#include "Process/MProgressIndicator.h"

#include "Reflection/ClassDefinition.h"

#include <cmath>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProgressIndicator, "MObject", ZAVREK_NO_FIELDS)

bool MProgressIndicator::initialize()
{
    MObject::initialize();
    auto* d = getPrivateMProgressIndicator();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        d->ProgressMonitors = MProgressMonitorVector::Create();
    }
    d->Min.store(0);
    d->Max.store(0);
    d->Value.store(0);
    d->LastValue.store(0);
    return true;
}

std::string MProgressIndicator::getMessage() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMProgressIndicator()->Message;
}

void MProgressIndicator::setMessage(const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    getPrivateMProgressIndicator()->Message = message;
}

std::shared_ptr<MProgressMonitorVector> MProgressIndicator::getProgressMonitors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMProgressIndicator()->ProgressMonitors;
}

void MProgressIndicator::addProgressMonitor(const std::shared_ptr<MProgressMonitor>& monitor)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto& monitors = getPrivateMProgressIndicator()->ProgressMonitors;
    if (!monitors)
        monitors = MProgressMonitorVector::Create();
    monitors->addUnique(monitor);
}

int32_t MProgressIndicator::percentOf(int32_t minimum, int32_t maximum, int32_t value)
{
    // The span wraps as a 32-bit subtraction does.
    const auto span = static_cast<int32_t>(static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum));
    const float quotient = static_cast<float>(value) * 100.0f / static_cast<float>(span);
    if (!std::isfinite(quotient) || quotient >= 2147483648.0f || quotient < -2147483648.0f)
        return NoPercent;
    return static_cast<int32_t>(quotient);
}

int32_t MProgressIndicator::getPercentValue() const
{
    return percentOf(getMin(), getMax(), getValue());
}

void MProgressIndicator::applyChangeRule(int32_t value)
{
    const int32_t percent = percentOf(getMin(), getMax(), value);
    auto& last = getPrivateMProgressIndicator()->LastValue;
    int32_t seen = last.load();
    // Of several workers that raise the percent at once, the one whose exchange succeeds tells the
    // monitors; a lower or equal percent never lowers LastValue.
    while (percent > seen) {
        if (last.compareExchange(seen, percent)) {
            notify(Kind::Changed);
            return;
        }
    }
}

void MProgressIndicator::setValue(int32_t value)
{
    getPrivateMProgressIndicator()->Value.store(value);
    applyChangeRule(value);
}

bool MProgressIndicator::initializeProgress(int32_t minimum, int32_t maximum, int32_t value)
{
    auto* d = getPrivateMProgressIndicator();
    d->Min.store(minimum);
    d->Max.store(maximum);
    d->Value.store(value);
    d->LastValue.store(percentOf(minimum, maximum, value));
    notify(Kind::Initialized);
    return true;
}

int32_t MProgressIndicator::incrementValue(int32_t step)
{
    auto* d = getPrivateMProgressIndicator();
    const int32_t maximum = d->Max.load();
    int32_t current = d->Value.load();
    int32_t next = 0;
    do {
        const int64_t sum = int64_t(current) + step;
        next = sum < maximum ? static_cast<int32_t>(std::max<int64_t>(sum, INT32_MIN)) : maximum;
    } while (!d->Value.compareExchange(current, next));
    applyChangeRule(next);
    return next;
}

int32_t MProgressIndicator::setCompleted()
{
    const int32_t maximum = getMax();
    setValue(maximum);
    notify(Kind::Completed);
    return maximum;
}

int32_t MProgressIndicator::setAborted()
{
    notify(Kind::Aborted);
    return getMax();
}

void MProgressIndicator::notify(Kind kind)
{
    auto self = std::static_pointer_cast<MProgressIndicator>(weak_from_this().lock());
    // The count is read afresh before every step, so a monitor added meanwhile is told in the same pass;
    // no lock is held while a monitor runs, so a monitor may add monitors or report progress itself.
    for (uint64_t i = 0;; ++i) {
        std::shared_ptr<MProgressMonitor> monitor;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const auto& monitors = getPrivateMProgressIndicator()->ProgressMonitors;
            if (!monitors || i >= monitors->getItemCount())
                return;
            monitor = monitors->getItem(i);
        }
        if (!monitor)
            continue;
        switch (kind) {
        case Kind::Initialized:
            monitor->emitProgressInitialized(self);
            break;
        case Kind::Changed:
            monitor->emitProgressChanged(self);
            break;
        case Kind::Completed:
            monitor->emitProgressCompleted(self);
            break;
        case Kind::Aborted:
            monitor->emitProgressAborted(self);
            break;
        }
    }
}

} // namespace NProcess

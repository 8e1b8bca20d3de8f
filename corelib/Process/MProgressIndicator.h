#pragma once

#include "Core/ProgressSink.h"
#include "Process/MAtomicSlot.h"
#include "Process/MProgressMonitor.h"
#include "Reflection/MObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace NProcess {

// Counts the progress of one piece of work over an integer range and tells its monitors when the progress
// is set up, when it rises by at least one whole percent, when it completes and when it is aborted.
//
// Several workers of one process may report to the same indicator at once: the four numbers are atomic,
// a rise of the percent is claimed by exactly one of them, and the monitor list and the message are kept
// under the indicator's lock. Monitors are called on the reporting thread with no lock held.
class MProgressIndicator : public NReflection::MObject, public NCore::IProgressSink
{
    ZAVREK_CLASS(MProgressIndicator, NReflection::MObject, ZAVREK_NO_FIELDS, MAtomicValue<int32_t> Min;
                 MAtomicValue<int32_t> Max; MAtomicValue<int32_t> Value; MAtomicValue<int32_t> LastValue;
                 std::string Message; std::shared_ptr<MProgressMonitorVector> ProgressMonitors;)

public:
    // The percent of a span of 0, and of anything else that is no finite 32-bit number.
    static constexpr int32_t NoPercent = INT32_MIN;

    bool initialize() override;

    int32_t getMin() const { return getPrivateMProgressIndicator()->Min.load(); }
    int32_t getMax() const { return getPrivateMProgressIndicator()->Max.load(); }
    int32_t getValue() const { return getPrivateMProgressIndicator()->Value.load(); }
    int32_t getLastValue() const { return getPrivateMProgressIndicator()->LastValue.load(); }
    // A copy: another thread may set the message meanwhile.
    std::string getMessage() const;
    void setMessage(const std::string& message);
    std::shared_ptr<MProgressMonitorVector> getProgressMonitors() const;
    // Appends unless that very monitor is registered already.
    void addProgressMonitor(const std::shared_ptr<MProgressMonitor>& monitor);

    // Stores the value as it is, without limiting it to the range.
    void setValue(int32_t value);
    // Value * 100 / (Max - Min) in single precision, truncated; the value is not reduced by Min.
    int32_t getPercentValue() const;
    static int32_t percentOf(int32_t minimum, int32_t maximum, int32_t value);

    bool initializeProgress(int32_t minimum, int32_t maximum, int32_t value) override;
    // Adds the step, never beyond Max; answers the new value.
    int32_t incrementValue(int32_t step) override;
    int32_t setCompleted() override;
    // Tells the monitors only: the indicator records no aborted state.
    int32_t setAborted();

private:
    enum class Kind { Initialized, Changed, Completed, Aborted };
    void notify(Kind kind);
    // Raises LastValue to the percent of the value when that is higher, and tells the monitors then.
    void applyChangeRule(int32_t value);

    mutable std::mutex m_lock;
};

} // namespace NProcess

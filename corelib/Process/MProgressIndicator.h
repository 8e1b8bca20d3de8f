#pragma once

#include "Core/ProgressSink.h"
#include "Reflection/MObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NProcess {

class MProgressIndicator;

// Told when progress starts, when its whole percentage rises and when it completes.
class IProgressMonitor
{
public:
    virtual ~IProgressMonitor() = default;
    virtual void progressStarted(MProgressIndicator&) {}
    virtual void progressChanged(MProgressIndicator&, int /*percent*/) {}
    virtual void progressCompleted(MProgressIndicator&) {}
};

// A range from a minimum to a maximum and a value inside it, reported to its monitors as a percentage.
// Used by one thread at a time.
class MProgressIndicator : public NReflection::MObject, public NCore::IProgressSink
{
public:
    using Shared = std::shared_ptr<MProgressIndicator>;

    static Shared Create();

    void initializeProgress(int32_t minimum, int32_t maximum, int32_t value) override;
    // Adds the amount, never beyond the maximum.
    void incrementValue(int32_t amount) override;
    void setCompleted() override;

    int32_t getMinimum() const { return m_minimum; }
    int32_t getMaximum() const { return m_maximum; }
    int32_t getValue() const { return m_value; }
    int getPercent() const;

    // Monitors are held weakly, in order of addition.
    void addMonitor(const std::shared_ptr<IProgressMonitor>& monitor);
    void removeMonitor(const std::shared_ptr<IProgressMonitor>& monitor);

private:
    template <class Call> void tell(Call call);

    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_value = 0;
    int m_lastPercent = 0;
    std::vector<std::weak_ptr<IProgressMonitor>> m_monitors;
};

} // namespace NProcess

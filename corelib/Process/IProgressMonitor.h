#pragma once

#include <memory>

namespace NReflection {
class MObject;
}

namespace NProcess {

class MProgressIndicator;

// Told by a progress indicator when its progress is set up, when it rises by a whole percent, when it
// completes and when it is aborted. The calls come on the thread that reports the progress, often a
// worker: a monitor that updates a user interface hands the event over to that thread itself.
class IProgressMonitor
{
public:
    virtual ~IProgressMonitor() = default;
    virtual void emitProgressInitialized(const std::shared_ptr<MProgressIndicator>& indicator) = 0;
    virtual void emitProgressChanged(const std::shared_ptr<MProgressIndicator>& indicator) = 0;
    virtual void emitProgressCompleted(const std::shared_ptr<MProgressIndicator>& indicator) = 0;
    virtual void emitProgressAborted(const std::shared_ptr<MProgressIndicator>& indicator) = 0;

    // The reference form is for objects known to implement the interface.
    static IProgressMonitor& Cast(NReflection::MObject& object);
    static IProgressMonitor* Cast(NReflection::MObject* object);
    static std::shared_ptr<IProgressMonitor> Cast(const std::shared_ptr<NReflection::MObject>& object);
};

} // namespace NProcess

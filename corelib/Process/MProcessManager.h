#pragma once

#include "Process/MTaskProcessor.h"
#include "Reflection/MCompound.h"
#include "Reflection/MSize.h"

#include <memory>
#include <mutex>
#include <vector>

namespace NProcess {

class MProcess;

// The process-wide pool of task processors that managed processes borrow at each start and give back
// when their cycle ends. Claims and releases come from the process threads of the managed processes and
// are carried out one at a time. A processor's thread is started the first time it is lent. A process that
// was lent none is woken when processors come back, so that it claims again.
class MProcessManager : public NReflection::MCompound
{
    ZAVREK_CLASS(MProcessManager, NReflection::MCompound, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NReflection::MSize> Threads;
                 std::shared_ptr<MTaskProcessorVector> Pool; int64_t FreeCount = 0;)

public:
    static constexpr uint64_t DefaultThreads = 2;

    static const Shared& Singleton();
    // Ends the threads of the pool's processors, when the pool was ever made.
    static bool terminatePool(int boundMilliseconds);

    bool initialize() override;

    // Up to the wanted number of unclaimed processors, in pool order, attached to the process; empty when
    // none was lent.
    std::shared_ptr<MTaskProcessorVector> claimProcessors(uint64_t wanted,
                                                          const std::shared_ptr<MProcess>& process);
    void releaseProcessors(const std::shared_ptr<MTaskProcessorVector>& processors);

    std::shared_ptr<NReflection::MSize> getThreads() const { return getPrivateMProcessManager()->Threads; }
    void setThreads(const std::shared_ptr<NReflection::MSize>& value);
    uint64_t getThreadsValue() const;
    std::shared_ptr<MTaskProcessorVector> getPool() const { return getPrivateMProcessManager()->Pool; }
    int64_t getFreeCount() const;

private:
    mutable std::mutex m_lock;
    // The processes refused since the last release, under the lock.
    std::vector<std::weak_ptr<MProcess>> m_refused;
};

} // namespace NProcess

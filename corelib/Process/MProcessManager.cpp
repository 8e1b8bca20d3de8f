#include "Process/MProcessManager.h"

#include "Process/MProcess.h"
#include "Reflection/ClassDefinition.h"

#include <atomic>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessManager, "MCompound", ZAVREK_NO_FIELDS)

namespace {
std::atomic<bool> poolMade{false};
}

const MProcessManager::Shared& MProcessManager::Singleton()
{
    // Never destroyed: a process thread that ends during static destruction may still give processors back.
    static const Shared* manager = [] {
        auto* made = new Shared(Create());
        poolMade.store(true, std::memory_order_release);
        return made;
    }();
    return *manager;
}

bool MProcessManager::terminatePool(int boundMilliseconds)
{
    if (!poolMade.load(std::memory_order_acquire))
        return true;
    auto pool = Singleton()->getPool();
    if (!pool)
        return true;
    const auto deadline = MWorkerThread::deadlineAfter(boundMilliseconds);
    bool ended = true;
    for (const auto& processor : pool->getItems())
        if (processor && processor->isThreadRunning())
            processor->postTerminate();
    for (const auto& processor : pool->getItems())
        if (processor && !processor->joinThread(MWorkerThread::millisecondsUntil(deadline)))
            ended = false;
    return ended;
}

bool MProcessManager::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    setThreads(MSize::Create(DefaultThreads));
    auto pool = MTaskProcessorVector::Create();
    for (uint64_t i = 0; i < getThreadsValue(); ++i)
        pool->addItem(MTaskProcessor::Create());
    storeField("Pool", getPrivateMProcessManager()->Pool, pool);
    std::lock_guard<std::mutex> lock(m_lock);
    getPrivateMProcessManager()->FreeCount = static_cast<int64_t>(pool->getItemCount());
    return true;
}

void MProcessManager::setThreads(const std::shared_ptr<MSize>& value)
{
    storeField("Threads", getPrivateMProcessManager()->Threads, value);
}

uint64_t MProcessManager::getThreadsValue() const
{
    auto value = getThreads();
    return value ? value->getValue() : 0;
}

int64_t MProcessManager::getFreeCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return getPrivateMProcessManager()->FreeCount;
}

std::shared_ptr<MTaskProcessorVector>
MProcessManager::claimProcessors(uint64_t wanted, const std::shared_ptr<MProcess>& process)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* d = getPrivateMProcessManager();
    if (!process || !d->Pool)
        return nullptr;
    if (d->FreeCount <= 0) {
        m_refused.push_back(process);
        return nullptr;
    }
    auto got = MTaskProcessorVector::Create();
    for (const auto& processor : d->Pool->getItems()) {
        if (got->getItemCount() >= wanted)
            break;
        if (!processor || !processor->tryReserve())
            continue;
        processor->attach(process);
        if (!processor->isThreadRunning())
            processor->startThread();
        got->addItem(processor);
    }
    d->FreeCount -= static_cast<int64_t>(got->getItemCount());
    if (got->getItemCount() == 0) {
        m_refused.push_back(process);
        return nullptr;
    }
    return got;
}

void MProcessManager::releaseProcessors(const std::shared_ptr<MTaskProcessorVector>& processors)
{
    if (!processors)
        return;
    std::vector<std::weak_ptr<MProcess>> refused;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& processor : processors->getItems()) {
            if (!processor)
                continue;
            processor->reset();
            processor->unreserve();
            ++getPrivateMProcessManager()->FreeCount;
        }
        refused.swap(m_refused);
    }
    // Woken outside the lock: a process thread that wakes claims under it.
    for (const auto& entry : refused)
        if (auto process = entry.lock())
            process->wakeProcessThread();
}

} // namespace NProcess

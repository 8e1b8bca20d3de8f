#pragma once

#include "Process/MProcess.h"
#include "Process/MTask.h"
#include "Reflection/MMap.h"

#include <cstdint>

namespace NProcess {

using MTaskMapBase = NReflection::MMap<NReflection::MString, MTask>;

// The latest task added under each task identity, keys in text order.
class MTaskMap : public MTaskMapBase
{
    ZAVREK_CLASS(MTaskMap, MTaskMapBase, ZAVREK_NO_FIELDS)
};

// A process whose work is a list of ready-made tasks: any thread adds tasks, and the processors take them
// one at a time, from the front or at random. A task added as unique replaces a waiting task of the same
// identity. Adding a task starts the queue; when the processors run out of tasks the queue completes, or
// starts again when tasks arrived meanwhile.
//
// The process mutex guards the lists; it is let go before the progress indicator is told and before the
// process's own completion runs, so a hook or monitor may add tasks. The lists are the queue's own
// bookkeeping: they do not own the tasks, so a task reports to nobody through them.
class MTaskQueue : public MProcess
{
    ZAVREK_CLASS(MTaskQueue, MProcess, ZAVREK_NO_FIELDS, std::shared_ptr<MTaskVector> Tasks;
                 std::shared_ptr<MTaskMap> TaskMap; std::shared_ptr<NReflection::MBoolean> RandomOrder;
                 uint32_t RandomState = 1;)

public:
    // A queue without controller or thread; it runs nothing.
    static const Shared& Singleton();

    bool initialize() override;

    virtual void addTask(const TaskShared& task, bool front);
    virtual void addUniqueTask(const TaskShared& task, bool front);
    TaskShared nextTask() override;
    // Called with the mutex held.
    bool hasTask() override;
    bool preprocess() override;
    bool postprocess() override;
    void completed() override;

    std::shared_ptr<MTaskVector> getTasks() const { return getPrivateMTaskQueue()->Tasks; }
    void setTasks(const std::shared_ptr<MTaskVector>& tasks);
    std::shared_ptr<MTaskMap> getTaskMap() const { return getPrivateMTaskQueue()->TaskMap; }
    void setTaskMap(const std::shared_ptr<MTaskMap>& map);
    std::shared_ptr<NReflection::MBoolean> getRandomOrder() const
    {
        return getPrivateMTaskQueue()->RandomOrder;
    }
    bool getRandomOrderValue() const;
    void setRandomOrder(const std::shared_ptr<NReflection::MBoolean>& value);
    void setRandomOrderValue(bool value);
    // The number of waiting tasks.
    uint64_t getTaskCount() const;

private:
    // 0 to 32767, from a generator of the queue's own that is never seeded.
    uint32_t nextRandom();
    void postStart();
};

} // namespace NProcess

#include "Process/MTaskQueue.h"

#include "Process/MProcessController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MTaskQueue, "MProcess", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MTaskMap)

const MTaskQueue::Shared& MTaskQueue::Singleton()
{
    static const Shared* queue = new Shared(Create());
    return *queue;
}

bool MTaskQueue::initialize()
{
    MProcess::initialize();
    // Plain lists: they hold their tasks without becoming their owner, record nothing and tell nobody. A
    // task's notifications travel to its owner on the worker that runs it; through an owning list they
    // would write the list and the queue while another thread adds tasks under the mutex.
    auto tasks = MTaskVector::Create();
    tasks->setIsShared(false);
    setTasks(tasks);
    auto map = MTaskMap::Create();
    map->setIsShared(false);
    setTaskMap(map);
    setRandomOrderValue(false);
    return true;
}

void MTaskQueue::setTasks(const std::shared_ptr<MTaskVector>& tasks)
{
    storeField("Tasks", getPrivateMTaskQueue()->Tasks, tasks);
}

void MTaskQueue::setTaskMap(const std::shared_ptr<MTaskMap>& map)
{
    storeField("TaskMap", getPrivateMTaskQueue()->TaskMap, map);
}

bool MTaskQueue::getRandomOrderValue() const
{
    auto value = getRandomOrder();
    return value && value->getValue();
}

void MTaskQueue::setRandomOrder(const std::shared_ptr<MBoolean>& value)
{
    storeField("RandomOrder", getPrivateMTaskQueue()->RandomOrder, value);
}

void MTaskQueue::setRandomOrderValue(bool value)
{
    setRandomOrder(MBoolean::Create(value));
}

uint64_t MTaskQueue::getTaskCount() const
{
    std::lock_guard<std::mutex> lock(getMutex());
    auto tasks = getTasks();
    return tasks ? tasks->getItemCount() : 0;
}

uint32_t MTaskQueue::nextRandom()
{
    auto& state = getPrivateMTaskQueue()->RandomState;
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7fffu;
}

void MTaskQueue::postStart()
{
    if (auto controller = getController())
        controller->start();
}

void MTaskQueue::addTask(const TaskShared& task, bool front)
{
    if (!task)
        return;
    {
        std::lock_guard<std::mutex> lock(getMutex());
        auto tasks = getTasks();
        if (front)
            tasks->insertItem(0, task);
        else
            tasks->addItem(task);
        if (task->getTaskId())
            getTaskMap()->setItem(task->getTaskIdValue(), task);
    }
    postStart();
}

void MTaskQueue::addUniqueTask(const TaskShared& task, bool front)
{
    if (!task)
        return;
    // Without an identity a task cannot stand for another: it is added as it is.
    if (!task->getTaskId()) {
        addTask(task, front);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(getMutex());
        auto tasks = getTasks();
        auto map = getTaskMap();
        const std::string key = task->getTaskIdValue();
        auto old = map->getItem(key);
        if (old && front) {
            tasks->removeItemValue(old);
            tasks->insertItem(0, task);
        } else if (old) {
            bool replaced = false;
            for (uint64_t i = 0; i < tasks->getItemCount(); ++i)
                if (tasks->getItem(i) == old) {
                    tasks->setItem(i, task);
                    replaced = true;
                    break;
                }
            if (!replaced)
                tasks->addItem(task);
        } else if (front) {
            tasks->insertItem(0, task);
        } else {
            tasks->addItem(task);
        }
        map->setItem(key, task);
    }
    postStart();
}

MTaskQueue::TaskShared MTaskQueue::nextTask()
{
    TaskShared task;
    {
        std::lock_guard<std::mutex> lock(getMutex());
        auto tasks = getTasks();
        if (!tasks || tasks->getItemCount() == 0)
            return nullptr;
        uint64_t index = 0;
        if (getRandomOrderValue())
            index = nextRandom() % tasks->getItemCount();
        task = tasks->getItem(index);
        tasks->removeItem(index);
    }
    if (auto indicator = getProgressIndicator())
        indicator->incrementValue(1);
    return task;
}

bool MTaskQueue::hasTask()
{
    auto tasks = getTasks();
    return tasks && tasks->getItemCount() > 0;
}

bool MTaskQueue::preprocess()
{
    const auto waiting = static_cast<int32_t>(std::min<uint64_t>(getTaskCount(), INT32_MAX));
    if (auto indicator = getProgressIndicator())
        indicator->initializeProgress(0, waiting, 0);
    return true;
}

bool MTaskQueue::postprocess()
{
    if (auto indicator = getProgressIndicator())
        indicator->setCompleted();
    return true;
}

void MTaskQueue::completed()
{
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(getMutex());
        waiting = hasTask();
    }
    // Tasks that arrived after the processors found the list empty start the next cycle.
    if (waiting)
        postStart();
    else
        MProcess::completed();
}

} // namespace NProcess

#include "ThreadTestHelpers.h"

#include "ModelProbes.h"

#include "Command/CProcessComposition.h"
#include "Model/MModel.h"
#include "Model/MProcessComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/ClassDefinition.h"

#include <atomic>
#include <functional>

using namespace ThreadTests;
using namespace ModelProbes;

namespace CompositionCommandTestTypes {

// A concrete composition command, as the export is: it composes every frame and collects the results.
class ProbeExport : public CProcessComposition
{
    ZAVREK_CLASS(ProbeExport, CProcessComposition, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> completions{0};
    ProbeCollect::Shared collect = ProbeCollect::Create();

    // As the export does: the process for the current thread count, with the command's operations.
    bool doExecuteRange(const TaskShared& task, int first, int last) override
    {
        initializeProcess();
        auto process = getProcess();
        if (process && process != m_equipped.lock()) {
            auto compose = OComposeCompositionFrame::Create();
            compose->setInverseOrderValue(true);
            process->addCompositionOperation(compose);
            process->addCompositionOperation(collect);
            m_equipped = process;
        }
        return CProcessComposition::doExecuteRange(task, first, last);
    }
    bool doCompleted() override
    {
        ++completions;
        return true;
    }
    // Runs the command's task and waits for the end of the run.
    bool runAndWait(const TaskShared& task, int first, int last)
    {
        const int before = completions;
        return doExecuteRange(task, first, last) && waitFor([&] { return completions > before; }, 60000);
    }
    std::weak_ptr<MProcessComposition> m_equipped;

    using CProcessComposition::doExecute;
    using CProcessComposition::doIsActive;
};

ZAVREK_DEFINE_CLASS(ProbeExport, "CProcessComposition", ZAVREK_NO_FIELDS)

// Holds every frame back until the test opens it, so that a run stays under way as long as the test needs.
class ProbeGate : public MCompositionOperation
{
    ZAVREK_CLASS(ProbeGate, MCompositionOperation, ZAVREK_NO_FIELDS)

public:
    std::atomic<bool> open{false};
    std::atomic<int> reached{0};

protected:
    bool doExecute(const TaskShared&) override
    {
        ++reached;
        return waitFor([&] { return open.load(); }, 60000);
    }
};

ZAVREK_DEFINE_CLASS(ProbeGate, "MCompositionOperation", ZAVREK_NO_FIELDS)

// The controller of the command's own task, as the program's command action is one: it runs the task and
// reports its end to the process the task is bound to. This one reports the end only once the condition
// holds, so that the end falls inside the run, as it does when the process thread is quick to start.
class ProbeLateController : public MTaskController
{
    ZAVREK_CLASS(ProbeLateController, MTaskController, ZAVREK_NO_FIELDS)

public:
    std::function<bool()> reportWhen = [] { return true; };

protected:
    void onCompleted() override { (void)waitFor(reportWhen, 60000); }
};

ZAVREK_DEFINE_CLASS(ProbeLateController, "MTaskController", ZAVREK_NO_FIELDS)

} // namespace CompositionCommandTestTypes

using namespace CompositionCommandTestTypes;

namespace {

std::vector<std::string> errorsOf(const MTask::Shared& task)
{
    auto errors = task->getErrors();
    return errors ? errors->getValue() : std::vector<std::string>();
}

MTask::Shared commandTask()
{
    auto task = MTask::Create();
    task->setProgressIndicator(MProgressIndicator::Create());
    return task;
}

using FrameCounts = std::vector<std::vector<uint64_t>>;

// A composition in a project, each document with one operation.
struct Project
{
    MModel::Shared model = MModel::Create();
    MDocumentComposition::Shared composition;

    explicit Project(const FrameCounts& frameCounts)
    {
        composition = makeComposition(frameCounts);
        for (const auto& assembly : composition->getAssemblyValues())
            for (const auto& document : assembly->getDocuments()->getItems())
                document->addOperation(ProbeAdd::Create("add", 1));
        model->getModelItems()->addItem(composition);
        composition->setModel(model);
    }
};

ProbeExport::Shared exportOf(const MDocumentComposition::Shared& composition)
{
    auto command = ProbeExport::Create();
    command->setTarget(composition);
    return command;
}

// The command with its process on one worker, every frame held at the gate until the test opens it.
ProbeExport::Shared gatedExportOf(const MDocumentComposition::Shared& composition,
                                  const ProbeGate::Shared& gate)
{
    auto command = exportOf(composition);
    command->setThreadsValue(1);
    command->initializeProcess();
    if (auto process = command->getProcess())
        process->addCompositionOperation(gate);
    return command;
}

std::vector<uint64_t> framesOf(const ProbeCollect::Shared& collect)
{
    std::vector<uint64_t> frames;
    for (const auto& entry : collect->results())
        frames.push_back(entry.first);
    return frames;
}

} // namespace

TEST(ProcessCompositionCommand, ComposesTheChosenRangeOnItsWorkers)
{
    Project project(FrameCounts{{6}, {10}});
    auto command = exportOf(project.composition);
    EXPECT_EQ(command->getThreadsValue(), int(MProcess::maxThreads()));
    EXPECT_TRUE(command->getType()->isAbstract() == false);
    EXPECT_TRUE(CProcessComposition::Class()->isAbstract());
    EXPECT_TRUE(command->doIsActive(nullptr));

    auto process = command->getProcess();
    ASSERT_TRUE(process);
    EXPECT_EQ(process->getProcessIdValue(), 8000u);
    EXPECT_EQ(process->getProcessThread()->getMaxProcessorsValue(), MProcess::maxThreads());

    auto task = commandTask();
    ASSERT_TRUE(command->runAndWait(task, 3, 7));
    EXPECT_EQ(framesOf(command->collect), (std::vector<uint64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(task->getProcess(), process);
    EXPECT_EQ(process->getProgressIndicator(), task->getProgressIndicator());
    EXPECT_EQ(task->getProgressIndicator()->getValue(), 5);
    EXPECT_TRUE(errorsOf(task).empty());

    // A range past the end is held to the composition; no range at all is the whole composition.
    auto wide = exportOf(project.composition);
    ASSERT_TRUE(wide->runAndWait(commandTask(), 1, 100000));
    EXPECT_EQ(framesOf(wide->collect).size(), 10u);
    auto whole = exportOf(project.composition);
    const int before = whole->completions;
    ASSERT_TRUE(whole->doExecute(commandTask()));
    ASSERT_TRUE(waitFor([&] { return whole->completions > before; }, 60000));
    EXPECT_EQ(framesOf(whole->collect).size(), 10u);
}

TEST(ProcessCompositionCommand, RefusesRunsThatCannotComposeAnything)
{
    Project empty({});
    auto command = exportOf(empty.composition);
    auto task = commandTask();
    EXPECT_FALSE(command->doExecute(task));
    EXPECT_FALSE(errorsOf(task).empty());

    auto untargeted = ProbeExport::Create();
    auto quiet = commandTask();
    EXPECT_FALSE(untargeted->doExecuteRange(quiet, 1, 2));
    EXPECT_TRUE(errorsOf(quiet).empty());
    EXPECT_FALSE(untargeted->doIsActive(quiet));
    // The process was made all the same, and given the task's progress.
    ASSERT_TRUE(untargeted->getProcess());
    EXPECT_EQ(untargeted->getProcess()->getProgressIndicator(), quiet->getProgressIndicator());
}

TEST(ProcessCompositionCommand, ThreadCountsAreHeldToTheMachine)
{
    Project project(FrameCounts{{4}});
    auto command = exportOf(project.composition);
    for (int threads : {-5, 0, 1}) {
        command->setThreadsValue(threads);
        EXPECT_EQ(command->getWorkerCount(), 1u) << threads;
    }
    command->setThreadsValue(1 << 20);
    EXPECT_EQ(command->getWorkerCount(), MProcess::maxThreads());

    command->setThreadsValue(-5);
    command->initializeProcess();
    auto first = command->getProcess();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getProcessThread()->getMaxProcessorsValue(), 1u);
    // The same count keeps the process, with what was added to it.
    command->setThreadsValue(1);
    command->initializeProcess();
    EXPECT_EQ(command->getProcess(), first);
    ASSERT_TRUE(command->runAndWait(commandTask(), -1, -1));
    EXPECT_EQ(framesOf(command->collect).size(), 4u);
    if (MProcess::maxThreads() > 1) {
        command->setThreadsValue(2);
        command->initializeProcess();
        auto second = command->getProcess();
        EXPECT_NE(second, first);
        EXPECT_FALSE(first->getProcessThread());
        EXPECT_EQ(second->getProcessThread()->getMaxProcessorsValue(), 2u);
    }
    // A copy shares the process of the command it was made from.
    auto copy = ProbeExport::Create(*command);
    EXPECT_EQ(copy->getProcess(), command->getProcess());
}

TEST(ProcessCompositionCommand, RefusesASecondRunWhileOneIsUnderWay)
{
    Project project(FrameCounts{{4}});
    auto gate = ProbeGate::Create();
    auto command = gatedExportOf(project.composition, gate);
    auto process = command->getProcess();
    ASSERT_TRUE(process);
    EXPECT_FALSE(command->isProcessing());

    auto first = commandTask();
    ASSERT_TRUE(command->doExecuteRange(first, -1, -1));
    // Under way at once, before the process thread has taken up the start.
    EXPECT_TRUE(command->isProcessing());
    auto second = commandTask();
    EXPECT_FALSE(command->doExecuteRange(second, -1, -1));
    EXPECT_EQ(errorsOf(second), (std::vector<std::string>{"The composition is already being processed."}));
    EXPECT_EQ(process->getProgressIndicator(), first->getProgressIndicator());
    EXPECT_FALSE(second->getProcess());
    // A copy shares the run, and a new thread count does not cut the run short.
    auto copy = ProbeExport::Create(*command);
    EXPECT_TRUE(copy->isProcessing());
    command->setThreadsValue(2);
    command->initializeProcess();
    EXPECT_EQ(command->getProcess(), process);
    command->setThreadsValue(1);

    gate->open = true;
    ASSERT_TRUE(waitFor([&] { return command->completions > 0; }, 60000));
    EXPECT_FALSE(command->isProcessing());
    EXPECT_EQ(command->completions, 1);
    EXPECT_EQ(framesOf(command->collect).size(), 4u);
    EXPECT_TRUE(errorsOf(first).empty());
    ASSERT_TRUE(command->runAndWait(commandTask(), 1, 2));
    EXPECT_EQ(command->getProcess(), process);
}

TEST(ProcessCompositionCommand, FailedFramesReachTheCommandsTask)
{
    Project project(FrameCounts{{3}});
    for (const auto& document : project.composition->getAssembly(0)->getDocuments()->getItems())
        document->addOperation(ProbeFail::Create());
    auto command = exportOf(project.composition);
    auto task = commandTask();
    ASSERT_TRUE(command->runAndWait(task, -1, -1));
    const auto errors = errorsOf(task);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find('3'), std::string::npos) << errors.front();
}

// The command's own task is bound to the process and ends while the frames are composed: it is no frame,
// so the progress counts the frames alone and a run whose every frame failed ends with an error.
TEST(ProcessCompositionCommand, TheCommandsOwnTaskIsNoFrame)
{
    Project project(FrameCounts{{3}});
    for (const auto& document : project.composition->getAssembly(0)->getDocuments()->getItems())
        document->addOperation(ProbeFail::Create());
    auto gate = ProbeGate::Create();
    auto command = gatedExportOf(project.composition, gate);
    auto process = command->getProcess();
    ASSERT_TRUE(process);

    auto controller = ProbeLateController::Create();
    controller->reportWhen = [&] { return gate->reached > 0; };
    auto task = MTask::Create(command, controller, nullptr, nullptr, "");
    task->setProgressIndicator(MProgressIndicator::Create());
    ASSERT_TRUE(controller->execute());
    EXPECT_EQ(task->getProgressIndicator()->getValue(), 0) << "no frame is composed yet";
    gate->open = true;
    ASSERT_TRUE(waitFor([&] { return command->completions > 0; }, 60000));
    EXPECT_EQ(process->getComposedFrameCount(), 3u);
    EXPECT_EQ(process->getFailedFrameCount(), 3u);
    EXPECT_EQ(task->getProgressIndicator()->getValue(), 3);
    EXPECT_EQ(task->getProgressIndicator()->getMax(), 3);
    const auto errors = errorsOf(task);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("3 of 3 frames"), std::string::npos) << errors.front();
    EXPECT_TRUE(task->getWarningsValue().empty()) << task->getWarningsValue().front();
}

TEST(ProcessCompositionCommand, DroppingTheCommandEndsItsRun)
{
    Project project(FrameCounts{{40}});
    auto command = exportOf(project.composition);
    command->setThreadsValue(1);
    auto process = command->getProcess();
    ASSERT_TRUE(command->doExecuteRange(commandTask(), -1, -1));
    command.reset();
    EXPECT_FALSE(process->getProcessThread());

    // A copy shares the process: dropping the copy leaves the run to the command it was made from, and
    // the last of them to go ends it.
    auto original = exportOf(project.composition);
    original->setThreadsValue(1);
    auto shared = original->getProcess();
    auto copy = ProbeExport::Create(*original);
    ASSERT_EQ(copy->getProcess(), shared);
    copy.reset();
    EXPECT_TRUE(shared->getProcessThread());
    ASSERT_TRUE(original->runAndWait(commandTask(), -1, -1));
    EXPECT_EQ(framesOf(original->collect).size(), 40u);
    auto last = ProbeExport::Create(*original);
    original.reset();
    EXPECT_TRUE(shared->getProcessThread());
    last.reset();
    EXPECT_FALSE(shared->getProcessThread());
}

#include "ModelProbes.h"
#include "ThreadOverlap.h"
#include "ThreadTestHelpers.h"

#include "Model/MModel.h"
#include "Process/MOperationTask.h"
#include "Process/MParameterVector.h"

#include <functional>
#include <thread>

using namespace ThreadTests;

namespace {

// Three workers call read over and over while the calling thread runs write, which starts once each of
// them has read and ends before they stop.
void readWhileWriting(const std::function<void()>& read, const std::function<void()>& write)
{
    (void)ThreadOverlap::readWhileWriting(
        3, [&](std::size_t) { read(); }, write);
}

} // namespace

// The user interface thread replaces a parameter's value and Enabled switch while workers read them.
TEST(SharedState, WorkersReadValuesTheInterfaceReplaces)
{
    auto operation = ProbeOperation::Create();
    auto amount = operation->getAmount();
    readWhileWriting(
        [&] {
            const double value = amount->getValue();
            EXPECT_TRUE(value == 1.5 || (value >= 0 && value < 1000));
            (void)operation->getEnabledValue();
        },
        [&] {
            for (int i = 0; i < 1000; ++i) {
                amount->setValue(i);
                operation->setEnabledValue(i % 2 == 0);
                if (i % 100 == 0)
                    amount->setDefaultValue(1.5);
            }
        });
}

// A save gives the project its path while workers resolve a media file's project-relative path against it.
TEST(SharedState, WorkersReadTheProjectPathASaveGives)
{
    auto model = NModel::MModel::Create();
    const std::string first = "/home/user/Pictures/Trip.tarne";
    const std::string second = "/home/user/Pictures/A longer name for the same trip.tarne";
    readWhileWriting(
        [&] {
            const std::string path = model->getPathValue();
            EXPECT_TRUE(path.empty() || path == first || path == second) << path;
        },
        [&] {
            for (int i = 0; i < 2000; ++i)
                model->setPathValue(i % 2 == 0 ? first : second);
        });
}

// Workers that run one operation without an owner each make a list, a context and a task for it, all
// views: what has no owner becomes a view's, so the claims of the workers meet on the operation's owner link
// while the others read it. Its owner is only ever one worker's list or context, never a holder, and none
// once the runs have ended.
TEST(SharedState, WorkersAdoptOneObjectWithoutOwnerAtOnce)
{
    auto operation = ProbeOperation::Create();
    std::vector<std::thread> workers;
    std::atomic<int> strangers{0};
    // Released together, so that their first claims meet.
    std::atomic<int> ready{0};
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            ++ready;
            while (ready < 4)
                std::this_thread::yield();
            for (int round = 0; round < 500; ++round) {
                auto list = MOperationSequence::CreateView();
                list->addOperation(operation);
                auto context = MOperationContext::Create(operation, nullptr, nullptr, nullptr);
                auto task = MOperationTask::Create(list, MTaskController::Create(), context, nullptr, "");
                EXPECT_EQ(context->getOperation(), operation);
                // Told by its class: the bits of another worker's list change while it tells of an insert.
                auto owner = operation->getOwner();
                if ((owner && !MOperationVector::Cast(owner) && !MOperationContext::Cast(owner)) ||
                    operation->hasHolders())
                    ++strangers;
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(strangers, 0);
    EXPECT_FALSE(operation->getOwner()) << "every view has gone";
    EXPECT_EQ(operation.use_count(), 1) << "a view outlived its worker";
}

// Workers that compose frames of one document each list the operations that apply to their frame and run
// them with a task and a context of their own, while a change to one of the operations walks up from it
// past whatever holds it: none of the workers' lists may be among them while it is being filled.
TEST(SharedState, WorkersListTheOperationsOfOneDocumentWhileOneOfThemChanges)
{
    const auto composition = ModelProbes::makeComposition({{4}});
    const auto document = composition->getAssembly(0)->getDocument(0);
    std::vector<ModelProbes::ProbeAdd::Shared> operations;
    for (int i = 0; i < 12; ++i) {
        operations.push_back(ModelProbes::ProbeAdd::Create("add " + std::to_string(i), 1));
        ASSERT_TRUE(document->addOperation(operations.back()));
    }
    std::atomic<unsigned> round{0};
    readWhileWriting(
        [&] {
            const auto frame = document->getFrame(round++ % 4);
            const auto sequence = frame->getOperationSequence();
            const auto context = MOperationContext::Create(operations[0], frame, nullptr, nullptr);
            const auto task =
                MOperationTask::Create(sequence, MTaskController::Create(), context, nullptr, "");
            EXPECT_EQ(sequence->getOperationCount(), operations.size());
        },
        [&] {
            for (int i = 0; i < 3000; ++i)
                operations[size_t(i) % operations.size()]->setPassesValue(1 + i % 2);
        });
    for (const auto& operation : operations)
        EXPECT_FALSE(operation->hasHolders());
}

TEST(SharedState, TheParameterListIsBuiltOnceAcrossThreads)
{
    auto operation = ProbeOperation::Create();
    std::vector<std::shared_ptr<MParameterVector>> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = operation->getParameters(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& list : seen)
        EXPECT_EQ(list, seen[0]);
}

TEST(SharedState, ProgressFromSeveralWorkersIsCountedOnce)
{
    auto indicator = MProgressIndicator::Create();
    auto monitor = ProbeMonitor::Create();
    indicator->addProgressMonitor(monitor);
    indicator->initializeProgress(0, 4000, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 1000; ++i) {
                indicator->incrementValue(1);
                // A monitor added while the others report.
                if (w == 0 && i == 500)
                    indicator->addProgressMonitor(ProbeMonitor::Create());
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(indicator->getValue(), 4000);
    EXPECT_EQ(monitor->changed, 100);
    EXPECT_EQ(indicator->getLastValue(), 100);
    EXPECT_EQ(indicator->getProgressMonitors()->getItemCount(), 2u);
}

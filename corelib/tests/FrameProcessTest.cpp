/*
 * Checks how the single-task frame process and its parallel variant turn a composition frame into
 * tasks and gather the results. A test builds a scene with sceneOf() or the model probes, wraps
 * its frame in a process through processFor(), and then drives the process by hand: preprocess(),
 * nextTask(), an output set on or executed by the task, and postprocess(). In most places the
 * outputs are plain strings, so the tests follow where a result goes without composing pictures.
 * The recording document shows what reaches a document, and in which order.
 */
#include "ModelProbes.h"

#include "Model/MCompositionFrameProcess.h"
#include "Model/MDocumentComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"

#include <gtest/gtest.h>

using namespace NReflection;
using namespace NProcess;
using namespace NModel;

namespace {

// A one-frame document that records what the composition hands it as frame data.
class FrameProcTestDocument : public MDocument
{
    ZAVREK_CLASS(FrameProcTestDocument, MDocument, ZAVREK_NO_FIELDS)

public:
    // One entry per setFrameData() call in call order, so a test can check the sequence as well as
    // the values.
    std::vector<std::string> received;

    uint64_t getFrameCount() const override { return 1; }
    bool hasFrame(uint64_t index) const override { return index == 0; }
    bool setFrameData(uint64_t, const MObject::Shared& data) override
    {
        received.push_back(data ? data->toString() : "<none>");
        return true;
    }
};
ZAVREK_DEFINE_CLASS(FrameProcTestDocument, "MDocument", ZAVREK_NO_FIELDS)

// An assembly whose one document shows at global frame 0.
class FrameProcTestAssembly : public MDocumentAssembly
{
    ZAVREK_CLASS(FrameProcTestAssembly, MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    FrameShared getDocumentFrame(uint64_t index) override
    {
        auto document = getDocument(0);
        // With no document, or at an index other than 0, the answer is a null frame; document is
        // tested first, so it is not dereferenced when null.
        return document && index == 0 ? document->getFrame(0) : nullptr;
    }
};
ZAVREK_DEFINE_CLASS(FrameProcTestAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS)

// Stands in for the canvas transform base of the image plug-in.
class MImageTransform : public MOperation
{
    ZAVREK_CLASS(MImageTransform, MOperation, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(MImageTransform, "MOperation", ZAVREK_NO_FIELDS)

struct Scene
{
    MDocumentComposition::Shared composition;
    // The model's own documents, in the order of their assemblies; documents[i] is compared with
    // the process's task i.
    std::vector<std::shared_ptr<FrameProcTestDocument>> documents;
    MCompositionFrame::Shared frame;
};

Scene sceneOf(int documents)
{
    // Both classes are touched first, because addAssembly() below asks for the assembly by its
    // name.
    FrameProcTestDocument::Class();
    FrameProcTestAssembly::Class();
    Scene scene;
    scene.composition = MDocumentComposition::Create();
    for (int i = 0; i < documents; ++i) {
        auto assembly = scene.composition->addAssembly("FrameProcTestAssembly");
        auto document = FrameProcTestDocument::Create();
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns a Scene.
        EXPECT_TRUE(assembly && assembly->addDocument(document));
        scene.documents.push_back(document);
    }
    // Taken after the loop, so the frame is asked for when the documents are in place; with
    // documents == 0 a frame is still requested.
    scene.frame = scene.composition->getCompositionFrame(0, false);
    return scene;
}

template <class Process> std::shared_ptr<Process> processFor(const MCompositionFrame::Shared& frame)
{
    auto process = Process::Cast(MObjectFactory::Singleton()->createObject(Process::Class()->getNameValue()));
    EXPECT_TRUE(process);
    // The process keeps a different object from the frame passed here, so whatever a test wants
    // composed must be in the frame before this call.
    process->setInputObject(frame);
    process->setProgressIndicator(MProgressIndicator::Create());
    return process;
}

} // namespace

TEST(FrameProcess, StartsWithItsDefaults)
{
    auto single = processFor<MCompositionFrameProcess>(nullptr);
    EXPECT_FLOAT_EQ(single->getFrameScaleValue(), 1.0f);
    EXPECT_FALSE(single->getTransformOnlyValue());
    EXPECT_FALSE(single->getIsPreviewValue());
    EXPECT_FALSE(single->getIsPreview());
    EXPECT_EQ(single->getCurrentTaskIndexValue(), 0u);
    ASSERT_TRUE(single->getTasks());
    EXPECT_EQ(single->getTasks()->getItemCount(), 0u);
    // Inherited fields cancel out in the subtraction, leaving the five that are added over
    // MProcess. Adding or removing a field there changes this number.
    EXPECT_EQ(MCompositionFrameProcess::Class()->getFieldDefs()->getItemCount() -
                  MProcess::Class()->getFieldDefs()->getItemCount(),
              5u);

    auto parallel = processFor<MCompositionFrameProcessParallel>(nullptr);
    EXPECT_EQ(MCompositionFrameProcessParallel::Class()->getDeclaredFieldDefs()->getItemCount(), 0u);
    ASSERT_TRUE(parallel->getTasks());
    EXPECT_EQ(parallel->getTasks()->getItemCount(), 0u);
    EXPECT_EQ(parallel->getCurrentTaskIndexValue(), 0u);

    // A copy of the record shares the task vector.
    MCompositionFrameProcessParallel copy(*parallel);
    // Compares the pointers, not the contents: both records refer to one vector, so a task added
    // through one shows in the other.
    EXPECT_EQ(copy.getTasks(), parallel->getTasks());
}

TEST(FrameProcess, WithoutAnInputFrameDoesNotStart)
{
    EXPECT_FALSE(processFor<MCompositionFrameProcess>(nullptr)->preprocess());
    EXPECT_FALSE(processFor<MCompositionFrameProcessParallel>(nullptr)->preprocess());
}

TEST(FrameProcess, HandsOutItsOneTaskOnceAndTakesItsResult)
{
    auto scene = sceneOf(2);
    auto process = processFor<MCompositionFrameProcess>(scene.frame);
    // Scale and preview differ from their defaults of 1.0 and false, so finding them in the task's
    // context below proves they were carried over.
    process->setFrameScaleValue(0.5f);
    process->setIsPreviewValue(true);
    ASSERT_TRUE(process->preprocess());
    EXPECT_TRUE(process->hasTask());
    auto task = std::dynamic_pointer_cast<MOperationTask>(process->nextTask());
    ASSERT_TRUE(task);
    EXPECT_FALSE(process->hasTask());
    EXPECT_FALSE(process->nextTask());

    EXPECT_EQ(task->getProcess(), process);
    EXPECT_EQ(task->getProgressIndicator(), process->getProgressIndicator());
    EXPECT_EQ(task->getFromPassValue(), 0);
    EXPECT_EQ(task->getToPassValue(), 1);
    auto context = task->getOperationContext();
    ASSERT_TRUE(context);
    // Compared with the process's input object and not with scene.frame, because the process works
    // on its own snapshot.
    EXPECT_EQ(context->getCompositionFrame(), process->getInputObject());
    EXPECT_FLOAT_EQ(context->getFrameScaleValue(), 0.5f);
    EXPECT_TRUE(context->getIsPreviewValue());
    auto sequence = MOperationSequence::Cast(task->getRunnable());
    ASSERT_TRUE(sequence);
    auto compose = OComposeCompositionFrame::Cast(sequence->getOperation(0));
    ASSERT_TRUE(compose);
    EXPECT_TRUE(compose->getInverseOrderValue());
    // No list of types means no restriction to transforms; the next test covers the restricted
    // case.
    EXPECT_FALSE(compose->getOperationTypes());

    // The task is not executed: a marker string serves as its result, and taskCompleted() must
    // pass it on as the process's output.
    task->setOutputObject(MString::Create("composed"));
    process->taskCompleted(task);
    EXPECT_EQ(process->getOutputObject()->toString(), "composed");
    EXPECT_TRUE(process->postprocess());

    // A restart replaces the task.
    ASSERT_TRUE(process->preprocess());
    // The first task is still held here, so its address cannot be reused and unequal pointers do
    // mean a new task.
    EXPECT_NE(process->nextTask(), task);
}

TEST(FrameProcess, RunsOnlyTheTransformsWhenAsked)
{
    MImageTransform::Class();
    auto scene = sceneOf(1);
    auto process = processFor<MCompositionFrameProcess>(scene.frame);
    process->setTransformOnlyValue(true);
    ASSERT_TRUE(process->preprocess());
    auto task = process->nextTask();
    auto compose =
        OComposeCompositionFrame::Cast(MOperationSequence::Cast(task->getRunnable())->getOperation(0));
    ASSERT_TRUE(compose && compose->getOperationTypes());
    ASSERT_EQ(compose->getOperationTypes()->getItemCount(), 1u);
    EXPECT_EQ(compose->getOperationTypes()->getItem(0)->getNameValue(), "MImageTransform");
}

TEST(ParallelFrameProcess, HandsOutOneTaskPerDocumentFrameAndLayersTheirResults)
{
    auto scene = sceneOf(3);
    auto process = processFor<MCompositionFrameProcessParallel>(scene.frame);
    ASSERT_TRUE(process->preprocess());
    EXPECT_EQ(process->getTaskCount(), 3u);
    std::vector<MTask::Shared> handed;
    while (process->hasTask())
        handed.push_back(process->nextTask());
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_FALSE(process->nextTask());
    // Holding the snapshot's documents lets their records be read after postprocess().
    std::vector<std::shared_ptr<FrameProcTestDocument>> composed;
    for (size_t i = 0; i < handed.size(); ++i) {
        ASSERT_TRUE(handed[i]);
        EXPECT_EQ(handed[i], process->getTask(i));
        auto context = process->getTask(i)->getOperationContext();
        // The copy of the document in the process's snapshot.
        auto document =
            std::dynamic_pointer_cast<FrameProcTestDocument>(context->getDocumentFrame()->getDocument());
        ASSERT_TRUE(document);
        EXPECT_NE(document, scene.documents[i]);
        EXPECT_EQ(document->getNameValue(), scene.documents[i]->getNameValue());
        composed.push_back(document);
        // Each result carries its index, so results handed to the wrong document would show.
        handed[i]->setOutputObject(MString::Create("part " + std::to_string(i)));
    }
    EXPECT_TRUE(process->postprocess());
    for (size_t i = 0; i < scene.documents.size(); ++i) {
        EXPECT_EQ(composed[i]->received, (std::vector<std::string>{"part " + std::to_string(i), "<none>"}));
        // The documents the user edits are handed no frame data.
        EXPECT_TRUE(scene.documents[i]->received.empty());
    }
    EXPECT_TRUE(process->getOutputObject());
}

TEST(ParallelFrameProcess, ComposesAFrameWithoutDocumentsAndSkipsGoneDocuments)
{
    auto empty = sceneOf(0);
    auto process = processFor<MCompositionFrameProcessParallel>(empty.frame);
    ASSERT_TRUE(process->preprocess());
    EXPECT_FALSE(process->hasTask());
    EXPECT_TRUE(process->postprocess());
    EXPECT_TRUE(process->getOutputObject());

    auto scene = sceneOf(2);
    auto frames = MDocumentFrameVector::Create();
    {
        // The local pointer ends with this block while the frame made from it stays in the vector,
        // giving an entry whose document is gone.
        auto gone = FrameProcTestDocument::Create();
        frames->addItem(MDocumentFrame::Create(gone));
    }
    frames->addItem(scene.frame->getDocumentFrame(1));
    scene.frame->setDocumentFrames(frames);
    process = processFor<MCompositionFrameProcessParallel>(scene.frame);
    ASSERT_TRUE(process->preprocess());
    // A gone document still occupies its slot: hasTask() is true, yet nextTask() gives null for
    // slot 0 and the real task for slot 1. Callers must therefore loop on hasTask() and not stop
    // at the first null.
    EXPECT_TRUE(process->hasTask());
    EXPECT_FALSE(process->nextTask());
    auto second = process->nextTask();
    ASSERT_TRUE(second);
    EXPECT_EQ(process->getTask(1), second);
    EXPECT_FALSE(process->hasTask());
}

// The renderer gives the frame it shows and the user goes on editing before the pass runs: both variants
// compose the frame as it was given, and neither hands frame data to the model's documents.
TEST(FrameProcess, ComposesTheFrameAsItWasWhenItWasGiven)
{
    using ModelProbes::ProbeAdd;
    using ModelProbes::ProbeDocument;
    auto composition = ModelProbes::makeComposition({{1}, {1}});
    auto operation = ProbeAdd::Create("add", 1);
    auto document = std::dynamic_pointer_cast<ProbeDocument>(composition->getAssembly(0)->getDocument(0));
    document->addOperation(operation);
    auto frame = composition->getCompositionFrame(0);
    // Gives -1 when there is no composed data, which cannot be mistaken for the expected 1001.
    auto composed = [](const MProcess::Shared& process) {
        auto results = MObjectVector::Cast(process->getOutputObject());
        auto data = results ? ModelProbes::dataOf(results->getItem(0)) : nullptr;
        return data ? data->getValueValue() : -1;
    };

    // Both processes receive the frame before the edits below; moving these lines after them would
    // defeat the test.
    auto single = processFor<MCompositionFrameProcess>(frame);
    auto parallel = processFor<MCompositionFrameProcessParallel>(frame);
    EXPECT_NE(single->getInputObject(), frame);
    // Each edit would show in the sum if it leaked in: the amount of 50 would turn 1001 into 1050,
    // and the late operation would add 100.
    operation->getAmount()->setValue(50);
    composition->getAssembly(1)->getDocument(0)->addOperation(ProbeAdd::Create("late", 100));
    // A bare 0 could also convert to a null pointer; the cast makes it plainly an index.
    composition->getAssembly(0)->removeDocument(uint64_t(0));

    ASSERT_TRUE(single->preprocess());
    auto task = single->nextTask();
    ASSERT_TRUE(task);
    (void)task->execute();
    single->taskCompleted(task);
    EXPECT_EQ(composed(single), 0 + 1 + 1000);

    ASSERT_TRUE(parallel->preprocess());
    EXPECT_EQ(parallel->getTaskCount(), 2u);
    // No task was taken or executed, yet postprocess() must still deliver the full 1001.
    EXPECT_TRUE(parallel->postprocess());
    EXPECT_EQ(composed(parallel), 0 + 1 + 1000);
    // The local pointer keeps the removed document alive, so its counters can show that neither
    // variant fetched or released frame data on the model's own object.
    EXPECT_EQ(document->releases, 0);
    EXPECT_EQ(document->fetches, 0);
}

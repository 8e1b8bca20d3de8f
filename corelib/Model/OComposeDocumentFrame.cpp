#include "Model/OComposeDocumentFrame.h"

#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <vector>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(OComposeDocumentFrame, "MOperation", ZAVREK_NO_FIELDS)

namespace {

// The frames being composed on this thread, innermost last: a compose operation that leads back to one
// of them would never end.
struct FramesComposingHere
{
    static constexpr size_t MaxDepth = 64;

    FramesComposingHere(const NModel::MDocument* document, uint64_t index)
    {
        auto& open = frames();
        entered = open.size() < MaxDepth &&
                  std::find(open.begin(), open.end(), Entry{document, index}) == open.end();
        if (entered)
            open.push_back(Entry{document, index});
    }
    ~FramesComposingHere()
    {
        if (entered)
            frames().pop_back();
    }
    FramesComposingHere(const FramesComposingHere&) = delete;
    FramesComposingHere& operator=(const FramesComposingHere&) = delete;

    using Entry = std::pair<const NModel::MDocument*, uint64_t>;
    static std::vector<Entry>& frames()
    {
        thread_local std::vector<Entry> open;
        return open;
    }

    bool entered = false;
};

// A task that shares the outer task's context and controller.
MOperationTask::Shared makeStepTask(const std::shared_ptr<MOperationContext>& context,
                                    const std::shared_ptr<MTaskController>& controller)
{
    auto step = MOperationTask::Create();
    step->setContext(context);
    step->setController(controller);
    return step;
}

} // namespace

bool OComposeDocumentFrame::isUsableComposeOperation(const Shared& operation, const TaskShared& task)
{
    if (!operation || operation->getType() != Class())
        return true;
    if (task)
        task->addError("A document's compose operation must compose of its own; a plain frame composition "
                       "there would compose the same frame again without end.");
    return false;
}

MObject::Shared OComposeDocumentFrame::compose(const FrameShared& frame, bool,
                                               const std::shared_ptr<MTypeVector>& types,
                                               const TaskShared& task,
                                               const NModel::MFrameStageCache::Staging* staging)
{
    auto context = getOperationContext(task);
    auto document = frame ? frame->getDocument() : nullptr;
    if (!frame || !context || !document)
        return nullptr;
    FramesComposingHere guard(document.get(), frame->getIndexValue());
    if (!guard.entered) {
        task->addError("The frame " + std::to_string(frame->getIndexValue()) + " of the document \"" +
                       document->getNameValue() +
                       "\" leads back to its own composition and was not composed.");
        return nullptr;
    }
    context->setDocumentFrame(frame);

    auto sequenceTask = makeStepTask(context, task->getController());
    sequenceTask->setProgressIndicator(task->getProgressIndicator());
    auto sequence = frame->getOperationSequence();
    // Kept pictures stand for the frame's data with the operations before them applied, so they serve only
    // a first pass that starts from that data, on the frame and operations their records describe.
    const bool staged = staging && staging->cache && staging->records && sequence &&
                        context->getPassValue() == 0 && !task->getInputObject() &&
                        NModel::MFrameStageCache::isClean(*context) &&
                        staging->records->describes(context->getCompositionFrame(), *sequence);
    NModel::MFrameStageCache::Start start;
    if (staged)
        start =
            staging->cache->begin(staging->records, NModel::MFrameStageCache::settingsOf(*context, types));
    // The operations work in place on the object the document delivers for the frame.
    auto data = start.picture ? start.picture : task->getInputObject();
    if (!data)
        data = frame->getData(context->getFrameScaleValue());
    sequenceTask->setInputObject(data);
    sequenceTask->setOutputObject(data);

    if (sequence && sequence->isEnabled(sequenceTask)) {
        (void)sequence->initialize(sequenceTask);
        sequenceTask->setRunnable(sequence);
        if (staged)
            (void)staging->cache->execute(start, *sequence, sequenceTask, types);
        else
            (void)sequence->execute(sequenceTask, types);
    } else if (start.picture) {
        // A picture kept after an operation that no longer runs cannot be: the frame starts anew.
        data = frame->getData(context->getFrameScaleValue());
        sequenceTask->setInputObject(data);
        sequenceTask->setOutputObject(data);
    }
    task->addMessages(*sequenceTask);
    if (!task->getOutputObject())
        task->setOutputObject(sequenceTask->getOutputObject());

    auto composeTask = makeStepTask(context, sequenceTask->getController());
    composeTask->setInputObject(sequenceTask->getOutputObject());
    composeTask->setOutputObject(task->getOutputObject());
    auto composer = document->getComposeOperation();
    if (composer && isUsableComposeOperation(composer, task) && composer->isEnabled(composeTask)) {
        (void)composer->initialize(composeTask);
        composeTask->setRunnable(composer);
        (void)composer->execute(composeTask);
        task->addMessages(*composeTask);
    }
    return composeTask->getOutputObject();
}

bool OComposeDocumentFrame::doExecute(const TaskShared& task)
{
    auto frame = getDocumentFrame(task);
    if (!frame)
        return false;
    task->setOutputObject(compose(frame, false, nullptr, task));
    return true;
}

OComposeDocumentFrame::OperationTaskShared OComposeDocumentFrame::createTask(const FrameShared& frame)
{
    auto sequence = MOperationSequence::Create();
    auto controller = MTaskController::Create();
    auto context = MOperationContext::Create();
    auto operation = Create();
    operation->setIsSerializable(false);
    sequence->addOperation(operation);
    auto task = MOperationTask::Create(sequence, controller, context, nullptr, "");
    context->setDocumentFrame(frame);
    return task;
}

OComposeDocumentFrame::FrameShared OComposeDocumentFrame::getDocumentFrame(const TaskShared& task)
{
    auto context = getOperationContext(task);
    return context ? context->getDocumentFrame() : nullptr;
}

void OComposeDocumentFrame::setDocumentFrame(const TaskShared& task, const FrameShared& frame)
{
    if (auto context = getOperationContext(task))
        context->setDocumentFrame(frame);
}

bool OComposeDocumentFrame::acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&)
{
    return pass <= 1;
}

} // namespace NProcess

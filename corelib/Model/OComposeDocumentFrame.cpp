#include "Model/OComposeDocumentFrame.h"

#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Model/MFrameStatistics.h"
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

// What a run of a part of a frame holds: the plan of its operations (MOperationSequence::regionPlan,
// its first entry what the frame's data must hold) and the part the run leaves.
struct FramePart
{
    bool regional = false;
    std::vector<NCore::PixelRect> plan;
    NCore::PixelRect made;
};

// The part of the frame a run of the context's region makes and reads. The first pass makes what the
// second pass's operations read of it (the region, or more), the second the region itself from what the
// first left. Nothing regional for a context without a region or a document whose frames have no pixels.
FramePart planPart(MOperationContext& context, NModel::MDocument& document, uint64_t index,
                   MOperationSequence* sequence, const MOperation::TaskShared& task,
                   const std::shared_ptr<MTypeVector>& types)
{
    FramePart part;
    NCore::PixelRect frameRect;
    const NCore::PixelRect region = context.getRegion();
    if (region.empty() || !document.getFrameDataRect(index, context.getFrameScaleValue(), frameRect))
        return part;
    const NCore::PixelRect wanted = region.intersected(frameRect);
    if (wanted.empty())
        return part;
    const uint64_t pass = context.getPassValue();
    part.made = wanted;
    if (pass == 0 && sequence) {
        // The second pass runs on what the first leaves: the first leaves what the second reads.
        (void)context.setPassValue(1);
        part.made = sequence->regionPlan(task, types, wanted, frameRect).front();
        (void)context.setPassValue(pass);
    }
    part.plan = sequence ? sequence->regionPlan(task, types, part.made, frameRect)
                         : std::vector<NCore::PixelRect>{part.made};
    part.regional = true;
    return part;
}

// Cuts the task's picture to the part where that is less than it holds.
void trimTo(NModel::MDocument& document, const MOperation::TaskShared& task, const NCore::PixelRect& part)
{
    const auto picture = task->getOutputObject();
    if (!picture || task->getInputObject() != picture)
        return;
    const auto cut = document.cropFrameData(picture, part);
    if (!cut || cut == picture)
        return;
    task->setInputObject(cut);
    task->setOutputObject(cut);
}

// Tells each operation of a run of a part, as it starts, what the run keeps of the picture it makes.
MOperationSequence::StepStart keepingPlan(MOperationContext& context,
                                          const std::vector<NCore::PixelRect>& plan)
{
    return [&context, &plan](uint64_t position, MOperation& operation) {
        context.setKeptPart(&operation, position + 1 < plan.size() ? plan[position + 1] : NCore::PixelRect());
    };
}

// Reads what the operations of the frame read over the whole frame at the scale, for a run that cannot
// read it of its own pictures: the operations up to the last of them that reads figures run on the whole
// frame, and those after it not at all; their figures go into the statistics. With stages, the reading
// keeps its pictures there and starts after the operations that did not change since the last reading,
// at latestStart at the latest (the first operation whose figures the run lacks, which must run). False
// when the run did not end (failed, or told to stop: interrupted is set then).
bool readWholeFigures(NModel::MDocument& document, const NModel::MDocumentFrame::Shared& frame,
                      MOperationSequence& sequence, const MOperationContext& context,
                      const std::shared_ptr<MTypeVector>& types, float scale,
                      const MOperation::TaskShared& task, const MRunStatistics::Shared& statistics,
                      const NModel::MFrameStageRecords::Shared& records, NModel::MFrameStageCache* stages,
                      uint64_t latestStart, bool& interrupted)
{
    const auto controller = task->getController();
    const uint64_t interruptions = controller ? controller->getInterruptionCount() : 0;
    auto reading = MOperationContext::Create(nullptr, frame, context.getCompositionFrame(), nullptr);
    reading->setOperationData(context.getOperationData());
    (void)reading->setPassValue(context.getPassValue());
    (void)reading->setIsPreviewValue(context.getIsPreviewValue());
    (void)reading->setIsPreviewWidgetValue(context.getIsPreviewWidgetValue());
    (void)reading->setFrameScaleValue(scale);
    reading->setRegion(NCore::PixelRect{0, 0, 1, 1});
    reading->setStatistics(statistics);
    reading->setRunHold(context.getRunHold());
    auto step = makeStepTask(reading, task->getController());
    if (!sequence.initialize(step))
        return false;
    const FramePart part = planPart(*reading, document, frame->getIndexValue(), &sequence, step, types);
    if (!part.regional)
        return false;
    const bool staged = stages && records;
    NModel::MFrameStageCache::Start start;
    if (staged)
        start = stages->begin(records, NModel::MFrameStageCache::settingsOf(*reading, types), &part.plan,
                              latestStart);
    const auto data = start.picture
                          ? start.picture
                          : document.getFrameDataPart(frame->getIndexValue(), scale, part.plan.front());
    if (!data)
        return false;
    step->setInputObject(data);
    step->setOutputObject(data);
    step->setRunnable(sequence.This());
    const NModel::MFrameStageCache::Trim trim = [&](uint64_t position) {
        if (position + 1 < part.plan.size())
            trimTo(document, step, part.plan[position + 1]);
    };
    const auto starting = keepingPlan(*reading, part.plan);
    const uint64_t end = sequence.endOfWholeFigures(step, types);
    const bool ran =
        staged ? stages->execute(start, sequence, step, types, trim, end, starting)
               : sequence.execute(
                     step, types, 0, [&](uint64_t position, bool) { trim(position); }, starting, end);
    reading->setKeptPart(nullptr, NCore::PixelRect());
    interrupted = controller && controller->getInterruptionCount() != interruptions;
    return ran && !interrupted && step->getErrorsValue().empty();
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
    const bool runs = sequence && sequence->isEnabled(sequenceTask);
    if (runs)
        (void)sequence->initialize(sequenceTask);
    const float scale = context->getFrameScaleValue();
    const uint64_t index = frame->getIndexValue();
    // Kept pictures stand for the frame's data with the operations before them applied, so they serve only
    // a first pass that starts from that data, on the frame and operations their records describe.
    const bool staged = staging && staging->cache && staging->records && sequence &&
                        context->getPassValue() == 0 && !task->getInputObject() &&
                        NModel::MFrameStageCache::isClean(*context) &&
                        staging->records->describes(context->getCompositionFrame(), *sequence);
    // The figures the operations read over the whole frame: those kept of earlier runs, or read first at
    // the staging's scale where this run cannot read them of its own pictures. The pictures kept after an
    // operation depend on the figures it was given.
    NModel::MFrameStageRecords::Shared records = staged ? staging->records : nullptr;
    const auto book = staged && runs ? staging->statistics : nullptr;
    std::string figureSettings;
    if (book) {
        if (!context->getStatistics())
            context->setStatistics(MRunStatistics::Create());
        figureSettings = NModel::MFrameStageCache::settingsBesideScale(*context, types);
        NModel::MFrameStatistics::Run given{staging->records.get(), figureSettings, scale,
                                            !context->getRegion().empty(), staging->statisticsScale};
        auto notes = book->give(given, *sequence, *context->getStatistics());
        const float reading = given.readingScale();
        const uint64_t lacking = sequence->firstLackingWholeFigures(sequenceTask, types);
        if (lacking < sequence->getOperationCount() && (given.part || reading != scale)) {
            const auto read = MRunStatistics::Create();
            bool interrupted = false;
            // A reading at full size (the view at rest) keeps nothing: its pictures would take the memory
            // of the whole frame for a reading the next change does not make.
            const auto stages = reading < 1.0f ? book->getReadingStages() : nullptr;
            if (readWholeFigures(*document, frame, *sequence, *context, types, reading, task, read,
                                 staging->records, stages.get(), lacking, interrupted))
                book->keep(staging->records, figureSettings, reading, *sequence, *read);
            // The poll that told the reading to stop has taken the word: the run stops here.
            if (interrupted)
                return nullptr;
            (void)sequence->initialize(sequenceTask);
            notes = book->give(given, *sequence, *context->getStatistics());
        }
        records = staging->records->withNotes(notes);
    }
    // A run of a part of the frame: what the picture must hold before each operation, so that the part
    // comes out as the whole frame's composition has it there.
    const FramePart part = planPart(*context, *document, index, sequence.get(), sequenceTask, types);
    const std::vector<NCore::PixelRect>* plan = part.regional ? &part.plan : nullptr;
    NModel::MFrameStageCache::Start start;
    if (staged) {
        // A run of the whole frame needs the whole frame at every step: a picture kept of a part serves it
        // not.
        std::vector<NCore::PixelRect> whole;
        NCore::PixelRect frameRect;
        if (!plan && document->getFrameDataRect(index, scale, frameRect))
            whole.assign(sequence->getOperationCount() + 1, frameRect);
        start = staging->cache->begin(records, NModel::MFrameStageCache::settingsOf(*context, types),
                                      plan ? plan : (whole.empty() ? nullptr : &whole));
    }
    // The operations work in place on the object the document delivers for the frame.
    auto data = start.picture ? start.picture : task->getInputObject();
    const auto fresh = [&] {
        return plan ? document->getFrameDataPart(index, scale, part.plan.front()) : frame->getData(scale);
    };
    if (!data)
        data = fresh();
    sequenceTask->setInputObject(data);
    sequenceTask->setOutputObject(data);
    // After each operation the picture is cut to what the next one needs, where that is less; but for a
    // caller that takes the margin, not where every operation left reads the run's own part alone: their
    // work on the margin costs less than a copy of the part.
    const auto onlyPartLeft = [&](uint64_t position) {
        if (!context->takesMargin())
            return false;
        for (size_t next = position + 1; next < plan->size(); ++next)
            if (!((*plan)[next] == plan->back()))
                return false;
        return true;
    };
    const NModel::MFrameStageCache::Trim trim = [&](uint64_t position) {
        if (plan && position + 1 < plan->size() && !onlyPartLeft(position))
            trimTo(*document, sequenceTask, (*plan)[position + 1]);
    };
    const auto starting = plan ? keepingPlan(*context, *plan) : nullptr;

    if (runs) {
        sequenceTask->setRunnable(sequence);
        if (staged)
            (void)staging->cache->execute(start, *sequence, sequenceTask, types, trim, UINT64_MAX, starting);
        else if (plan)
            (void)sequence->execute(
                sequenceTask, types, 0, [&](uint64_t position, bool) { trim(position); }, starting);
        else
            (void)sequence->execute(sequenceTask, types);
        context->setKeptPart(nullptr, NCore::PixelRect());
    } else if (start.picture) {
        // A picture kept after an operation that no longer runs cannot be: the frame starts anew.
        data = fresh();
        sequenceTask->setInputObject(data);
        sequenceTask->setOutputObject(data);
    }
    if (book)
        book->keep(staging->records, figureSettings, scale, *sequence, *context->getStatistics());
    if (part.regional && !context->takesMargin())
        trimTo(*document, sequenceTask, part.made);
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

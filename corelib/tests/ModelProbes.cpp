/*
 * Supplies small documents, assemblies and operations whose effects can be read back as a number
 * and a text trace. A probe document makes the frame data, operations change its value and append
 * their names, and ProbeCompose merges the data of several frames into one. ProbeCollect then
 * stores the outcome per composition frame, where a test reads it through results. makeComposition
 * builds the assemblies and documents that feed this path. Run and fetch counts are atomic and the
 * collected results sit behind a mutex, because several workers may update them at once.
 */
#include "ModelProbes.h"

#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <chrono>
#include <thread>

namespace ModelProbes {

using namespace NReflection;

// The string names the base type and has to agree with the C++ base given to ZAVREK_CLASS in the
// header. ProbeAssembly alone passes a further statement, which labels its type "Track".
ZAVREK_DEFINE_CLASS(ProbeFrameData, "MCompound", ProbeFrameData_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeDocument, "MDocument", ProbeDocument_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeSpecialFrame, "MDocumentFrame", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeSpecialDocument, "ProbeDocument", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Track"));)
ZAVREK_DEFINE_CLASS(ProbeSpecialAssembly, "ProbeAssembly", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeAdd, "MOperation", ProbeAdd_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeStage, "MOperation", ProbeStage_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeDouble, "MTransformOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeFail, "MOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeCompose, "OComposeDocumentFrame", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeCollect, "MCompositionOperation", ZAVREK_NO_FIELDS)

ProbeFrameData::Shared dataOf(const MObject::Shared& object)
{
    // Gives null for a null object as well as for one of another class, so callers need a single
    // check.
    return std::dynamic_pointer_cast<ProbeFrameData>(object);
}

ProbeDocument::Shared ProbeDocument::Create(const std::string& name, uint64_t frames, double base)
{
    auto document = Create();
    document->setNameValue(name);
    document->setFramesValue(frames);
    document->setBaseValue(base);
    return document;
}

// The scale is only recorded and does not change the value. Frame 2 of a document "a1d0" with base
// 1000 gives the value 1002 and the trace "a1d0@2;".
MObject::Shared ProbeDocument::getFrameData(uint64_t index, float scale)
{
    ++fetches;
    lastScale = scale;
    auto data = ProbeFrameData::Create();
    data->setValueValue(getBaseValue() + double(index));
    data->append(getNameValue() + "@" + std::to_string(index));
    return data;
}

// Null data counts as a release of the frame; other data is accepted but not stored, so a later
// fetch still gives the original value.
bool ProbeDocument::setFrameData(uint64_t, const MObject::Shared& data)
{
    if (!data)
        ++releases;
    return true;
}

std::shared_ptr<MType> ProbeDocument::getFrameDataType()
{
    return ProbeFrameData::Class();
}

// Repeats the setters of ProbeDocument::Create because that function would make an object of the
// base class.
ProbeSpecialDocument::Shared ProbeSpecialDocument::Create(const std::string& name, uint64_t frames,
                                                          double base)
{
    auto document = Create();
    document->setNameValue(name);
    document->setFramesValue(frames);
    document->setBaseValue(base);
    return document;
}

std::shared_ptr<MDocumentFrame> ProbeSpecialDocument::getFrame(uint64_t index)
{
    auto frame = ProbeSpecialFrame::Create();
    frame->setDocument(This());
    frame->setIndexValue(index);
    return frame;
}

// Lays the documents end to end. With 3 and 5 frames, global frame 4 is past the first document,
// so first becomes 3 and the second is returned with local 1. A document without frames covers
// nothing and is passed over. Beyond the last frame the result is null and local is left as it
// was.
ProbeAssembly::DocumentShared ProbeAssembly::coveringDocument(uint64_t frame, uint64_t& local) const
{
    auto documents = getDocuments();
    if (!documents)
        return nullptr;
    uint64_t first = 0;
    for (const auto& document : documents->getItems()) {
        const uint64_t count = document->getFrameCount();
        if (frame < first + count) {
            local = frame - first;
            return document;
        }
        first += count;
    }
    return nullptr;
}

ProbeAssembly::FrameShared ProbeAssembly::getDocumentFrame(uint64_t frame)
{
    uint64_t local = 0;
    auto document = coveringDocument(frame, local);
    return document ? document->getFrame(local) : nullptr;
}

// The document decides between index and -1, since a local index of 0 is a valid answer.
int32_t ProbeAssembly::getDocumentFrameIndex(uint64_t frame) const
{
    uint64_t local = 0;
    return coveringDocument(frame, local) ? static_cast<int32_t>(local) : -1;
}

// Sets the amount on the parameter that initialize creates, so the parameterless Create has to
// have run initialize by then.
ProbeAdd::Shared ProbeAdd::Create(const std::string& name, double amount)
{
    auto operation = Create();
    operation->setNameValue(name);
    operation->getAmount()->setValue(amount);
    return operation;
}

bool ProbeAdd::initialize()
{
    MOperation::initialize();
    setAmount(MDoubleParameter::Create("Amount", 1, -1e9, 1e9, 1, false));
    setPassesValue(1);
    return true;
}

// Passes is a bit mask: 5 (binary 101) accepts passes 0 and 2 but not 1. The limit is tested
// before the shift, because shifting by the width of the value or more is undefined.
bool ProbeAdd::acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&)
{
    return pass < 31 && (getPassesValue() >> pass & 1) != 0;
}

// Counts the run before looking at the data, so a run that fails for lack of data is included.
bool ProbeAdd::doExecute(const TaskShared& task)
{
    ++runs;
    auto data = dataOf(task->getOutputObject());
    if (!data) {
        task->addError("no frame data to work on");
        return false;
    }
    data->setValueValue(data->getValueValue() + getAmount()->getValue(getOperationContext(task)));
    data->append(getNameValue());
    return true;
}

ProbeStage::Shared ProbeStage::Create(const std::string& name, double amount, Behaviour behaviour)
{
    auto operation = Create();
    operation->setNameValue(name);
    operation->getAmount()->setValue(amount);
    operation->setBehaviourValue(behaviour);
    return operation;
}

bool ProbeStage::initialize()
{
    MOperation::initialize();
    setAmount(MDoubleParameter::Create("Amount", 1, -1e9, 1e9, 1, false));
    setBehaviourValue(Adds);
    setReadsOthersValue(false);
    setSubOperations(MOperationSequence::Create());
    return true;
}

// A local static gives one count for all instances. Nothing here resets it, so a test has to zero
// it or compare with an earlier reading.
std::atomic<int>& ProbeStage::runs()
{
    static std::atomic<int> count{0};
    return count;
}

// Cases that break reach the shared end, which adds the amount and traces the name; cases that
// return skip it. The run is counted first, even if data or context is missing.
bool ProbeStage::doExecute(const TaskShared& task)
{
    ++runs();
    auto data = dataOf(task->getOutputObject());
    const auto context = getOperationContext(task);
    if (!data || !context)
        return false;
    const double amount = getAmount()->getValue(context);
    const auto controller = task->getController();
    switch (getBehaviourValue()) {
    case Fails:
        task->addError(getNameValue() + " failed");
        return false;
    case ReportsError:
        task->addError(getNameValue() + " went wrong");
        break;
    case Warns:
        task->addWarning(getNameValue() + " warns");
        break;
    case StopsMidway:
        data->setValueValue(data->getValueValue() + amount / 2);
        data->append(getNameValue() + "/2");
        if (controller) {
            (void)controller->abort();
            (void)controller->interrupt();
        }
        return true;
    case LeavesItem:
        (void)context->setContextItem(3, MString::Create("left behind"));
        break;
    // A missing frame, document, sequence or last ProbeStage contributes 0. The step's own amount
    // still follows: with 2 here and 10 in the last operation, the value rises by 12.
    case AddsTheLastAmount: {
        const auto frame = context->getDocumentFrame();
        const auto document = frame ? frame->getDocument() : nullptr;
        const auto sequence = document ? document->getOperationSequence() : nullptr;
        const auto count = sequence ? sequence->getOperationCount() : 0;
        const auto last = count ? ProbeStage::Cast(sequence->getOperation(count - 1)) : nullptr;
        data->setValueValue(data->getValueValue() + (last ? last->getAmount()->getValue(context) : 0));
        break;
    }
    // The sub-operations get the same task, so they change the same data, and their names come
    // before this step's own in the trace. Their results are ignored: one that fails does not stop
    // the others.
    case RunsSubOperations: {
        const auto sequence = getSubOperations();
        for (uint64_t i = 0; sequence && i < sequence->getOperationCount(); ++i)
            if (const auto operation = sequence->getOperation(i))
                if (operation->isEnabled(task))
                    (void)operation->execute(task);
        break;
    }
    // Polls after each of the 8 sleeps, so a stop is noticed within about one sleep and leaves the
    // data unchanged.
    case TakesItsTime:
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(250));
            if (controller && controller->interrupt())
                return false;
        }
        break;
    case FailsOutOfPlace:
        task->addError(getNameValue() + " failed");
        // Leaves a recognisable partial result: an amount of 10 puts -10 in the output.
        if (NProcess::MOperationTask::isOutOfPlace(task))
            data->setValueValue(-amount);
        return false;
    case WritesOutOfPlace:
        // Copies the input over first, so that the shared end adds to the copy: input 7 and amount
        // 3 give output 10 while the input stays 7. Without a separate input object the step
        // fails.
        if (NProcess::MOperationTask::isOutOfPlace(task)) {
            const auto input = dataOf(task->getInputObject());
            if (!input || input == data)
                return false;
            data->setValueValue(input->getValueValue());
            data->setTraceValue(input->getTraceValue());
        }
        break;
    // Adds lands here, as does a number outside the enum.
    default:
        break;
    }
    data->setValueValue(data->getValueValue() + amount);
    data->append(getNameValue());
    return true;
}

// Doubling makes the order of steps visible: 1 plus 2, then doubled, is 6, while 1 doubled, plus
// 2, is 4.
bool ProbeDouble::doExecute(const TaskShared& task)
{
    auto data = dataOf(task->getOutputObject());
    if (!data)
        return false;
    data->setValueValue(data->getValueValue() * 2);
    data->append("x2");
    return true;
}

bool ProbeFail::doExecute(const TaskShared& task)
{
    task->addError("probe operation failed");
    return false;
}

bool ProbeCompose::doExecute(const TaskShared& task)
{
    ++runs;
    auto input = dataOf(task->getInputObject());
    auto output = dataOf(task->getOutputObject());
    if (!input)
        return false;
    if (!output) {
        // The input object itself becomes the output, not a copy, so later frames are added into
        // the first frame's data.
        task->setOutputObject(input);
        return true;
    }
    // Skips an input that already is the output, whose value would otherwise be doubled. Since
    // append adds its own ";", composing "a1d0@0;" onto "a0d0@0;" gives "a0d0@0;+a1d0@0;;".
    if (output != input) {
        output->setValueValue(output->getValueValue() + input->getValueValue());
        output->append("+" + input->getTraceValue());
    }
    return true;
}

bool ProbeCollect::doExecute(const TaskShared& task)
{
    auto frame = getCompositionFrame(task);
    auto data = dataOf(getFirstOutputObject(task, nullptr));
    if (!frame)
        return false;
    // Covers both the map lookup and the update of the entry. A later pass overwrites value and
    // trace while writes keeps counting, so two passes leave 2. Missing data is stored as -1 with
    // an empty trace.
    std::lock_guard<std::mutex> lock(m_lock);
    auto& result = m_results[frame->getGlobalIndexValue()];
    result.value = data ? data->getValueValue() : -1;
    result.trace = data ? data->getTraceValue() : std::string();
    ++result.writes;
    return true;
}

// Returns a copy made under the lock, so the caller can read it while workers go on writing.
std::map<uint64_t, ProbeCollect::Result> ProbeCollect::results() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_results;
}

// For {{3, 5}, {2}} the documents are a0d0 (base 0), a0d1 (base 100) and a1d0 (base 1000). A
// single frame's value then tells its source, 102 being frame 2 of a0d1, as long as documents have
// at most 100 frames and assemblies at most 10 documents.
MDocumentComposition::Shared makeComposition(const std::vector<std::vector<uint64_t>>& frameCounts)
{
    // Assemblies are made by type name: the type is registered first, as its package would.
    ProbeAssembly::Class();
    auto composition = MDocumentComposition::Create();
    for (uint64_t a = 0; a < frameCounts.size(); ++a) {
        auto assembly = composition->addAssembly("ProbeAssembly");
        for (uint64_t k = 0; k < frameCounts[a].size(); ++k) {
            auto document = ProbeDocument::Create("a" + std::to_string(a) + "d" + std::to_string(k),
                                                  frameCounts[a][k], 1000.0 * double(a) + 100.0 * double(k));
            document->setComposeOperation(ProbeCompose::Create());
            assembly->addDocument(document);
        }
    }
    return composition;
}

} // namespace ModelProbes

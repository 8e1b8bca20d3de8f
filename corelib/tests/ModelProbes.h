#pragma once

// Reflected document, assembly and operation types of the tests of documents, compositions and frame
// composition, shared by the core tests and the threaded tests.

#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MCompositionOperation.h"
#include "Process/MDoubleParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MDouble.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace ModelProbes {

using namespace NModel;
using namespace NProcess;
using NReflection::MBoolean;
using NReflection::MDouble;
using NReflection::MInteger;
using NReflection::MString;

#define ProbeFrameData_FIELDS(F, C)                                                                          \
    F(C, SCALAR, Value, MDouble)                                                                             \
    F(C, SCALAR, Trace, MString)

// What a probe document delivers for a frame: a number the operations change and the trace of every step
// that touched it, each followed by ";".
class ProbeFrameData : public NReflection::MCompound
{
    ZAVREK_CLASS(ProbeFrameData, NReflection::MCompound, ProbeFrameData_FIELDS)

public:
    void append(const std::string& step) { setTraceValue(getTraceValue() + step + ";"); }
};

#define ProbeDocument_FIELDS(F, C)                                                                           \
    F(C, SCALAR, Frames, MIndex)                                                                             \
    F(C, SCALAR, Base, MDouble)

// A document of Frames frames; frame i delivers the value Base + i, traced as "<name>@<i>", as a new
// object on every request.
class ProbeDocument : public MDocument
{
    ZAVREK_CLASS(ProbeDocument, MDocument, ProbeDocument_FIELDS)

public:
    static Shared Create(const std::string& name, uint64_t frames, double base = 0);

    uint64_t getFrameCount() const override { return getFramesValue(); }
    bool hasFrame(uint64_t index) const override { return index < getFramesValue(); }
    MObject::Shared getFrameData(uint64_t index, float scale) override;
    bool setFrameData(uint64_t index, const MObject::Shared& data) override;
    std::shared_ptr<MType> getFrameDataType() override;

    std::atomic<int> fetches{0};
    std::atomic<int> releases{0};
    std::atomic<float> lastScale{-1};
};

class ProbeSpecialFrame : public MDocumentFrame
{
    ZAVREK_CLASS(ProbeSpecialFrame, MDocumentFrame, ZAVREK_NO_FIELDS)
};

// A document whose frames are of their own frame class.
class ProbeSpecialDocument : public ProbeDocument
{
    ZAVREK_CLASS(ProbeSpecialDocument, ProbeDocument, ZAVREK_NO_FIELDS)

public:
    static Shared Create(const std::string& name, uint64_t frames, double base = 0);
    std::shared_ptr<MDocumentFrame> getFrame(uint64_t index) override;
};

// An assembly that hands out the frame of the document that covers a global frame, as the assemblies of
// the media library do.
class ProbeAssembly : public MDocumentAssembly
{
    ZAVREK_CLASS(ProbeAssembly, MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    FrameShared getDocumentFrame(uint64_t frame) override;
    int32_t getDocumentFrameIndex(uint64_t frame) const override;
    std::shared_ptr<MType> getDocumentFrameType() override { return MDocumentFrame::Class(); }

private:
    // The document that covers the global frame and the frame's local index in it.
    DocumentShared coveringDocument(uint64_t frame, uint64_t& local) const;
};

class ProbeSpecialAssembly : public ProbeAssembly
{
    ZAVREK_CLASS(ProbeSpecialAssembly, ProbeAssembly, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<MType> getDocumentFrameType() override { return ProbeSpecialFrame::Class(); }
    std::shared_ptr<MType> getDocumentType() override { return ProbeSpecialDocument::Class(); }
};

#define ProbeAdd_FIELDS(F, C)                                                                                \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, SCALAR, Passes, MInteger)

// Adds its amount to the frame data it runs on and traces its name; it takes part in the passes whose bits
// are set in Passes (pass 0 only by default).
class ProbeAdd : public MOperation
{
    ZAVREK_CLASS(ProbeAdd, MOperation, ProbeAdd_FIELDS)

public:
    static Shared Create(const std::string& name, double amount);
    bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>& task) override;

    std::atomic<int> runs{0};

protected:
    bool doExecute(const TaskShared& task) override;
};

#define ProbeStage_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, SCALAR, Behaviour, MInteger)                                                                        \
    F(C, SCALAR, ReadsOthers, MBoolean)

// A step of a sequence whose pictures a frame process keeps: it adds its amount to the frame data and
// traces its name, and counts its runs in one count for all its copies (a frame process runs copies of
// the operations the user edits). Its behaviour picks what else it does.
class ProbeStage : public MOperation
{
    ZAVREK_CLASS(ProbeStage, MOperation, ProbeStage_FIELDS)

public:
    enum Behaviour : int32_t {
        Adds = 0,
        // Answers false with an error, adding nothing.
        Fails,
        // Adds, reports an error and answers true.
        ReportsError,
        // Adds and warns.
        Warns,
        // Adds half, is told to stop (the stop is taken) and answers true all the same.
        StopsMidway,
        // Adds and leaves an item in the operation context.
        LeavesItem,
        // Adds the amount of the last operation of its document's sequence, which it reads while it runs.
        AddsTheLastAmount,
        // Runs its sub-operations on the frame data.
        RunsSubOperations,
        // Adds after taking its time (about 2 ms), looking for a stop all along; answers false when told.
        TakesItsTime,
        // Adds, and writes out of place when the task asks: the input's value and trace, with its own, go
        // into the output.
        WritesOutOfPlace,
        // Writes out of place when the task asks, and answers false with an error after writing part of
        // the output (in place it adds nothing).
        FailsOutOfPlace,
    };

    static Shared Create(const std::string& name, double amount, Behaviour behaviour = Adds);
    bool initialize() override;
    bool readsOtherOperations() const override { return getReadsOthersValue(); }
    bool writesOutOfPlace(const TaskShared&) override
    {
        return getBehaviourValue() == WritesOutOfPlace || getBehaviourValue() == FailsOutOfPlace;
    }

    // The runs of every probe step.
    static std::atomic<int>& runs();

protected:
    bool doExecute(const TaskShared& task) override;
};

// A transform that doubles the value.
class ProbeDouble : public MTransformOperation
{
    ZAVREK_CLASS(ProbeDouble, MTransformOperation, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

// Fails with a message.
class ProbeFail : public MOperation
{
    ZAVREK_CLASS(ProbeFail, MOperation, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

// A document's compose operation: the first frame becomes the output; every later frame is composed onto
// it, its value added and its trace appended after "+".
class ProbeCompose : public OComposeDocumentFrame
{
    ZAVREK_CLASS(ProbeCompose, OComposeDocumentFrame, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> runs{0};

protected:
    bool doExecute(const TaskShared& task) override;
};

// A composition operation that keeps, per composition frame, the first composed object the frame's task
// holds after the composition, as the export's saving step would write it. Several workers run it at once.
class ProbeCollect : public MCompositionOperation
{
    ZAVREK_CLASS(ProbeCollect, MCompositionOperation, ZAVREK_NO_FIELDS)

public:
    struct Result
    {
        double value = 0;
        std::string trace;
        int writes = 0;
    };

    std::map<uint64_t, Result> results() const;
    // Passes 0 and 1: the result kept is the one after the last pass.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>&) override { return pass <= 1; }

protected:
    bool doExecute(const TaskShared& task) override;

private:
    mutable std::mutex m_lock;
    std::map<uint64_t, Result> m_results;
};

// A composition of assemblies whose documents have the given frame counts, document k of assembly a named
// "a<a>d<k>" with base value 1000 * a + 100 * k, each with a ProbeCompose.
MDocumentComposition::Shared makeComposition(const std::vector<std::vector<uint64_t>>& frameCounts);
ProbeFrameData::Shared dataOf(const MObject::Shared& object);

} // namespace ModelProbes

/*
 * Times the composing of frames with next to no work on their content, so the figures show what
 * the object model and the scheduling cost. One benchmark executes a single frame's compose task
 * over N operations; the other starts a composition process on T workers and waits until its
 * controller counts a completion. Both use the same small classes: a document that delivers one
 * integer per frame, steps that do nothing and a compose operation that passes the first frame
 * through. The times are recorded under names that the ratios at the end refer to.
 */
#include "BenchCommon.h"

#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/MProcessComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProcessController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace NModel;
using namespace NProcess;
using namespace NReflection;

namespace {

using Clock = std::chrono::steady_clock;

#define CompositionBenchData_FIELDS(F, C) F(C, SCALAR, Value, MInteger)

// The data a bench document delivers for a frame: one number, no pixels.
class CompositionBenchData : public MCompound
{
    ZAVREK_CLASS(CompositionBenchData, MCompound, CompositionBenchData_FIELDS)
};

ZAVREK_DEFINE_CLASS(CompositionBenchData, "MCompound", CompositionBenchData_FIELDS)

#define CompositionBenchDocument_FIELDS(F, C) F(C, SCALAR, Frames, MIndex)

class CompositionBenchDocument : public MDocument
{
    ZAVREK_CLASS(CompositionBenchDocument, MDocument, CompositionBenchDocument_FIELDS)

public:
    // The document stores no frames, only their number, and makes the data on request.
    uint64_t getFrameCount() const override { return getFramesValue(); }
    bool hasFrame(uint64_t index) const override { return index < getFramesValue(); }
    MObject::Shared getFrameData(uint64_t index, float) override
    {
        auto data = CompositionBenchData::Create();
        // The index is narrowed to 32 bits, which the at most 1000 frames used here fit easily.
        data->setValueValue(static_cast<int32_t>(index));
        return data;
    }
};

ZAVREK_DEFINE_CLASS(CompositionBenchDocument, "MDocument", CompositionBenchDocument_FIELDS)

// Hands out the frame of the document that covers a global frame.
class CompositionBenchAssembly : public MDocumentAssembly
{
    ZAVREK_CLASS(CompositionBenchAssembly, MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    FrameShared getDocumentFrame(uint64_t frame) override
    {
        // With documents of 3 and 4 frames, global frame 5 is past the first (5 >= 3) and below 3
        // + 4, so it is frame 5 - 3 = 2 of the second. Frame 7 is past the end and gives null.
        uint64_t first = 0;
        for (const auto& document : getDocuments()->getItems()) {
            const uint64_t count = document->getFrameCount();
            if (frame < first + count)
                return document->getFrame(frame - first);
            first += count;
        }
        return nullptr;
    }
    std::shared_ptr<MType> getDocumentFrameType() override { return MDocumentFrame::Class(); }
};

ZAVREK_DEFINE_CLASS(CompositionBenchAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS)

// An operation of the bench's own that does no pixel work.
class CompositionBenchStep : public MOperation
{
    ZAVREK_CLASS(CompositionBenchStep, MOperation, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override
    {
        // Keeps the compiler from dropping the access to the output, the one thing this step does.
        benchmark::DoNotOptimize(task->getOutputObject().get());
        return true;
    }
};

ZAVREK_DEFINE_CLASS(CompositionBenchStep, "MOperation", ZAVREK_NO_FIELDS)

// A document's compose operation: the first frame is the output, later ones change nothing.
class CompositionBenchCompose : public OComposeDocumentFrame
{
    ZAVREK_CLASS(CompositionBenchCompose, OComposeDocumentFrame, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override
    {
        if (!task->getOutputObject())
            task->setOutputObject(task->getInputObject());
        return true;
    }
};

ZAVREK_DEFINE_CLASS(CompositionBenchCompose, "OComposeDocumentFrame", ZAVREK_NO_FIELDS)

class CompositionBenchController : public MProcessController
{
    ZAVREK_CLASS(CompositionBenchController, MProcessController, ZAVREK_NO_FIELDS)

public:
    std::atomic<long> completions{0};

protected:
    // The release pairs with the acquire in the waiting loop of ProcessCompositionFrames, so what
    // this thread wrote before completing is visible to the benchmark once it sees the count.
    void onProcessCompleted() override { completions.fetch_add(1, std::memory_order_release); }
};

ZAVREK_DEFINE_CLASS(CompositionBenchController, "MProcessController", ZAVREK_NO_FIELDS)

CompositionBenchDocument::Shared benchDocument(uint64_t frames, long operations)
{
    auto document = CompositionBenchDocument::Create();
    document->setFramesValue(frames);
    document->setComposeOperation(CompositionBenchCompose::Create());
    for (long i = 0; i < operations; ++i)
        document->addOperation(CompositionBenchStep::Create());
    return document;
}

// One document frame whose document carries N operations, composed as a renderer composes it.
void ComposeDocumentFrame(benchmark::State& state)
{
    const long n = state.range(0);
    auto assembly = CompositionBenchAssembly::Create();
    auto document = benchDocument(1, n);
    assembly->addDocument(document);
    // Document, frame and task are made once outside the loop, so only execute is timed.
    auto frame = document->getFrame(0);
    auto task = OComposeDocumentFrame::createTask(frame);
    task->getOperationContext()->setFrameScaleValue(1.0f);
    double total = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto from = Clock::now();
        benchmark::DoNotOptimize(task->execute());
        total += std::chrono::duration<double, std::nano>(Clock::now() - from).count();
        ++runs;
    }
    const double perFrame = total / double(runs);
    state.counters["ns/frame"] = perFrame;
    // This divides the whole frame time, fixed cost included: 5000 ns with 10 operations shows as
    // 500. At N = 1 the fixed cost falls on one operation, and its share shrinks as N grows.
    state.counters["ns/operation"] = perFrame / double(n);
    ZavrekBench::record("ComposeDocumentFramePerFrame", n, perFrame);
}

// F frames of a composition of two assemblies, composed by the composition process on T workers.
void ProcessCompositionFrames(benchmark::State& state)
{
    const long workers = state.range(0);
    // The filter of the smoke run selects the rows with 1000 frames; they are then cut to 20 here.
    const long frames = ZavrekBench::smoke ? 20 : state.range(1);
    // Both classes are touched before they are asked for by name below.
    MProcessComposition::Class();
    CompositionBenchAssembly::Class();
    auto composition = MDocumentComposition::Create();
    // Each assembly gets one document with the full number of frames and five operations. The
    // composition is shared by all iterations.
    for (int a = 0; a < 2; ++a)
        composition->addAssembly("CompositionBenchAssembly")->addDocument(benchDocument(frames, 5));
    for (auto _ : state) {
        // Controller and process are made anew for each iteration, so the completion count starts
        // at 0.
        auto controller = CompositionBenchController::Create();
        auto process = MProcessComposition::Cast(
            MProcess::CreateLiveProcess("MProcessComposition", 8000, controller, workers));
        process->addCompositionOperation(OComposeCompositionFrame::Create());
        process->setComposition(composition);
        // The clock starts after the set-up, so the making of the process is not part of the time.
        const auto from = Clock::now();
        controller->start();
        // The end is noticed only after a sleep: 200 us late is 2 us per frame at 100 frames, but
        // 0.2 us at 1000.
        while (controller->completions.load(std::memory_order_acquire) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
        state.SetIterationTime(elapsed);
        // 0.05 s for 100 frames gives 2000 frames/s and 500 us/frame, and is recorded as 500000
        // ns.
        state.counters["frames/s"] = double(frames) / elapsed;
        state.counters["us/frame"] = elapsed * 1e6 / double(frames);
        ZavrekBench::record("ProcessCompositionT" + std::to_string(workers), frames,
                            elapsed * 1e9 / double(frames));
        // The process is ended after the time was taken, so its shutdown is not counted.
        process->terminateProcess();
    }
}

} // namespace

// The argument is the number of operations on the document.
BENCHMARK(ComposeDocumentFrame)->Arg(1)->Arg(10)->Arg(100);
// The arguments are workers, then frames. Manual time makes the library report the value given to
// SetIterationTime, and one iteration means each row is a single run of the process.
BENCHMARK(ProcessCompositionFrames)
    ->Args({1, 100})
    ->Args({2, 100})
    ->Args({4, 100})
    ->Args({8, 100})
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->Args({4, 1000})
    ->Args({8, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace {
// The speed-up of T workers over one: the time per frame of one worker against that of T.
const bool compositionRatios = [] {
    // These names must match the ones ProcessCompositionFrames builds from its worker count. They
    // are registered at static initialisation, and main prints the ratios after the benchmarks
    // have run.
    for (const char* workers : {"2", "4", "8"})
        ZavrekBench::addRatio("ProcessCompositionT1", std::string("ProcessCompositionT") + workers);
    return true;
}();
} // namespace

#include "BenchCommon.h"
#include "BenchTenParameters.h"

#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"

#include <chrono>
#include <map>

using namespace NModel;
using namespace NReflection;

namespace {

// A document of one frame: the unit a photo project is made of.
class SnapshotBenchDocument : public MDocument
{
    ZAVREK_CLASS(SnapshotBenchDocument, MDocument, ZAVREK_NO_FIELDS)

public:
    uint64_t getFrameCount() const override { return 1; }
    bool hasFrame(uint64_t index) const override { return index == 0; }
};

ZAVREK_DEFINE_CLASS(SnapshotBenchDocument, "MDocument", ZAVREK_NO_FIELDS)

// Global frame i is the one frame of document i.
class SnapshotBenchAssembly : public MDocumentAssembly
{
    ZAVREK_CLASS(SnapshotBenchAssembly, MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    FrameShared getDocumentFrame(uint64_t frame) override
    {
        auto document = getDocument(frame);
        return document ? document->getFrame(0) : nullptr;
    }
    int32_t getDocumentFrameIndex(uint64_t frame) const override
    {
        return frame < getDocumentCount() ? 0 : -1;
    }
    std::shared_ptr<MType> getDocumentFrameType() override { return MDocumentFrame::Class(); }
};

ZAVREK_DEFINE_CLASS(SnapshotBenchAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS)

struct SnapshotBenchProject
{
    MModel::Shared model;
    MDocumentComposition::Shared composition;
    // The frame in the middle of the project, as a canvas shows it.
    MCompositionFrame::Shared frame;
};

// A project of n one-frame documents in one assembly of a composition, each with ten operations of ten
// parameters.
SnapshotBenchProject makeSnapshotProject(long n)
{
    SnapshotBenchDocument::Class();
    SnapshotBenchAssembly::Class();
    SnapshotBenchProject project{MModel::Create(), MDocumentComposition::Create(), nullptr};
    auto assembly = project.composition->addAssembly("SnapshotBenchAssembly");
    for (long d = 0; d < n; ++d) {
        auto document = SnapshotBenchDocument::Create();
        document->setNameValue("document " + std::to_string(d));
        for (int k = 0; k < 10; ++k)
            document->addOperation(ProjectBenchTypes::BenchTenParameters::Create());
        assembly->addDocument(document);
    }
    project.model->getModelItems()->addItem(project.composition);
    project.frame = project.composition->getCompositionFrame(uint64_t(n / 2));
    return project;
}

const SnapshotBenchProject& snapshotProjectOf(long n)
{
    static std::map<long, SnapshotBenchProject> cache;
    auto& project = cache[n];
    if (!project.model)
        project = makeSnapshotProject(n);
    return project;
}

// The smoke run keeps the benchmark running in CI; ten documents serve for that.
long snapshotProjectSize(const benchmark::State& state)
{
    return ZavrekBench::smoke ? 10 : state.range(0);
}

// Milliseconds the snapshot holds the calling thread, the one that edits the model.
template <class Body> void timedSnapshot(benchmark::State& state, const char* name, Body body)
{
    const long n = snapshotProjectSize(state);
    const auto& project = snapshotProjectOf(n);
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(body(project, n).get());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    if (rounds) {
        state.counters["ms"] = total / double(rounds);
        ZavrekBench::record(name, n, total / double(rounds) * 1e6);
    }
}

// What a canvas render needs: a frame its worker may compose while the user edits the project.
void SnapshotCompositionFrame(benchmark::State& state)
{
    timedSnapshot(state, "SnapshotCompositionFrame",
                  [](const SnapshotBenchProject& project, long) { return project.frame->createSnapshot(); });
}

// What a composition export needs: every frame.
void SnapshotComposition(benchmark::State& state)
{
    timedSnapshot(state, "SnapshotComposition", [](const SnapshotBenchProject& project, long) {
        return project.composition->createSnapshot();
    });
}

void snapshotSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10)->Arg(100)->Arg(1000);
}

} // namespace

BENCHMARK(SnapshotCompositionFrame)->Apply(snapshotSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotComposition)->Apply(snapshotSizes)->Unit(benchmark::kMillisecond);

/*
 * Times three parts of the processing layer: reading a parameter's value, evaluating a tone curve,
 * and rebuilding the list of an operation library. The parameter benchmarks are stamped out by one
 * macro, which builds the parameter on the benchmark's thread and has readOnWorker() read it on
 * another. The curve is evaluated directly and through a CurveTable, on the same knots and the
 * same x values, so that the two can be compared. The library benchmarks create their operation
 * types at run time and keep them for the rest of the process.
 */
#include "BenchCommon.h"

#include "Process/CurveTable.h"
#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MCubicSpline.h"
#include "Process/MCurveParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MLabelParameter.h"
#include "Process/MLongParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationLibrary.h"
#include "Process/MPositionParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTextParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPackage.h"

#include "Reflection/MBitField.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace NProcess;
using namespace NReflection;

namespace {

// Reads the value n times per iteration on a worker thread, as a render does, timing only the reads, and
// counts what they allocate.
template <class Read> void readOnWorker(benchmark::State& state, Read read)
{
    const long n = state.range(0);
    long allocated = 0;
    for (auto _ : state) {
        double seconds = 0;
        // A new thread for each iteration. The counter and the clock are both read inside it, so
        // starting and joining the thread stay out of the time.
        std::thread worker([&] {
            const long before = ZavrekBench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < n; ++i)
                benchmark::DoNotOptimize(read());
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            allocated += ZavrekBench::allocationCount() - before;
        });
        // The worker writes seconds and allocated through references, so it must have ended before
        // they are used here.
        worker.join();
        // Takes effect through UseManualTime in PARAMETER_BENCH; the reported time is this value.
        state.SetIterationTime(seconds);
    }
    // An average over all reads: 3 iterations of 1000 reads with 3000 allocations give 1.
    state.counters["allocations/call"] = double(allocated) / double(state.iterations() * n);
    state.SetItemsProcessed(state.iterations() * n);
}

// The expression make is evaluated once per run of the benchmark, outside the timing. Its commas
// must sit inside parentheses, since braces do not hide a comma from the preprocessor; the lambdas
// below keep to this.
#define PARAMETER_BENCH(Name, make)                                                                          \
    void BM_ParameterGetValue_##Name(benchmark::State& state)                                                \
    {                                                                                                        \
        auto parameter = make;                                                                               \
        readOnWorker(state, [&] { return parameter->getValue(); });                                          \
    }                                                                                                        \
    BENCHMARK(BM_ParameterGetValue_##Name)->Arg(1000)->Arg(100000)->UseManualTime();

// Returns the parameter it was given, so that creating it and storing a value fit into the single
// expression the macro takes.
auto withValue = [](auto parameter, auto value) {
    parameter->setValue(value);
    return parameter;
};

// The values stored through withValue differ from the ones the parameters are created with, such
// as true over false here and 5 over 0 for Integer.
PARAMETER_BENCH(Boolean, withValue(MBooleanParameter::Create("Flag", false, ""), true))
PARAMETER_BENCH(Button, withValue(MButtonParameter::Create("Push", false, ""), true))
PARAMETER_BENCH(Integer, withValue(MIntegerParameter::Create("Count", 0, 0, 9, 1), 5))
PARAMETER_BENCH(Long, withValue(MLongParameter::Create("Big", 0, 0, 9, 1), int64_t(5)))
PARAMETER_BENCH(Float, withValue(MFloatParameter::Create("Ratio", 0, 0, 1, 0.1f, false), 0.5f))
PARAMETER_BENCH(Double, withValue(MDoubleParameter::Create("Amount", 0, 0, 1, 0.1, false), 0.5))
// The default alone, no value stored.
PARAMETER_BENCH(DoubleDefault, MDoubleParameter::Create("Amount", 0.5, 0, 1, 0.1, false))
PARAMETER_BENCH(Position, [] {
    auto p = MPositionParameter::Create("Centre", {50, 50});
    // The boundaries and the percentile flag are set before the value, so 400, 300 is stored with
    // percentiles already off.
    p->updateBoundaries({0, 0, 8000, 6000}, {0, 0, 1000, 1000});
    p->setIsPercentileValue(false);
    p->setValue({400, 300});
    return p;
}())
PARAMETER_BENCH(Size, withValue(MSizeParameter::Create("Extent", {50, 50}), NCore::Point2D{10, 20}))
PARAMETER_BENCH(Range, withValue(MRangeParameter::Create("Pages", {1, 9}, {1, 99}, 1), NCore::Point2D{2, 5}))
PARAMETER_BENCH(Rectangle,
                withValue(MRectangleParameter::Create("Border", {}, {}, {}, 1), NCore::Rectangle{1, 2, 3, 4}))
PARAMETER_BENCH(Color, withValue(MColorParameter::Create("Tint", {}), NCore::RGBColor{1, 2, 3, 4}))
// Texts short enough to be kept inside the returned string.
PARAMETER_BENCH(String, withValue(MStringParameter::Create("Title", ""), std::string("Sky")))
PARAMETER_BENCH(Text, withValue(MTextParameter::Create("Notes", ""), std::string("Two\nlines")))
PARAMETER_BENCH(Label, withValue(MLabelParameter::Create("Caption", ""), std::string("Label")))
PARAMETER_BENCH(File, withValue(MFileParameter::Create("Image", "", nullptr), std::string("/tmp/a.png")))
PARAMETER_BENCH(Directory, withValue(MDirectoryParameter::Create("Folder", ""), std::string("/tmp")))
PARAMETER_BENCH(StringChoice,
                MStringChoiceParameter::Create("Blend", 1, std::string("Normal,Add,Screen"), std::string()))
PARAMETER_BENCH(ObjectChoice, [] {
    auto items = MObjectVector::Create();
    items->addItem(MColorParameter::Create("Solid", {}));
    items->addItem(MColorParameter::Create("Pattern", {}));
    return MObjectChoiceParameter::Create("Fill", 1, items, MObjectVector::Create());
}())
PARAMETER_BENCH(Curve, MCurveParameter::Create("Tone", MCubicSpline::Create()))

// The tone curve of the image operations: three knots on the diagonal and two more.
std::shared_ptr<MCubicSpline> toneCurve()
{
    // The knots are added in rising x. The two off the diagonal bend the curve both ways: 80 at x
    // = 64 lies 16 above it, 170 at x = 192 lies 22 below.
    auto spline = MCubicSpline::Create();
    for (const auto& knot : {NCore::Point2D{0, 0}, NCore::Point2D{64, 80}, NCore::Point2D{128, 128},
                             NCore::Point2D{192, 170}, NCore::Point2D{255, 255}})
        spline->addKnot(knot);
    return spline;
}

// x values spread over the curve's range, as the pixels of an image would be.
std::vector<double> samples(long n)
{
    // 7919 is odd and so shares no factor with 65536: the first 65536 samples are all different,
    // and then the sequence repeats. The remainder is at most 65535, which keeps x within 0 to
    // 255. For i = 1, x is 7919 / 65535 * 255, about 30.8; for i = 9, 71271 wraps to 5735 and x is
    // about 22.3. Neighbouring samples thus jump about the curve instead of walking along it.
    std::vector<double> xs(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        xs[static_cast<size_t>(i)] = double((i * 7919) % 65536) / 65535.0 * 255.0;
    return xs;
}

void BM_SplinePerSample(benchmark::State& state)
{
    auto spline = toneCurve();
    const auto xs = samples(state.range(0));
    for (auto _ : state)
        for (double x : xs) {
            double y = 0;
            // The result comes back through y as well as by return value. Both are marked as used,
            // so the compiler cannot drop the evaluation.
            benchmark::DoNotOptimize(spline->getValue(x, y));
            benchmark::DoNotOptimize(y);
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplinePerSample)->Arg(1000)->Arg(1000000);

// Building the table: once per curve and run.
void BM_SplineTableBuild(benchmark::State& state)
{
    auto spline = toneCurve();
    // One table object, built anew in each iteration; the benchmark's argument is passed on as its
    // size.
    CurveTable table;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.build(*spline, 0, 255, static_cast<size_t>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplineTableBuild)->Arg(1000)->Arg(4096);

void BM_SplineTableLookup(benchmark::State& state)
{
    auto spline = toneCurve();
    CurveTable table;
    // Built once before the loop with the default size, so only lookups are timed.
    table.build(*spline, 0, 255);
    const auto xs = samples(state.range(0));
    for (auto _ : state)
        for (double x : xs)
            benchmark::DoNotOptimize(table(x));
    // Items are samples, as in BM_SplinePerSample, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplineTableLookup)->Arg(1000)->Arg(1000000);

// Operation types to list: a base per count, so that each library walks the whole registry but lists its
// own count of types, in groups of ten.
class BenchLibraryOperation : public MOperation
{
    ZAVREK_CLASS(BenchLibraryOperation, MOperation, ZAVREK_NO_FIELDS)
};

} // namespace

ZAVREK_DEFINE_CLASS(BenchLibraryOperation, "MOperation", ZAVREK_NO_FIELDS)

namespace {

// Creates an abstract base with count types derived from it, or returns the one made earlier. The
// benchmark library may call a benchmark function several times while it settles the number of
// iterations, and the static map keeps the same class names from being created twice.
std::shared_ptr<MType> libraryBase(long count)
{
    static std::map<long, std::shared_ptr<MType>> bases;
    static const auto package = MPackage::Create();
    static const auto document = MObjectFactory::createClass("MDocument", "MEntity", nullptr);
    // The first request for a count inserts a null pointer. The reference stays bound to that
    // entry, so the assignment below fills the map.
    auto& base = bases[count];
    if (base)
        return base;
    // Called before the class is named as a parent by its string in createClass.
    BenchLibraryOperation::Class();
    const std::string baseName = "BenchLibraryBase" + std::to_string(count);
    base = MObjectFactory::createClass(baseName, "BenchLibraryOperation", nullptr);
    base->addAssociate(document);
    // Only the derived types are to be listed: BM_OperationLibraryRebuild expects exactly count
    // entries, without the base.
    base->getBitField()->setBit(TYPE_ISABSTRACT, true);
    for (long i = 0; i < count; ++i) {
        auto type = MObjectFactory::createClass(baseName + "_" + std::to_string(i), baseName,
                                                &BenchLibraryOperation::private_create);
        type->setPackage(package);
        // Type 23 goes to Group3; 250 types make ten groups of 25.
        type->setTypeGroupValue("Group" + std::to_string(i % 10));
        type->setDecoration(Attribute::InfoLabel, MString::Create("Operation " + std::to_string(i)));
    }
    return base;
}

void BM_OperationLibraryRebuild(benchmark::State& state)
{
    const long count = state.range(0);
    auto base = libraryBase(count);
    // The library is given the base by name, so the types must exist before it is asked to list
    // them.
    auto library = MOperationLibrary::Create(base->getNameValue());
    for (auto _ : state)
        benchmark::DoNotOptimize(library->updateOperationDescriptorList());
    // Checked once, after all the rebuilds. Each rebuild has to replace the list: for 250 types
    // the count must be 250 however many iterations ran.
    if (library->getOperationDescriptorCount() != static_cast<uint64_t>(count))
        state.SkipWithError("the library did not list every type");
    state.SetItemsProcessed(state.iterations() * count);
}
// Types stay registered between runs, so when the three sizes run in this order, the last one also
// walks past the 1250 types of the first two.
BENCHMARK(BM_OperationLibraryRebuild)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace

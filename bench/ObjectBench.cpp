/*
 * Measures what it costs to create an object and set its name, once with plain structs held by
 * shared_ptr and once through the reflection system. Both benchmarks hand a lambda to timed(),
 * which calls it with the object count and records nanoseconds per object. The objects die at the
 * end of the lambda, so their destruction is part of both figures.
 */
#include "BenchCommon.h"

#include "Reflection/MEntity.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <chrono>
#include <memory>
#include <vector>

using namespace NReflection;

namespace {

struct PlainEntity
{
    std::shared_ptr<std::string> name;
    // Stays null in the benchmark, which sets the name alone.
    std::shared_ptr<uint64_t> index;
};

template <class Body> void timed(benchmark::State& state, const char* name, Body body)
{
    const long n = state.range(0);
    double total = 0;
    long rounds = 0;
    // One round first, untimed: it takes from the system the memory that the timed rounds reuse, so that
    // the figures are the cost of the work rather than of the kernel's first touch of new pages.
    body(n);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body(n);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    state.SetItemsProcessed(state.iterations() * n);
    // No rounds means nothing to divide by. Otherwise 6 ms over 3 rounds of 1000 objects gives
    // 6,000,000 / 3 / 1000 = 2000 ns.
    if (rounds)
        ZavrekBench::record(name, n, total / rounds / n);
}

void PlainStructCreateAndSet(benchmark::State& state)
{
    timed(state, "PlainStructCreateAndSet", [](long n) {
        std::vector<std::shared_ptr<PlainEntity>> objects;
        // Reserved up front, so the vector does not grow and move its pointers during the loop.
        objects.reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) {
            auto object = std::make_shared<PlainEntity>();
            object->name = std::make_shared<std::string>("object");
            objects.push_back(std::move(object));
        }
        benchmark::DoNotOptimize(objects.data());
    });
}

void ReflectedCreateAndSet(benchmark::State& state)
{
    // Types are defined and looked up before timed() starts, which keeps both out of the figure.
    MObjectFactory::Singleton()->defineTypes();
    auto type = MEntity::Class();
    timed(state, "ReflectedCreateAndSet", [&](long n) {
        std::vector<MObject::Shared> objects;
        objects.reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) {
            // The cast is unchecked; it holds because type is MEntity's own class.
            auto object = std::static_pointer_cast<MEntity>(type->createObject());
            object->setField("Name", MString::Create("object"));
            objects.push_back(std::move(object));
        }
        benchmark::DoNotOptimize(objects.data());
    });
}

} // namespace

BENCHMARK(PlainStructCreateAndSet)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ReflectedCreateAndSet)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);

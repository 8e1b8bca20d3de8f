#include "BenchCommon.h"

#include "Reflection/MEntity.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace NReflection;

namespace {

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

void defineTransactionTypes()
{
    MObjectFactory::Singleton()->defineTypes();
    MString::Class();
    MIndex::Class();
    MObjectVector::Class();
}

// Per-change means over all rounds of one benchmark, recorded under one name per phase.
struct Phases
{
    double record = 0, undo = 0, redo = 0, plain = 0;
    long rounds = 0;
    void store(const std::string& kind, long n, bool withPlain) const
    {
        if (!rounds)
            return;
        const double per = 1.0 / (static_cast<double>(rounds) * static_cast<double>(n));
        ZavrekBench::record("TransactionRecord" + kind, n, record * per);
        ZavrekBench::record("TransactionUndo" + kind, n, undo * per);
        ZavrekBench::record("TransactionRedo" + kind, n, redo * per);
        if (withPlain)
            ZavrekBench::record("TransactionPlain" + kind, n, plain * per);
    }
};

constexpr int ModelEntities = 1000;
const char* const Texts[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

// N field sets spread over the entities of one model, in one transaction: recorded, undone, redone;
// and the same sets with no transaction open, the cost every unrecorded change pays for the look-up.
void TransactionFieldSets(benchmark::State& state)
{
    defineTransactionTypes();
    const long n = state.range(0);
    const auto& manager = MTransactionManager::Singleton();
    auto model = MObjectVector::Create();
    std::vector<MEntity::Shared> entities;
    for (int i = 0; i < ModelEntities; ++i) {
        auto entity = MEntity::Create();
        entity->setNameValue("start");
        model->addItem(entity);
        entities.push_back(entity);
    }
    auto setAll = [&](long offset) {
        for (long i = 0; i < n; ++i)
            entities[static_cast<std::size_t>(i % ModelEntities)]->setNameValue(Texts[(i + offset) & 7]);
    };

    // The first round runs in memory the process takes from the system and so pays the kernel's page
    // faults for every new page; it is reported apart, and the rounds after it reuse that memory.
    Phases first;
    Phases phases;
    auto round = [&](Phases& into) {
        manager->beginTransaction(model, 1);
        const auto start = Clock::now();
        setAll(0);
        const auto recorded = Clock::now();
        manager->endTransaction(model, 1);
        const auto undoStart = Clock::now();
        manager->rollbackTransaction(model);
        const auto undone = Clock::now();
        manager->commitTransaction(model);
        const auto redone = Clock::now();
        setAll(1);
        const auto plainDone = Clock::now();

        into.record += nanoseconds(start, recorded);
        into.undo += nanoseconds(undoStart, undone);
        into.redo += nanoseconds(undone, redone);
        into.plain += nanoseconds(redone, plainDone);
        ++into.rounds;
    };
    round(first);
    manager->clearTransactions(model.get());
    for (auto _ : state) {
        round(phases);
        state.PauseTiming();
        manager->clearTransactions(model.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    phases.store("Set", n, true);
    if (first.rounds)
        ZavrekBench::record("TransactionRecordSetFirstRound", n, first.record / static_cast<double>(n));
    manager->clearTransactions(model.get());
}

// N appends to a vector in one transaction: undo removes them newest first, redo inserts them again.
void TransactionVectorAppends(benchmark::State& state)
{
    defineTransactionTypes();
    const long n = state.range(0);
    const auto& manager = MTransactionManager::Singleton();
    auto model = MObjectVector::Create();
    auto list = MObjectVector::Create();
    model->addItem(list);
    std::vector<MObject::Shared> items;
    items.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        items.push_back(MString::Create(Texts[i & 7]));

    Phases phases;
    for (auto _ : state) {
        manager->beginTransaction(model, 1);
        const auto start = Clock::now();
        for (const auto& item : items)
            list->addItem(item);
        const auto recorded = Clock::now();
        manager->endTransaction(model, 1);
        const auto undoStart = Clock::now();
        manager->rollbackTransaction(model);
        const auto undone = Clock::now();
        manager->commitTransaction(model);
        const auto redone = Clock::now();

        phases.record += nanoseconds(start, recorded);
        phases.undo += nanoseconds(undoStart, undone);
        phases.redo += nanoseconds(undone, redone);
        ++phases.rounds;

        state.PauseTiming();
        manager->clearTransactions(model.get());
        list->removeItems();
        for (const auto& item : items)
            item->unsetOwner(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    phases.store("Append", n, false);
    manager->clearTransactions(model.get());
}

// The reflected create-and-set of ObjectBench, with every new entity filed under a model whose
// transaction records the insert and the field set.
void ReflectedCreateAndSetRecording(benchmark::State& state)
{
    defineTransactionTypes();
    const long n = state.range(0);
    const auto& manager = MTransactionManager::Singleton();
    auto type = MEntity::Class();
    double total = 0;
    long rounds = 0;
    // Made and dropped by the round itself, so that the time of its release stays out of the figure.
    MObjectVector::Shared model;
    auto round = [&] {
        model = MObjectVector::Create();
        manager->beginTransaction(model, 1);
        const auto start = Clock::now();
        for (long i = 0; i < n; ++i) {
            auto object = std::static_pointer_cast<MEntity>(type->createObject());
            model->addItem(object);
            object->setField("Name", MString::Create("object"));
        }
        const double spent = nanoseconds(start, Clock::now());
        manager->endTransaction(model, 1);
        return spent;
    };
    auto release = [&] {
        manager->clearTransactions(model.get());
        model.reset();
    };
    // As with the field sets, the first round pays for fresh pages and is reported apart.
    const double first = round();
    release();
    for (auto _ : state) {
        total += round();
        ++rounds;
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    if (rounds)
        ZavrekBench::record("ReflectedCreateAndSetRecording", n, total / rounds / n);
    ZavrekBench::record("ReflectedCreateAndSetRecordingFirstRound", n, first / static_cast<double>(n));
}

} // namespace

BENCHMARK(TransactionFieldSets)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(TransactionVectorAppends)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ReflectedCreateAndSetRecording)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);

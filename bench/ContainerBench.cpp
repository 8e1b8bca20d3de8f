/*
 * Times string-keyed containers of the reflection layer against standard maps holding the same
 * shared pointers. The keyed benchmarks build fresh keys and values, then fill and query a new
 * container in each round, timing the two phases apart. The tree benchmarks share one lazily built
 * structure, held both as reflected maps and as nested standard maps, and only read it, so its
 * construction stays outside their timed loops. Mean nanoseconds per item go to the common
 * recorder under each benchmark's name, beside the library's own output.
 */
#include "BenchCommon.h"

#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace NReflection;

namespace {

using Clock = std::chrono::steady_clock;

// Runs ahead of the timed loops, so that first-use work in these calls does not land in a figure.
// Both keyedRun and the tree's initializer call it, so it has to bear being called repeatedly in
// one process.
void defineContainerTypes()
{
    MObjectFactory::Singleton()->defineTypes();
    MString::Class();
    MObjectVector::Class();
    MStringObjectMap::Class();
    MStringObjectCollection::Class();
}

// Runs the body once per benchmark round and records the mean time per item under the name.
template <class Body> void timed(benchmark::State& state, const std::string& name, long items, Body body)
{
    // The sum is kept here as well as by the library because the recorder needs a plain number: 3
    // rounds totalling 6000 ns over 100 items record 6000 / 3 / 100 = 20 ns per item.
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++rounds;
    }
    state.SetItemsProcessed(state.iterations() * items);
    // With no round completed there is no mean, and the division below would be by zero.
    if (rounds)
        ZavrekBench::record(name, state.range(0),
                            total / static_cast<double>(rounds) / static_cast<double>(items));
}

// The keys are distinct as long as n is not a multiple of 7919, which is prime: the multiplication
// then only permutes 0 to n - 1. For n = 1000 the sequence starts key0, key919, key838. A repeated
// key would overwrite an entry and leave the container smaller than n.
std::vector<std::string> keyTexts(long n)
{
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(n));
    // Spread over the key space, so that insertion order is not key order.
    for (long i = 0; i < n; ++i)
        keys.push_back("key" + std::to_string((i * 7919) % n));
    return keys;
}

std::vector<MObject::Shared> valuesFor(long n)
{
    std::vector<MObject::Shared> values;
    values.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        values.push_back(MString::Create("value" + std::to_string(i)));
    return values;
}

// Keyed insert and look-up: the reflected string-keyed collection and map against the standard maps
// holding the same shared pointers. Look-ups go through the text interface that paths and the
// transaction layer use.
template <class Fill, class Find>
void keyedRun(benchmark::State& state, const std::string& name, Fill fill, Find find)
{
    // Types, keys and values are all prepared before the loop, so the insert figure covers the
    // container's own work and not the making of strings and objects.
    defineContainerTypes();
    const long n = state.range(0);
    const auto keys = keyTexts(n);
    const auto values = valuesFor(n);
    double insertTotal = 0, lookupTotal = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto container = fill(keys, values);
        // One clock reading ends the insert phase and starts the look-up phase, so no time falls
        // between the two.
        const auto filled = Clock::now();
        std::size_t found = 0;
        for (const auto& key : keys)
            found += find(container, key) ? 1 : 0;
        const auto end = Clock::now();
        // Keeps the hit count alive; without it the compiler could drop look-ups whose result is
        // unused.
        benchmark::DoNotOptimize(found);
        insertTotal += std::chrono::duration<double, std::nano>(filled - start).count();
        lookupTotal += std::chrono::duration<double, std::nano>(end - filled).count();
        ++rounds;
        state.PauseTiming();
        // Drops the last reference, so the container is destroyed while the library's timing is
        // paused. Left to the end of the loop body, the destruction would count towards the round.
        container = decltype(container)();
        state.ResumeTiming();
    }
    // A round does two operations per key, one insert and one look-up, hence the factor 2. The
    // recorded figures below are split by phase and divide by n alone.
    state.SetItemsProcessed(state.iterations() * n * 2);
    if (rounds) {
        const double per = 1.0 / (static_cast<double>(rounds) * static_cast<double>(n));
        ZavrekBench::record(name + "Insert", n, insertTotal * per);
        ZavrekBench::record(name + "Lookup", n, lookupTotal * per);
    }
}

void ContainerCollection(benchmark::State& state)
{
    keyedRun(
        state, "ContainerCollection",
        [](const std::vector<std::string>& keys, const std::vector<MObject::Shared>& values) {
            auto collection = MStringObjectCollection::Create();
            for (std::size_t i = 0; i < keys.size(); ++i)
                collection->setItem(keys[i], values[i]);
            return collection;
        },
        [](const std::shared_ptr<MStringObjectCollection>& c, const std::string& key) {
            return c->get(key);
        });
}

void ContainerMap(benchmark::State& state)
{
    keyedRun(
        state, "ContainerMap",
        [](const std::vector<std::string>& keys, const std::vector<MObject::Shared>& values) {
            auto map = MStringObjectMap::Create();
            for (std::size_t i = 0; i < keys.size(); ++i)
                map->setItem(keys[i], values[i]);
            return map;
        },
        [](const std::shared_ptr<MStringObjectMap>& m, const std::string& key) { return m->get(key); });
}

void ContainerStdMap(benchmark::State& state)
{
    keyedRun(
        state, "ContainerStdMap",
        [](const std::vector<std::string>& keys, const std::vector<MObject::Shared>& values) {
            auto map = std::make_shared<std::map<std::string, MObject::Shared>>();
            for (std::size_t i = 0; i < keys.size(); ++i)
                (*map)[keys[i]] = values[i];
            return map;
        },
        [](const std::shared_ptr<std::map<std::string, MObject::Shared>>& m, const std::string& key) {
            // The result is a copy of the shared pointer, so a hit also pays for raising and
            // lowering a reference count.
            auto it = m->find(key);
            return it != m->end() ? it->second : nullptr;
        });
}

void ContainerStdUnorderedMap(benchmark::State& state)
{
    keyedRun(
        state, "ContainerStdUnorderedMap",
        [](const std::vector<std::string>& keys, const std::vector<MObject::Shared>& values) {
            auto map = std::make_shared<std::unordered_map<std::string, MObject::Shared>>();
            for (std::size_t i = 0; i < keys.size(); ++i)
                (*map)[keys[i]] = values[i];
            return map;
        },
        [](const std::shared_ptr<std::unordered_map<std::string, MObject::Shared>>& m,
           const std::string& key) {
            auto it = m->find(key);
            return it != m->end() ? it->second : nullptr;
        });
}

// A tree of about 10^5 objects: string-keyed maps ten wide and five deep, the leaves text values. The
// plain twin holds the same objects in nested standard maps.
struct PlainNode
{
    // The same object that the reflected tree holds at this position, not a copy; both trees
    // therefore lead to identical pointers.
    MObject::Shared object;
    std::map<std::string, PlainNode> children;
};

constexpr int TreeWidth = 10;
constexpr int TreeDepth = 5;

// Fills both trees in one descent and returns the object for the reflected parent to store. The
// count rises before the children are visited, so it numbers objects in pre-order and makes each
// leaf text unique: the first leaf is the sixth object, "leaf6". The total is 1 + 10 + 100 + 1000
// + 10000 + 100000 = 111111.
MObject::Shared buildTree(int depth, PlainNode& plain, long& count)
{
    ++count;
    if (depth == TreeDepth) {
        plain.object = MString::Create("leaf" + std::to_string(count));
        return plain.object;
    }
    auto map = MStringObjectMap::Create();
    plain.object = map;
    for (int i = 0; i < TreeWidth; ++i) {
        const std::string key = "k" + std::to_string(i);
        // The reference to the plain child stays valid throughout the recursion, because a
        // std::map does not move its nodes when others are inserted.
        map->setItem(key, buildTree(depth + 1, plain.children[key], count));
    }
    return map;
}

struct Tree
{
    std::shared_ptr<MStringObjectMap> root;
    PlainNode plain;
    long count = 0;
    std::vector<std::string> paths;
};

const Tree& tree()
{
    // Built once, by whichever tree benchmark asks first, and shared as const by the later ones.
    static const Tree built = [] {
        defineContainerTypes();
        Tree t;
        // The cast holds because depth 0 is not TreeDepth, so the root is built as a map and not
        // as a leaf.
        t.root = std::static_pointer_cast<MStringObjectMap>(buildTree(0, t.plain, t.count));
        for (int i = 0; i < 1000; ++i) {
            std::string path;
            // Each decimal digit of the code picks the child at one level, lowest digit first. For
            // i = 1 the code is 7919 and the path "k9.k1.k9.k7.k0". Five levels match TreeDepth,
            // so each path ends at a leaf, and the 1000 codes are distinct.
            int code = (i * 7919) % 100000;
            for (int level = 0; level < TreeDepth; ++level) {
                path += (level ? ".k" : "k") + std::to_string(code % TreeWidth);
                code /= TreeWidth;
            }
            t.paths.push_back(path);
        }
        return t;
    }();
    return built;
}

MObject::Shared plainLookup(const PlainNode& root, const std::string& path)
{
    std::vector<std::string> segments;
    // Splitting is part of the timed work, as the reflected look-up also starts from the whole
    // path text.
    MString::split(path, ".", segments, false);
    const PlainNode* node = &root;
    for (const auto& segment : segments) {
        auto it = node->children.find(segment);
        if (it == node->children.end())
            return nullptr;
        node = &it->second;
    }
    return node->object;
}

void plainCollect(const PlainNode& node, const std::shared_ptr<MType>& type,
                  std::vector<MObject::Shared>& out, std::unordered_set<MObject::Shared>& visited)
{
    // Depth-first over the children; the starting node itself is not tested. An object already
    // visited is skipped together with its subtree. No object occurs twice in this tree, so here
    // the set adds its cost without changing the result.
    for (const auto& child : node.children) {
        const auto& object = child.second.object;
        if (!object || !visited.insert(object).second)
            continue;
        if (object->getType()->is(type))
            out.push_back(object);
        plainCollect(child.second, type, out, visited);
    }
}

void ContainerPathLookup(benchmark::State& state)
{
    const Tree& t = tree();
    std::size_t found = 0;
    timed(state, "ContainerPathLookup", static_cast<long>(t.paths.size()), [&] {
        for (const auto& path : t.paths)
            found += t.root->getByPath(path) ? 1 : 0;
    });
    benchmark::DoNotOptimize(found);
}

void ContainerStdPathLookup(benchmark::State& state)
{
    const Tree& t = tree();
    std::size_t found = 0;
    timed(state, "ContainerStdPathLookup", static_cast<long>(t.paths.size()), [&] {
        for (const auto& path : t.paths)
            found += plainLookup(t.plain, path) ? 1 : 0;
    });
    benchmark::DoNotOptimize(found);
}

// Recursive search: every text value below the root, per object of the tree.
void ContainerRecursiveSearch(benchmark::State& state)
{
    const Tree& t = tree();
    const auto type = MString::Class();
    // Divided by all 111111 objects and not by the 100000 leaves found, since the walk also has to
    // pass through the maps.
    timed(state, "ContainerRecursiveSearch", t.count, [&] {
        auto found = t.root->getItemsOfTypeRec(type, false);
        benchmark::DoNotOptimize(found->count());
    });
}

void ContainerStdRecursiveSearch(benchmark::State& state)
{
    const Tree& t = tree();
    const auto type = MString::Class();
    timed(state, "ContainerStdRecursiveSearch", t.count, [&] {
        std::vector<MObject::Shared> found;
        std::unordered_set<MObject::Shared> visited;
        plainCollect(t.plain, type, found, visited);
        benchmark::DoNotOptimize(found.size());
    });
}

// Is an object held anywhere below: the worst case, a value held nowhere, walks the whole tree.
void ContainerHasValueRec(benchmark::State& state)
{
    const Tree& t = tree();
    // Neither this object nor its text occurs in the tree, whose texts all begin with "leaf", so
    // the search cannot stop early.
    const auto absent = MString::Create("absent");
    timed(state, "ContainerHasValueRec", t.count,
          [&] { benchmark::DoNotOptimize(t.root->hasValueRec(absent, false)); });
}

} // namespace

// The keyed benchmarks take their sizes from the common helper, so the four containers are
// measured at the same values of n.
BENCHMARK(ContainerCollection)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerMap)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerStdMap)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerStdUnorderedMap)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
// The tree has a fixed size; the argument only labels the figures.
BENCHMARK(ContainerPathLookup)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerStdPathLookup)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerRecursiveSearch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerStdRecursiveSearch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerHasValueRec)->Arg(100000)->Unit(benchmark::kMillisecond);

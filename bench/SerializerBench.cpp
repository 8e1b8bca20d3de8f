/*
 * Measures how fast a synthetic object tree is written to and read from text, plain and
 * zlib-compressed, next to baselines that run serializing and zlib as separate steps. Trees and
 * their texts are built once per size and kept in function-local maps, so the benchmarks of one
 * size share the same input. Each benchmark fetches that input first and then hands a closure to a
 * common timing loop, which reports time per object and throughput. Because each one fills the
 * caches on demand, they can run filtered or in another order.
 */
#include "BenchCommon.h"

#include "Core/ZlibHelper.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MCompound.h"
#include "Reflection/MDouble.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"
#include "Serialization/SerializerStreams.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>

using namespace NReflection;

namespace {

// Every scalar kind in one record, held in nested containers.
MObject::Shared makeTree(long n)
{
    // Records of 7 objects (a map and 6 scalars in it), 100 records to a group vector.
    auto root = MObjectVector::Create();
    std::shared_ptr<MObjectVector> group;
    for (long i = 0; i < n; i += 7) {
        // True at i = 0, so a group exists before the first record is added. With n = 1000, i runs
        // from 0 to 994 and gives 143 records: 100 in the group opened at 0 and 43 in the one
        // opened at 700, 1001 counted objects in all.
        if (i % 700 == 0) {
            group = MObjectVector::Create();
            root->addItem(group);
        }
        auto record = MStringObjectMap::Create();
        record->set(std::string("name"), MString::Create("record " + std::to_string(i) + ": a text"));
        record->set(std::string("count"), MInteger::Create(static_cast<int32_t>(i)));
        record->set(std::string("ratio"), MDouble::Create(i / 7.0));
        // The LL suffix makes the product 64-bit even where long has 32 bits.
        record->set(std::string("big"), MLong::Create(i * 1000003LL));
        record->set(std::string("flag"), MBoolean::Create(i % 2 == 0));
        record->set(std::string("index"), MIndex::Create(static_cast<uint64_t>(i)));
        group->addItem(record);
    }
    return root;
}

struct Texts
{
    std::string plain;
    std::string compressed;
};

// Callers keep references to entries across later calls; a std::map leaves them valid when other
// sizes are inserted.
std::map<long, Texts>& texts()
{
    static std::map<long, Texts> cache;
    return cache;
}

std::map<long, MObject::Shared>& trees()
{
    static std::map<long, MObject::Shared> cache;
    return cache;
}

MObject::Shared treeOf(long n)
{
    // Indexing inserts a null pointer for a new size, which marks the tree as not built; the
    // reference lets the assignment below fill the cache itself.
    auto& tree = trees()[n];
    if (!tree)
        tree = makeTree(n);
    return tree;
}

std::string plainWrite(const MObject::Shared& root)
{
    std::string text;
    MStringSinkBuf buffer(text);
    std::ostream out(&buffer);
    auto serializer = QobSerializer::Create();
    serializer->write(out, root);
    return text;
}

std::string deflateOnly(const std::string& text)
{
    std::string out;
    NCore::ZlibHelper::compress(
        text.data(), text.size(),
        [&out](const char* data, std::size_t size) {
            out.append(data, size);
            return true;
        },
        1);
    return out;
}

std::string inflateOnly(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string text;
    // The 1 is widened before the shift, since shifting a 32-bit int by 34 is undefined; the value
    // is 17,179,869,184.
    NCore::ZlibHelper::decompressFromFile(in, text, uint64_t(1) << 34);
    return text;
}

MObject::Shared plainRead(const std::string& text)
{
    MMemoryReadBuf buffer(text.data(), text.size());
    std::istream in(&buffer);
    MObject::Shared out;
    // The stream reader of the compressed serializer takes the inflated text, whose header names "qoz".
    const bool compressedText = text.compare(0, 11, "Zavrek:qoz:") == 0;
    // A text shorter than the 11 characters compares unequal, even an empty one, and goes to the
    // plain reader.
    if (compressedText)
        QozSerializer::Create()->read(in, out);
    else
        QobSerializer::Create()->read(in, out);
    return out;
}

// Makes both forms on the first request for a size, with an empty plain text as the sign that they
// are still to be made. Both come from the one cached tree, so plain and compressed benchmarks
// handle the same objects.
const Texts& textsOf(long n)
{
    auto& entry = texts()[n];
    if (entry.plain.empty()) {
        entry.plain = plainWrite(treeOf(n));
        std::string qozText;
        {
            MStringSinkBuf buffer(qozText);
            std::ostream out(&buffer);
            QozSerializer::Create()->write(out, treeOf(n));
        }
        entry.compressed = deflateOnly(qozText);
    }
    return entry;
}

// Runs the body once per iteration and keeps its own clock beside the library's, for the
// per-object figure. The callers pass the plain text's size as bytes, even for compressed work, so
// their MB/s values compare directly. The body must consume its result itself, or the compiler
// could drop the work.
template <class Body> void timed(benchmark::State& state, const char* name, std::size_t bytes, Body body)
{
    const long n = state.range(0);
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    // Guards the divisions when no iteration ran. For example, 2 rounds totalling 4,000,000 ns
    // with n = 1000 give 2000 ns per object; at 100,000 bytes a round of 0.002 s gives 50 MB/s.
    if (rounds) {
        const double perObject = total / rounds / n;
        ZavrekBench::record(name, n, perObject);
        state.counters["ns/object"] = perObject;
        state.counters["MB/s"] = bytes / (total / rounds / 1e9) / 1e6;
    }
}

void SerializerPlainWrite(benchmark::State& state)
{
    // Tree and text are fetched before timing starts, so building them stays out of the figure;
    // the text serves only for its size here.
    auto tree = treeOf(state.range(0));
    const auto& t = textsOf(state.range(0));
    timed(state, "SerializerPlainWrite", t.plain.size(), [&] { benchmark::DoNotOptimize(plainWrite(tree)); });
}

void SerializerCompressedWrite(benchmark::State& state)
{
    auto tree = treeOf(state.range(0));
    const auto& t = textsOf(state.range(0));
    // The serializer's own path: text in memory, then deflated piece by piece into the sink.
    timed(state, "SerializerCompressedWrite", t.plain.size(), [&] {
        std::string text;
        {
            MStringSinkBuf buffer(text);
            std::ostream out(&buffer);
            QozSerializer::Create()->write(out, tree);
        }
        benchmark::DoNotOptimize(deflateOnly(text));
    });
}

void SerializerPlainWritePlusDeflate(benchmark::State& state)
{
    auto tree = treeOf(state.range(0));
    const auto& t = textsOf(state.range(0));
    // The baseline: a plain write, then zlib level 1 alone on the same bytes.
    timed(state, "SerializerPlainWritePlusDeflate", t.plain.size(), [&] {
        const std::string text = plainWrite(tree);
        benchmark::DoNotOptimize(deflateOnly(text));
    });
}

void SerializerPlainRead(benchmark::State& state)
{
    const auto& t = textsOf(state.range(0));
    timed(state, "SerializerPlainRead", t.plain.size(),
          [&] { benchmark::DoNotOptimize(plainRead(t.plain)); });
}

void SerializerCompressedRead(benchmark::State& state)
{
    const auto& t = textsOf(state.range(0));
    timed(state, "SerializerCompressedRead", t.plain.size(), [&] {
        auto serializer = QozSerializer::Create();
        // Copying the compressed bytes into the stream is timed, as it is in inflateOnly, so this
        // read and its baseline both pay for it. The tree read is also let go inside the body,
        // which puts its release in the time.
        std::istringstream file(t.compressed);
        MObject::Shared out;
        serializer->readCompressed(file, out);
        benchmark::DoNotOptimize(out.get());
    });
}

void SerializerInflatePlusPlainRead(benchmark::State& state)
{
    const auto& t = textsOf(state.range(0));
    // The baseline: inflating alone, then a plain read of the text.
    timed(state, "SerializerInflatePlusPlainRead", t.plain.size(), [&] {
        const std::string text = inflateOnly(t.compressed);
        // The inflated text came from QozSerializer, so plainRead picks that class's stream reader
        // here, not the QobSerializer one used by the plain read benchmark.
        benchmark::DoNotOptimize(plainRead(text));
    });
}

} // namespace

// The sizes applied here arrive as state.range(0). The millisecond unit affects only the library's
// own time columns; the ns/object counter keeps its unit.
BENCHMARK(SerializerPlainWrite)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializerCompressedWrite)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializerPlainWritePlusDeflate)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializerPlainRead)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializerCompressedRead)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializerInflatePlusPlainRead)->Apply(ZavrekBench::sizes)->Unit(benchmark::kMillisecond);

#include "BenchCommon.h"

#include "Reflection/MObjectFactory.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MRuntime.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace NReflection;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Set in the environment of a fresh copy of this program that measures one cold start and answers
// through the pipe end named by the second variable.
constexpr const char* kChildTask = "ZAVREK_STARTUP_BENCH_TASK";
constexpr const char* kChildAnswer = "ZAVREK_STARTUP_BENCH_FD";

struct Measurement
{
    double nanoseconds = 0;
    double types = 0;
    // For a plug-in: opening the library and running its entry, then defining its types, then defining
    // them again.
    double openNanoseconds = 0;
    double defineNanoseconds = 0;
    double againNanoseconds = 0;
    bool ok = false;
};

double since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::nano>(end - start).count();
}

Measurement coreDefinition()
{
    Measurement m;
    // The runtime is made first, as the program's start-up does before it names any package.
    MRuntime::Singleton();
    const auto before = MObjectFactory::getClassCount();
    const auto start = Clock::now();
    MObjectFactory::Singleton()->defineTypes();
    m.nanoseconds = since(start, Clock::now());
    m.types = static_cast<double>(MObjectFactory::getClassCount() - before);
    m.ok = m.types > 0;
    return m;
}

Measurement pluginLoad(long types, long repeats, const std::string& folder)
{
    Measurement m;
    MRuntime::Singleton();
    MObjectFactory::Singleton()->defineTypes();
    auto manager = MPackageManager::Singleton();
    auto dirs = MStringStringCollection::Create();
    const std::string name = "bench" + std::to_string(types);
    dirs->setItem(name, MString::Create(folder));
    manager->setPluginDirs(dirs);
    const auto before = MObjectFactory::getClassCount();
    const auto start = Clock::now();
    const bool loaded = manager->loadPlugin(name, false);
    const auto opened = Clock::now();
    auto record = manager->getPlugins()->getItem(name);
    if (!loaded || !record || record->getPackages()->getItemCount() != 1 || !manager->getMessages().empty())
        return m;
    auto package = record->getPackages()->getItem(0);
    package->load(nullptr);
    const auto defined = Clock::now();
    m.openNanoseconds = since(start, opened);
    m.defineNanoseconds = since(opened, defined);
    m.nanoseconds = m.openNanoseconds + m.defineNanoseconds;
    m.types = static_cast<double>(MObjectFactory::getClassCount() - before);
    if (repeats > 0) {
        const auto again = Clock::now();
        for (long i = 0; i < repeats; ++i)
            package->load(nullptr);
        m.againNanoseconds = since(again, Clock::now()) / static_cast<double>(repeats);
    }
    m.ok = m.types > 0;
    return m;
}

// In the measuring copy this runs before main: nothing else of the program has touched the registry.
const bool startupChild = [] {
    const char* task = std::getenv(kChildTask);
    const char* answer = std::getenv(kChildAnswer);
    if (!task || !answer)
        return false;
    Measurement result;
    const std::string text = task;
    if (text == "core") {
        result = coreDefinition();
    } else if (text.compare(0, 7, "plugin:") == 0) {
        // plugin:<types>:<repeats>:<plug-ins folder>
        const std::size_t a = text.find(':', 7), b = text.find(':', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            result = pluginLoad(std::atol(text.substr(7, a - 7).c_str()),
                                std::atol(text.substr(a + 1, b - a - 1).c_str()), text.substr(b + 1));
    }
    const int fd = std::atoi(answer);
    const ssize_t written = write(fd, &result, sizeof result);
    _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
}();

// Types are registered once per process, so every cold start runs in a fresh copy of this program.
Measurement inFreshProcess(const std::string& task)
{
    Measurement result;
    const bool answered = ZavrekBench::answerOfFreshCopy(
        [&task](int answerFd) {
            setenv(kChildTask, task.c_str(), 1);
            setenv(kChildAnswer, std::to_string(answerFd).c_str(), 1);
        },
        {"zavrek-bench"}, &result, sizeof result);
    return answered ? result : Measurement{};
}

// The machine's other work only ever adds time: the fastest of a few cold runs is the figure. A smoke run
// only checks that a cold start works.
Measurement fastestOf(int runs, const std::string& task)
{
    Measurement best;
    if (ZavrekBench::smoke)
        runs = 1;
    for (int i = 0; i < runs; ++i) {
        const Measurement m = inFreshProcess(task);
        if (m.ok && (!best.ok || m.nanoseconds < best.nanoseconds))
            best = m;
    }
    return best;
}

std::string pluginSource(long types)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "test-plugins" /
            ("bench" + std::to_string(types) + "-process.so"))
        .string();
}

// An installation's plug-ins folder holding the generated plug-in, in a private temporary folder.
std::string pluginsFolder(long types)
{
    static std::map<long, std::string> folders;
    auto known = folders.find(types);
    if (known != folders.end())
        return known->second;
    std::string pattern = (fs::temp_directory_path() / "zavrek-bench-XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        return std::string();
    const std::string name = "bench" + std::to_string(types);
    const fs::path folder = fs::path(pattern) / "plugins" / name;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::permissions(fs::path(pattern) / "plugins", fs::perms(0755), error);
    fs::permissions(folder, fs::perms(0755), error);
    fs::copy_file(pluginSource(types), folder / (name + "-process.so"), fs::copy_options::overwrite_existing,
                  error);
    if (error)
        return std::string();
    fs::permissions(folder / (name + "-process.so"), fs::perms(0755), error);
    return folders[types] = pattern + "/plugins/";
}

std::map<long, double>& pluginPerType()
{
    static std::map<long, double> results;
    return results;
}

// The cold definition of every core package so far, then N definitions again in this process (each files
// the same types anew).
void StartupCoreDefineTypes(benchmark::State& state)
{
    const long repeats = ZavrekBench::smoke ? 1 : state.range(0);
    for (auto _ : state) {
        const Measurement cold = fastestOf(3, "core");
        if (!cold.ok) {
            state.SkipWithError("the cold definition failed");
            return;
        }
        MObjectFactory::Singleton()->defineTypes();
        const auto start = Clock::now();
        for (long i = 0; i < repeats; ++i)
            MObjectFactory::Singleton()->defineTypes();
        const double warm = since(start, Clock::now()) / static_cast<double>(repeats);
        state.counters["types"] = cold.types;
        state.counters["cold_us"] = cold.nanoseconds / 1e3;
        state.counters["cold_ns_per_type"] = cold.nanoseconds / cold.types;
        state.counters["again_ns_per_type"] = warm / cold.types;
        ZavrekBench::record("StartupCoreDefineTypesColdPerType", repeats, cold.nanoseconds / cold.types);
        ZavrekBench::record("StartupCoreDefineTypesAgainPerType", repeats, warm / cold.types);
        std::printf("core definition: %.0f types, cold %.1f us (%.0f ns/type), again %.0f ns/type\n",
                    cold.types, cold.nanoseconds / 1e3, cold.nanoseconds / cold.types, warm / cold.types);
    }
}

// Loading a plug-in whose package registers the given number of generated types: the library opened and
// its entry run, then its types defined; then the package's types defined again the given number of times.
void StartupPluginLoad(benchmark::State& state)
{
    const long types = state.range(0);
    const long repeats = ZavrekBench::smoke ? 1 : state.range(1);
    // The generated plug-ins are built only for the release benchmark.
    if (!fs::exists(pluginSource(types))) {
        state.SkipWithError("the generated plug-in is not built");
        return;
    }
    const std::string folder = pluginsFolder(types);
    for (auto _ : state) {
        const Measurement load =
            fastestOf(3, "plugin:" + std::to_string(types) + ":" + std::to_string(repeats) + ":" + folder);
        if (folder.empty() || !load.ok) {
            state.SkipWithError("loading the plug-in failed");
            return;
        }
        const double n = static_cast<double>(types);
        const double perType = load.nanoseconds / n;
        // The plug-in's package type comes with its types.
        state.counters["types"] = load.types;
        state.counters["load_us"] = load.nanoseconds / 1e3;
        state.counters["ns_per_type"] = perType;
        state.counters["open_ns_per_type"] = load.openNanoseconds / n;
        state.counters["define_ns_per_type"] = load.defineNanoseconds / n;
        state.counters["again_ns_per_type"] = load.againNanoseconds / n;
        ZavrekBench::record("StartupPluginLoadPerType", types, perType);
        ZavrekBench::record("StartupPluginOpenPerType", types, load.openNanoseconds / n);
        ZavrekBench::record("StartupPluginDefinePerType", types, load.defineNanoseconds / n);
        ZavrekBench::record("StartupPluginDefineAgainPerType", types, load.againNanoseconds / n);
        pluginPerType()[types] = perType;
        std::printf(
            "plug-in of %ld types: %.1f us, %.0f ns/type (open and entry %.0f, define %.0f, defined again "
            "%.0f ns/type)",
            types, load.nanoseconds / 1e3, perType, load.openNanoseconds / n, load.defineNanoseconds / n,
            load.againNanoseconds / n);
        const auto smallest = pluginPerType().begin();
        if (smallest->first != types && smallest->second > 0)
            std::printf(", %.2f x the per-type cost at %ld types", perType / smallest->second,
                        smallest->first);
        std::printf("\n");
    }
}

} // namespace

BENCHMARK(StartupCoreDefineTypes)->Arg(1000)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartupPluginLoad)
    ->Args({100, 1000})
    ->Args({250, 1000})
    ->Args({500, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

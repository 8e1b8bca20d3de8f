#include "BenchCommon.h"

#include "Reflection/MObjectFactory.h"
#include "Reflection/MRuntime.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"

#include <sys/wait.h>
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

struct Measurement
{
    double nanoseconds = 0;
    double types = 0;
    double againNanoseconds = 0;
    bool ok = false;
};

// Types are registered once per process, so a cold start is measured in a child process of its own.
template <class Work> Measurement inChild(Work work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {};
    }
    if (child == 0) {
        close(channel[0]);
        Measurement result = work();
        const ssize_t written = write(channel[1], &result, sizeof result);
        close(channel[1]);
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    close(channel[1]);
    Measurement result;
    const ssize_t got = read(channel[0], &result, sizeof result);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return result;
}

Measurement coldCoreDefinition()
{
    return inChild([] {
        Measurement m;
        // The runtime is made first, as the program's start-up does before it names any package.
        MRuntime::Singleton();
        const auto before = MObjectFactory::getClassCount();
        const auto start = Clock::now();
        MObjectFactory::Singleton()->defineTypes();
        m.nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        m.types = static_cast<double>(MObjectFactory::getClassCount() - before);
        m.ok = true;
        return m;
    });
}

std::string pluginSource(long types)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "test-plugins" / ("bench" + std::to_string(types) + "-process.so"))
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
    fs::copy_file(pluginSource(types), folder / (name + "-process.so"), fs::copy_options::overwrite_existing, error);
    if (error)
        return std::string();
    fs::permissions(folder / (name + "-process.so"), fs::perms(0755), error);
    return folders[types] = pattern + "/plugins/";
}

Measurement coldPluginLoad(long types, long repeats)
{
    const std::string folder = pluginsFolder(types);
    if (folder.empty())
        return {};
    return inChild([&] {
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
        const bool loaded = manager->loadPlugin(name, true);
        m.nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        m.types = static_cast<double>(MObjectFactory::getClassCount() - before);
        auto record = manager->getPlugins()->getItem(name);
        m.ok = loaded && record && record->getPackages()->getItemCount() == 1 && manager->getMessages().empty();
        if (m.ok && repeats > 0) {
            auto package = record->getPackages()->getItem(0);
            const auto again = Clock::now();
            for (long i = 0; i < repeats; ++i)
                package->load(nullptr);
            m.againNanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - again).count() / repeats;
        }
        return m;
    });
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
    const long repeats = state.range(0);
    for (auto _ : state) {
        const Measurement cold = coldCoreDefinition();
        if (!cold.ok || cold.types <= 0) {
            state.SkipWithError("the cold definition failed");
            return;
        }
        MObjectFactory::Singleton()->defineTypes();
        const auto start = Clock::now();
        for (long i = 0; i < repeats; ++i)
            MObjectFactory::Singleton()->defineTypes();
        const double warm = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats;
        state.counters["types"] = cold.types;
        state.counters["cold_us"] = cold.nanoseconds / 1e3;
        state.counters["cold_ns_per_type"] = cold.nanoseconds / cold.types;
        state.counters["again_ns_per_type"] = warm / cold.types;
        ZavrekBench::record("StartupCoreDefineTypesColdPerType", repeats, cold.nanoseconds / cold.types);
        ZavrekBench::record("StartupCoreDefineTypesAgainPerType", repeats, warm / cold.types);
        std::printf("core definition: %.0f types, cold %.1f us (%.0f ns/type), again %.0f ns/type\n", cold.types,
                    cold.nanoseconds / 1e3, cold.nanoseconds / cold.types, warm / cold.types);
    }
}

// Loading a plug-in whose package registers the given number of generated types, with the load flag on;
// then the package's types defined again the given number of times.
void StartupPluginLoad(benchmark::State& state)
{
    const long types = state.range(0);
    const long repeats = state.range(1);
    if (!fs::exists(pluginSource(types))) {
        state.SkipWithError("the generated plug-in is not built");
        return;
    }
    for (auto _ : state) {
        const Measurement load = coldPluginLoad(types, repeats);
        if (!load.ok || load.types <= 0) {
            state.SkipWithError("loading the plug-in failed");
            return;
        }
        // The plug-in's package type comes with its N types.
        const double perType = load.nanoseconds / static_cast<double>(types);
        state.counters["types"] = load.types;
        state.counters["load_us"] = load.nanoseconds / 1e3;
        state.counters["ns_per_type"] = perType;
        state.counters["again_ns_per_type"] = load.againNanoseconds / static_cast<double>(types);
        ZavrekBench::record("StartupPluginLoadPerType", types, perType);
        ZavrekBench::record("StartupPluginDefineAgainPerType", types, load.againNanoseconds / static_cast<double>(types));
        pluginPerType()[types] = perType;
        std::printf("plug-in of %ld types: %.1f us, %.0f ns/type (defined again: %.0f ns/type)", types,
                    load.nanoseconds / 1e3, perType, load.againNanoseconds / static_cast<double>(types));
        const auto smallest = pluginPerType().begin();
        if (smallest->first != types && smallest->second > 0)
            std::printf(", %.2f x the per-type cost at %ld types", perType / smallest->second, smallest->first);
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

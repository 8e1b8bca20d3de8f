/*
 * Times saving, opening and autosaving a whole project, and runs the serializer alone on the same
 * tree to show what the project layer adds. projectOf builds and saves a project once for each
 * size; the benchmarks share that object and its file, so a change made by one is seen by the
 * next. Their bodies run through timedProject, which records nanoseconds per document. The project
 * files lie in a temporary folder that is removed at exit.
 */
#include "BenchCommon.h"
#include "BenchTenParameters.h"

#include "Command/MCommandVector.h"
#include "Model/MApplication.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/SerializerStreams.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

using namespace NModel;
using namespace NReflection;

namespace ProjectBenchTypes {

class BenchProject : public MModel
{
    ZAVREK_CLASS(BenchProject, MModel, ZAVREK_NO_FIELDS)
};

// The extension is given with its dot and the alias without it. The alias ties "tarne" to the
// "qoz" serializer, which the paths ending in .tarne further down rely on.
ZAVREK_DEFINE_CLASS(BenchProject, "MModel", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".tarne"));
                    MSerializerFactory::Singleton()->defineSerializerAlias("tarne", "qoz");)

} // namespace ProjectBenchTypes

using namespace ProjectBenchTypes;

namespace {

// The user folders and the project files of the benchmark, in a folder of their own.
struct BenchFolders
{
    std::string root;
    std::shared_ptr<MApplication> application;

    // The XDG variables are set before the application is created and set up, so that a lookup
    // made there already finds the folders under root. The process id in the name keeps runs at
    // the same time apart.
    BenchFolders()
    {
        root = (std::filesystem::temp_directory_path() / ("zavrek-project-bench-" + std::to_string(getpid())))
                   .string();
        std::filesystem::create_directories(root);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        MDocument::Class();
        MDocumentAssembly::Class();
        application = MApplication::Create();
        (void)application->setup();
    }
    ~BenchFolders()
    {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

BenchFolders& folders()
{
    static BenchFolders instance;
    return instance;
}

// A project of n documents in one assembly of a composition, each with ten operations of ten parameters.
std::shared_ptr<BenchProject> makeProject(long n)
{
    auto project = BenchProject::Create();
    project->setApplication(folders().application);
    auto composition = MDocumentComposition::Create();
    auto assembly = composition->addAssembly("MDocumentAssembly");
    for (long d = 0; d < n; ++d) {
        auto document = MDocument::Create();
        document->setNameValue("document " + std::to_string(d));
        for (int k = 0; k < 10; ++k)
            document->addOperation(BenchTenParameters::Create());
        assembly->addDocument(document);
    }
    project->getModelItems()->addItem(composition);
    // The size is part of the name, as in project-100.tarne, so the cached projects do not
    // overwrite each other's files.
    project->setPathValue(folders().root + "/project-" + std::to_string(n) + ".tarne");
    return project;
}

std::map<long, std::shared_ptr<BenchProject>>& projects()
{
    static std::map<long, std::shared_ptr<BenchProject>> cache;
    return cache;
}

// A size asked for the first time gets a null entry from the map, which is the sign to build. The
// save that follows puts the file in place for the benchmarks that read it. Call this before the
// timing starts, or the first round would include the build.
std::shared_ptr<BenchProject> projectOf(long n)
{
    auto& project = projects()[n];
    if (!project) {
        project = makeProject(n);
        (void)project->save(nullptr);
    }
    return project;
}

// The smoke run keeps the benchmark running in CI; ten documents serve for that.
long projectSize(const benchmark::State& state)
{
    return ZavrekBench::smoke ? 10 : state.range(0);
}

// The body runs once per round, and total is in milliseconds: 500 ms over 10 rounds of 1000
// documents is 50 ms per project, recorded as 50 * 1e6 / 1000 = 50,000 ns per document. The check
// on rounds avoids a division by zero when the loop did not run.
template <class Body> void timedProject(benchmark::State& state, const char* name, Body body)
{
    const long n = projectSize(state);
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    state.SetItemsProcessed(state.iterations() * n);
    if (rounds) {
        ZavrekBench::record(name, n, total / rounds * 1e6 / n);
        state.counters["ms/project"] = total / rounds;
    }
}

// The project's own save: the compact form through a temporary file renamed over the last one.
void ProjectSave(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    timedProject(state, "ProjectSave", [&] { benchmark::DoNotOptimize(project->save(nullptr)); });
}

// The format alone, writing the same tree to the same kind of file.
void ProjectFormatWrite(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    // Gives project-100.tarne.plain.tarne: the ending still selects the same format, while the
    // separate name leaves the project's own file alone for the reading benchmarks.
    const std::string path = project->getPathValue() + ".plain.tarne";
    timedProject(state, "ProjectFormatWrite", [&] {
        benchmark::DoNotOptimize(MSerializerFactory::Singleton()->write(path, project, nullptr, "compact"));
    });
}

// The text of the tree in memory, without compression or file.
void ProjectFormatPlainText(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    timedProject(state, "ProjectFormatPlainText", [&] {
        std::string text;
        MStringSinkBuf buffer(text);
        std::ostream out(&buffer);
        benchmark::DoNotOptimize(QobSerializer::Create()->write(out, project));
    });
}

// Opening: the file read and checked to hold a project.
void ProjectOpen(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    const std::string path = project->getPathValue();
    timedProject(state, "ProjectOpen", [&] {
        // Declared inside the body, so releasing the tree that was read is timed along with the
        // reading.
        MObject::Shared object;
        benchmark::DoNotOptimize(
            MSerializerFactory::Singleton()->readAs(path, BenchProject::Class(), object, nullptr));
    });
}

// Reads the same file as ProjectOpen but names no expected class, so the ratio of the two shows
// the cost of that check.
void ProjectFormatRead(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    const std::string path = project->getPathValue();
    timedProject(state, "ProjectFormatRead", [&] {
        MObject::Shared object;
        benchmark::DoNotOptimize(MSerializerFactory::Singleton()->read(path, object, nullptr));
    });
}

// How long an autosave holds the thread that calls it, the GUI thread.
void ProjectAutosave(benchmark::State& state)
{
    auto project = projectOf(projectSize(state));
    // These flags are set on the cached project itself, once and outside the timed part.
    project->setModifiedValue(true);
    project->setIsEmptyValue(false);
    timedProject(state, "ProjectAutosave", [&] { benchmark::DoNotOptimize(project->autoSave()); });
}

// The names must match those passed to timedProject, since the figures are recorded under them.
const bool projectRatios = [] {
    ZavrekBench::addRatio("ProjectSave", "ProjectFormatWrite");
    ZavrekBench::addRatio("ProjectOpen", "ProjectFormatRead");
    return true;
}();

void projectSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(1000);
}

} // namespace

BENCHMARK(ProjectSave)->Apply(projectSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectFormatWrite)->Apply(projectSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectFormatPlainText)->Apply(projectSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectOpen)->Apply(projectSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectFormatRead)->Apply(projectSizes)->Unit(benchmark::kMillisecond);
// Registered last, so in the default order the flags it sets come after the other benchmarks have
// used the shared projects.
BENCHMARK(ProjectAutosave)->Apply(projectSizes)->Unit(benchmark::kMillisecond);

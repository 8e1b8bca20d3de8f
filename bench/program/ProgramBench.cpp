// The program's own start: from the start of its process to its main window, with a picture named on the
// command line (no splash wait), in the steps the splash tells of; the memory of the idle program; the
// opening of a project of many documents until its window shows it; and the "speed and memory" pipeline
// as a user runs it in the program, from the program's start to the last file written, beside libvips's
// vips commands with their start-up (ProgramPipelineTiff). Every measurement is a fresh process: a copy of
// this program that runs the program's start-up on an installation laid out as the install step makes it,
// and reports through a pipe.

#include "BenchCommon.h"
#include "BenchPipelineSteps.h"

#include "Command/CProcessComposition.h"
#include "Command/MCommand.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Model/MDocument.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MPointParameter.h"
#include "Process/MProgressIndicator.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"
#include "Reflection/MTransactionManager.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"
#include "tools/PhotoScene.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChildName = "program";
constexpr const char* kTaskVariable = "ZAVREK_PROGRAM_BENCH_TASK";
constexpr const char* kAnswerVariable = "ZAVREK_PROGRAM_BENCH_FD";
// The parent's clock when it started the copy: both read the same monotonic clock.
constexpr const char* kStartVariable = "ZAVREK_PROGRAM_BENCH_START";

// The start-up's steps, in their order.
constexpr std::array<const char*, 11> kSteps = {"Loading Core Libraries",
                                                "Loading Core GUI",
                                                "Loading Media Libraries",
                                                "Loading Media GUI",
                                                "Loading Plug-ins",
                                                "Initializing Components",
                                                "Creating Application",
                                                "Creating Main Window",
                                                "Loading file",
                                                "Checking for updates",
                                                "Opening"};

// Milliseconds since the process was started; negative where not reached.
struct Report
{
    std::array<double, kSteps.size()> steps{};
    double shown = -1;
    double residentKb = 0;
    double peakKb = 0;
    double documents = 0;
    // The pipeline's export started (once the window shows the picture and its edits are made) and its end,
    // the last file written; negative where not reached. The pipeline starts with "Opening". The memory
    // is read as the export starts, too.
    double exportStart = -1;
    double workEnd = -1;
    double residentBeforeExportKb = 0;
    double peakBeforeExportKb = 0;
    bool ok = false;
};

double nanosecondsNow()
{
    return std::chrono::duration<double, std::nano>(Clock::now().time_since_epoch()).count();
}

double statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atof(line.c_str() + std::strlen(field));
    return 0;
}

NTarne::UiTarneModelWindow* lastWindow(QWidget* mainWidget)
{
    auto* application = qobject_cast<NTarne::UiTarneApplication*>(mainWidget);
    return application && !application->windows().isEmpty() ? application->windows().last() : nullptr;
}

NModel::MModel::Shared projectOf(NTarne::UiTarneModelWindow* window)
{
    return window ? window->getModel() : nullptr;
}

double documentCount(const NModel::MModel::Shared& model)
{
    const auto project = std::dynamic_pointer_cast<NTarne::MTarneModel>(model);
    const auto compositions = project ? project->getModelCompositions() : nullptr;
    const auto composition = compositions ? compositions->getItem(0) : nullptr;
    double count = 0;
    if (composition)
        for (const auto& assembly : composition->getAssemblyValues())
            count += assembly ? static_cast<double>(assembly->getDocumentCount()) : 0.0;
    return count;
}

// The window is on the screen and shows the project the condition asks for.
bool shows(QWidget* mainWidget, const std::function<bool(const NModel::MModel::Shared&)>& project)
{
    auto* window = lastWindow(mainWidget);
    QWidget* form = window ? window->mainWindow() : nullptr;
    return form && form->isVisible() && form->windowHandle() && form->windowHandle()->isExposed() &&
           project(projectOf(window));
}

// Imports the pictures of the folder into the project of the window and saves it at the path.
bool makeProject(QWidget* mainWidget, const std::string& pictures, const std::string& path)
{
    const auto model = projectOf(lastWindow(mainWidget));
    const auto project = std::dynamic_pointer_cast<NTarne::MTarneModel>(model);
    const auto compositions = project ? project->getModelCompositions() : nullptr;
    const auto composition = compositions ? compositions->getItem(0) : nullptr;
    if (!composition)
        return false;
    auto command = NReflection::MObjectFactory::Singleton()->createCommand(
        composition, "CNewImageDocumentFromFile", model);
    if (!command)
        return false;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    auto files = NReflection::MStringList::Create();
    files->setValue(names);
    (void)command->setField("Files", files);
    if (!command->execute(command->createTask()))
        return false;
    model->setPathValue(path);
    return model->save(nullptr) && fs::is_regular_file(path);
}

// The end of a run's progress, after its last file is written, as the program's progress dialog hears it.
class ProgressEnd : public NProcess::MProgressMonitor
{
    ZAVREK_CLASS(ProgressEnd, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<bool> ended{false};
    void emitProgressCompleted(const std::shared_ptr<NProcess::MProgressIndicator>&) override
    {
        ended = true;
    }
    void emitProgressAborted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ended = true; }
};

} // namespace

ZAVREK_DEFINE_CLASS(ProgressEnd, "MProgressMonitor", ZAVREK_NO_FIELDS)

namespace {

template <class T> std::shared_ptr<T> fieldOf(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

NModel::MDocumentComposition::Shared compositionOf(const NModel::MModel::Shared& model)
{
    const auto project = std::dynamic_pointer_cast<NTarne::MTarneModel>(model);
    const auto compositions = project ? project->getModelCompositions() : nullptr;
    return compositions ? NModel::MDocumentComposition::Cast(compositions->getItem(0)) : nullptr;
}

NModel::MDocument::Shared firstDocument(const NModel::MModel::Shared& model)
{
    const auto composition = compositionOf(model);
    if (composition)
        for (const auto& assembly : composition->getAssemblyValues())
            if (assembly && assembly->getDocumentCount() > 0)
                return assembly->getDocument(0);
    return nullptr;
}

// One edit as the program's editors make it: the change and what it sets off, one undo step.
void inTransaction(const NModel::MModel::Shared& model, const std::function<void()>& change)
{
    static int64_t transaction = 9100;
    auto* manager = NReflection::MTransactionManager::Singleton().get();
    (void)manager->beginTransaction(model, ++transaction);
    change();
    (void)manager->endTransaction(model, transaction);
}

// Starts the export of the composition to TIFF at 90 % with the export's linear resize, as its dialog
// sets it; the command, or null when it did not start.
NCommand::MCommand::Shared startExport(const NModel::MModel::Shared& model, const std::string& folder,
                                       const std::shared_ptr<ProgressEnd>& end)
{
    const auto exporter = NReflection::MObjectFactory::Singleton()->createCommand(
        compositionOf(model), "CSaveCompositionFrames", model);
    const auto directory = fieldOf<NProcess::MDirectoryParameter>(exporter, "OutputDir");
    const auto format = fieldOf<NProcess::MStringChoiceParameter>(exporter, "OutputFormat");
    const auto resize = fieldOf<NProcess::MStringChoiceParameter>(exporter, "ResizeMethod");
    const auto scale = fieldOf<NProcess::MDoubleParameter>(exporter, "CustomScale");
    const auto overwrite = fieldOf<NProcess::MBooleanParameter>(exporter, "Overwrite");
    const auto separate = fieldOf<NProcess::MBooleanParameter>(exporter, "SeparateDirs");
    if (!directory || !format || !resize || !scale || !overwrite || !separate)
        return nullptr;
    directory->setValue(folder);
    format->setValue(".tif");
    resize->setValue("Scale");
    scale->setValue(0.9);
    overwrite->setValue(true);
    separate->setValue(false);
    auto task = NProcess::MTask::Create(exporter);
    auto indicator = NProcess::MProgressIndicator::Create();
    indicator->addProgressMonitor(end);
    task->setProgressIndicator(indicator);
    return exporter->validate(task) && exporter->execute(task) ? exporter : nullptr;
}

// The measuring copy: "start:<idle ms>" reads the memory after the main window has been shown and the
// program has been idle that long; "open" waits for the window to show the project named on the command
// line; "make:<pictures folder>:<project path>" makes that project, started without a file (the program
// then keeps its splash for a while); "pipeline:<side>:<margin>:<folder>" runs the pipeline on the
// picture named on the command line once the window shows it: the canvas cut by the margin at every
// edge, the Unsharp Mask added, the composition exported to TIFF at 90 % into the folder.
int programChild(int argc, char** argv)
{
    const char* taskText = std::getenv(kTaskVariable);
    const char* answer = std::getenv(kAnswerVariable);
    const char* startText = std::getenv(kStartVariable);
    if (!taskText || !answer || !startText || argc > 2)
        return 2;
    const std::string task = taskText;
    const double start = std::atof(startText);
    auto since = [start] { return (nanosecondsNow() - start) / 1e6; };
    const std::string file = argc == 2 ? argv[1] : std::string();

    Report report;
    report.steps.fill(-1);
    // The copy ends as soon as it has measured: a normal end would ask whether to save the project the
    // picture came into.
    const int fd = std::atoi(answer);
    auto finish = [&report, fd] {
        const ssize_t written = write(fd, &report, sizeof report);
        _exit(written == static_cast<ssize_t>(sizeof report) && report.ok ? 0 : 1);
    };
    NTarne::TarneStartup::Hooks hooks;
    hooks.stepStarted = [&](const QString& key) {
        for (std::size_t i = 0; i < kSteps.size(); ++i)
            if (key == QLatin1String(kSteps[i]))
                report.steps[i] = since();
    };
    hooks.eventLoopStarted = [&](QWidget* mainWidget) {
        // The copy ends in any case, also when the window never shows what it should.
        QTimer::singleShot(120000, qApp, finish);
        if (task.compare(0, 5, "make:") == 0) {
            const std::size_t split = task.find(':', 5);
            report.ok = split != std::string::npos &&
                        makeProject(mainWidget, task.substr(5, split - 5), task.substr(split + 1));
            report.documents = documentCount(projectOf(lastWindow(mainWidget)));
            finish();
        }
        if (task.compare(0, 9, "pipeline:") == 0) {
            const std::size_t first = task.find(':', 9);
            const std::size_t second = first == std::string::npos ? first : task.find(':', first + 1);
            if (second == std::string::npos)
                finish();
            const int side = std::atoi(task.c_str() + 9);
            const int margin = std::atoi(task.c_str() + first + 1);
            const std::string folder = task.substr(second + 1);
            const auto end = ProgressEnd::Create();
            auto command = std::make_shared<NCommand::MCommand::Shared>();
            auto* poll = new QTimer(mainWidget);
            poll->setInterval(1);
            QObject::connect(poll, &QTimer::timeout, mainWidget,
                             [&, poll, mainWidget, side, margin, folder, end, command] {
                                 if (!*command) {
                                     if (!shows(mainWidget, [](const NModel::MModel::Shared& model) {
                                             return model && documentCount(model) >= 1;
                                         }))
                                         return;
                                     report.shown = since();
                                     const auto model = projectOf(lastWindow(mainWidget));
                                     const auto document = firstDocument(model);
                                     const ZavrekBench::Edit edit =
                                         [model](const std::function<void()>& change) {
                                             inTransaction(model, change);
                                         };
                                     if (!ZavrekBench::cropCanvasOfLayer(document, side, margin, edit) ||
                                         !ZavrekBench::addSharpening(document, edit))
                                         finish();
                                     report.exportStart = since();
                                     report.residentBeforeExportKb = statusKb("VmRSS:");
                                     report.peakBeforeExportKb = statusKb("VmHWM:");
                                     if (!(*command = startExport(model, folder, end)))
                                         finish();
                                     return;
                                 }
                                 if (!end->ended.load())
                                     return;
                                 poll->stop();
                                 report.workEnd = since();
                                 report.residentKb = statusKb("VmRSS:");
                                 report.peakKb = statusKb("VmHWM:");
                                 const auto process = NProcess::CProcessComposition::Cast(*command);
                                 report.ok = process && process->getLastRunEnd() ==
                                                            NProcess::CProcessComposition::RunEnd::Completed;
                                 finish();
                             });
            poll->start();
            return;
        }
        const bool opening = task == "open";
        const int idle = opening ? 0 : std::atoi(task.c_str() + 6);
        auto* poll = new QTimer(mainWidget);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, mainWidget, [&, poll, mainWidget, opening, idle] {
            const bool done = shows(mainWidget, [&](const NModel::MModel::Shared& model) {
                return model && (opening ? model->getPathValue() == file : documentCount(model) >= 1);
            });
            if (!done)
                return;
            poll->stop();
            report.shown = since();
            report.documents = documentCount(projectOf(lastWindow(mainWidget)));
            QTimer::singleShot(idle, qApp, [&report, finish] {
                report.residentKb = statusKb("VmRSS:");
                report.peakKb = statusKb("VmHWM:");
                report.ok = true;
                finish();
            });
        });
        poll->start();
    };
    char name[] = "tarne";
    std::vector<char*> arguments = {name, argc == 2 ? argv[1] : nullptr, nullptr};
    (void)NTarne::TarneStartup::run(argc, arguments.data(), hooks);
    // The program ended before it had measured anything.
    report.ok = false;
    finish();
    return 1;
}

[[maybe_unused]] const bool registered = ZavrekBench::registerChildEntry(kChildName, &programChild);

void makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    fs::permissions(folder, fs::perms(0755), error);
}

// A folder removed with all it holds when the benchmark's own process ends (a measured copy ends by _exit
// and removes nothing).
struct RemovedAtExit
{
    std::string path;
    ~RemovedAtExit()
    {
        std::error_code error;
        if (!path.empty())
            fs::remove_all(path, error);
    }
};

// A home folder with the settings file, and an installation folder with the plug-ins of the build, as the
// install step lays them out; made once per run and removed at its end: with the pictures and the files
// the runs write, each holds a few hundred megabytes, and runs left behind filled a disk.
const std::string& installation()
{
    static const std::string root = [] {
        std::string pattern = (fs::temp_directory_path() / "zavrek-program-bench-XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            return std::string();
        const fs::path home = pattern;
        fs::permissions(home, fs::perms(0755));
        const fs::path install = home / "install";
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(ZAVREK_PLUGIN_BUILD_DIR, error)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".so")
                continue;
            const fs::path folder = install / "plugins" / entry.path().parent_path().filename();
            makeFolder(folder);
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing, error);
        }
        makeFolder(install / "Licenses");
        fs::copy_file(ZAVREK_LICENSE_FILE, install / "Licenses" / fs::path(ZAVREK_LICENSE_FILE).filename(),
                      fs::copy_options::overwrite_existing, error);
        makeFolder(home / ".config/Zavrek/TARNE");
        std::ofstream(home / ".config/Zavrek/TARNE/TARNE.ini")
            << "[General]\nInstallDir=" << install.string() << "/\n";
        return error ? std::string() : home.string();
    }();
    static const RemovedAtExit removed{root};
    return root;
}

// The pictures of a project of that many documents, one small picture each.
std::string pictures(long count)
{
    const fs::path folder = fs::path(installation()) / ("pictures-" + std::to_string(count));
    if (fs::is_directory(folder))
        return folder.string();
    makeFolder(folder);
    QImage image(64, 48, QImage::Format_RGB32);
    for (long i = 0; i < count; ++i) {
        image.fill(QColor::fromHsv(static_cast<int>(i % 360), 160, 200));
        char name[32];
        std::snprintf(name, sizeof name, "picture-%05ld.png", i);
        if (!image.save(QString::fromStdString((folder / name).string()), "PNG"))
            return std::string();
    }
    return folder.string();
}

Report inFreshProcess(const std::string& task, const std::string& file)
{
    if (installation().empty())
        return {};
    // Every run opens its pictures as new to the program: their thumbnails are made again, not read from
    // the cache a run before wrote.
    std::error_code cleared;
    fs::remove_all(fs::path(installation()) / ".cache", cleared);
    const std::string start = std::to_string(nanosecondsNow());
    std::vector<std::string> arguments = {"tarne"};
    if (!file.empty())
        arguments.push_back(file);
    Report report;
    const bool answered = ZavrekBench::answerOfFreshCopy(
        [&](int answerFd) {
            const std::string home = installation();
            setenv("ZAVREK_BENCH_CHILD", kChildName, 1);
            setenv(kTaskVariable, task.c_str(), 1);
            setenv(kAnswerVariable, std::to_string(answerFd).c_str(), 1);
            setenv(kStartVariable, start.c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("XDG_CONFIG_DIRS", (home + "/etc").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            // Without a display the program draws offscreen.
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
                setenv("QT_QPA_PLATFORM", "offscreen", 0);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDERR_FILENO);
                dup2(quiet, STDOUT_FILENO);
            }
        },
        arguments, &report, sizeof report);
    return answered ? report : Report{};
}

// The machine's other work only ever adds time: the fastest of a few runs is the figure.
Report fastestOf(int runs, const std::string& task, const std::string& file)
{
    Report best;
    if (ZavrekBench::smoke)
        runs = 1;
    for (int i = 0; i < runs; ++i) {
        const Report report = inFreshProcess(task, file);
        if (report.ok && (!best.ok || report.shown < best.shown))
            best = report;
    }
    return best;
}

double stepAt(const Report& report, const char* key)
{
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (std::strcmp(kSteps[i], key) == 0)
            return report.steps[i];
    return -1;
}

double between(const Report& report, const char* from, const char* to)
{
    const double a = stepAt(report, from);
    const double b = to ? stepAt(report, to) : report.shown;
    return a >= 0 && b >= 0 ? b - a : -1;
}

// From the process start to the main window shown with a picture named on the command line, and the
// memory of the program once it has been idle for the given milliseconds.
void ProgramStartup(benchmark::State& state)
{
    const long idle = ZavrekBench::smoke ? 100 : state.range(0);
    const std::string picture = pictures(1);
    if (picture.empty()) {
        state.SkipWithError("the installation or the picture could not be laid out");
        return;
    }
    const std::string file = (fs::path(picture) / "picture-00000.png").string();
    for (auto _ : state) {
        const Report r = fastestOf(5, "start:" + std::to_string(idle), file);
        if (!r.ok) {
            state.SkipWithError("the program did not show its main window");
            return;
        }
        const double process = stepAt(r, "Loading Core Libraries");
        const double core = between(r, "Loading Core Libraries", "Loading Core GUI");
        const double ui = between(r, "Loading Core GUI", "Loading Media Libraries") +
                          between(r, "Loading Media GUI", "Loading Plug-ins");
        const double media = between(r, "Loading Media Libraries", "Loading Media GUI");
        const double plugins = between(r, "Loading Plug-ins", "Creating Application");
        const double window = between(r, "Creating Application", nullptr);
        state.counters["total_ms"] = r.shown;
        state.counters["process_ms"] = process;
        state.counters["core_types_ms"] = core;
        state.counters["ui_packages_ms"] = ui;
        state.counters["media_ms"] = media;
        state.counters["plugins_ms"] = plugins;
        state.counters["first_window_ms"] = window;
        state.counters["idle_rss_MiB"] = r.residentKb / 1024;
        std::printf("start-up to the main window: %.0f ms = process and splash %.0f, core types %.0f, UI "
                    "packages %.0f (core GUI %.0f, media GUI %.0f), media library %.0f, plug-ins and "
                    "components %.0f (plug-ins %.0f), first window %.0f (application %.0f, main window "
                    "%.0f, splash closed %.0f, picture opened and shown %.0f)\n",
                    r.shown, process, core, ui, between(r, "Loading Core GUI", "Loading Media Libraries"),
                    between(r, "Loading Media GUI", "Loading Plug-ins"), media, plugins,
                    between(r, "Loading Plug-ins", "Initializing Components"), window,
                    between(r, "Creating Application", "Creating Main Window"),
                    between(r, "Creating Main Window", "Loading file"), between(r, "Loading file", "Opening"),
                    between(r, "Opening", nullptr));
        std::printf("idle after %ld ms: resident %.1f MiB, peak %.1f MiB\n", idle, r.residentKb / 1024,
                    r.peakKb / 1024);
    }
}

// Opening a project of that many documents, named on the command line, until its window shows it.
void ProgramOpenProject(benchmark::State& state)
{
    const long documents = ZavrekBench::smoke ? 10 : state.range(0);
    const std::string folder = pictures(documents);
    const std::string project =
        (fs::path(installation()) / ("project-" + std::to_string(documents) + ".tarne")).string();
    if (folder.empty()) {
        state.SkipWithError("the pictures could not be written");
        return;
    }
    if (!fs::is_regular_file(project)) {
        const Report made = inFreshProcess("make:" + folder + ":" + project, std::string());
        if (!made.ok) {
            state.SkipWithError("the project could not be made");
            return;
        }
    }
    for (auto _ : state) {
        const Report r = fastestOf(3, "open", project);
        if (!r.ok || r.documents != static_cast<double>(documents)) {
            state.SkipWithError("the program did not show the project");
            return;
        }
        state.counters["documents"] = r.documents;
        state.counters["total_ms"] = r.shown;
        state.counters["open_ms"] = between(r, "Opening", nullptr);
        state.counters["rss_MiB"] = r.residentKb / 1024;
        std::printf("project of %.0f documents: %.0f ms from the process start to its window, %.0f ms of "
                    "them from the open to the window showing it; resident %.1f MiB, peak %.1f MiB\n",
                    r.documents, r.shown, between(r, "Opening", nullptr), r.residentKb / 1024,
                    r.peakKb / 1024);
    }
}

// A program run to its end, as a user starts it: its wall time, start-up included, and its peak resident
// memory; false when it could not be started or did not end with the exit code 0.
bool runCommand(const std::vector<std::string>& arguments, double& milliseconds, double& peakKb)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    milliseconds += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    peakKb = std::max(peakKb, double(usage.ru_maxrss));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

double spreadOf(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return values.empty() ? 0.0 : *high - *low;
}

double loadNow()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// The "speed and memory" pipeline as a user runs it: the program started with a 5000 x 5000 RGB TIFF
// named on its command line, the canvas cut by 100 pixels at every edge with the canvas size, the Unsharp
// Mask (sigma 1 pixel, amount 1) added, the composition exported to TIFF at 90 % with the export's linear
// resize; timed from the start of its process to the end of the export's progress, after the last file is
// written. Beside it in each round, in turn, libvips's vips commands as a user types them (crop, resize
// with the linear kernel, sharpen of sigma 1: three processes, each with its start-up, through its own
// file format), timed from the first start to the last end. The ratio of the medians is "xVipsCli"; the
// program's peak resident memory is "peakMB", its start before the picture's import "startup_ms".
// The program's export, as every file it writes, is flushed to the disk with its folder before it is put
// in place and reported written; the commands leave their file to the system. Beside them, the commands
// followed by the same flush of the file they wrote and of its folder (coreutils' sync of the two, one more
// process), "xVipsCliFlushed": the same work to the disk on both sides.
void ProgramPipelineTiff(benchmark::State& state)
{
    // Argument 1000: the smoke run's picture of 100 x 100, alone.
    const int side = state.range(0) == 5000 ? 5000 : 100;
    const int margin = side / 50;
    const int kept = side - 2 * margin;
    const fs::path home = installation();
    if (home.empty()) {
        state.SkipWithError("the installation could not be laid out");
        return;
    }
    const std::string picture = (home / ("pipeline-" + std::to_string(side) + ".tif")).string();
    if (!fs::is_regular_file(picture)) {
        void* pixels = new NMedia::ToolkitImage(ZavrekBench::photoScene(side, side, 3, 6.0f));
        if (!NMedia::MImage::Create(pixels)->save(picture, NMedia::Bits8)) {
            state.SkipWithError("the picture could not be written");
            return;
        }
    }
    const fs::path out = home / "pipeline-out";
    const fs::path tools = home / "pipeline-vips";
    makeFolder(out);
    makeFolder(tools);
    const std::string written = (out / ("pipeline-" + std::to_string(side) + ".tif")).string();
    const std::string cropped = (tools / "cropped.v").string();
    const std::string shrunk = (tools / "shrunk.v").string();
    const std::vector<std::vector<std::string>> vips = {
        {"/usr/bin/vips", "crop", picture, cropped, std::to_string(margin), std::to_string(margin),
         std::to_string(kept), std::to_string(kept)},
        {"/usr/bin/vips", "resize", cropped, shrunk, "0.9", "--kernel", "linear"},
        {"/usr/bin/vips", "sharpen", shrunk, (tools / "vips.tif").string(), "--sigma", "1"}};
    const std::vector<std::string> flush = {"/usr/bin/sync", (tools / "vips.tif").string(), tools.string()};
    const bool withVips = side == 5000 && access("/usr/bin/vips", X_OK) == 0;
    const std::string task =
        "pipeline:" + std::to_string(side) + ":" + std::to_string(margin) + ":" + out.string();
    std::vector<double> program, startup, work, commands, ratios, flushed, flushedRatios;
    const bool withFlush = withVips && access(flush[0].c_str(), X_OK) == 0;
    double peakKb = 0;
    double vipsPeakKb = 0;
    const double loadBefore = loadNow();
    int round = 0;
    for (auto _ : state) {
        const int rounds = side == 5000 ? 7 : 1;
        for (; round < rounds; ++round) {
            double vipsMs = 0;
            double flushMs = 0;
            const auto runVips = [&] {
                for (const auto& command : vips)
                    if (!runCommand(command, vipsMs, vipsPeakKb))
                        return false;
                double unused = 0;
                return !withFlush || runCommand(flush, flushMs, unused);
            };
            if (withVips && round % 2 == 1 && !runVips()) {
                state.SkipWithError("the vips commands failed");
                return;
            }
            std::error_code error;
            fs::remove(written, error);
            const Report r = inFreshProcess(task, picture);
            NMedia::MImageInfo::Shared info = NMedia::MImageInfo::Create(written);
            if (!r.ok || r.workEnd < 0) {
                state.SkipWithError(r.shown < 0 ? "the program did not show the picture"
                                                : "the program's export did not complete");
                return;
            }
            if (!info || info->getWidthValue() != uint64_t(kept * 9 / 10)) {
                state.SkipWithError("the program wrote no picture of 90 % of the cut canvas");
                return;
            }
            if (withVips && round % 2 == 0 && !runVips()) {
                state.SkipWithError("the vips commands failed");
                return;
            }
            program.push_back(r.workEnd);
            startup.push_back(stepAt(r, "Opening"));
            work.push_back(r.workEnd - stepAt(r, "Opening"));
            peakKb = std::max(peakKb, r.peakKb);
            if (withVips) {
                commands.push_back(vipsMs);
                ratios.push_back(r.workEnd / vipsMs);
                if (withFlush) {
                    flushed.push_back(vipsMs + flushMs);
                    flushedRatios.push_back(r.workEnd / (vipsMs + flushMs));
                }
            }
            std::printf("pipeline round %d: program %.0f ms (start-up %.0f, the window shows the picture at "
                        "%.0f, the export starts at %.0f; the work %.0f), peak %.0f MiB (%.0f MiB resident "
                        "and %.0f at the highest before the export); vips commands %.0f ms, %.0f with their "
                        "file flushed\n",
                        round, r.workEnd, stepAt(r, "Opening"), r.shown, r.exportStart,
                        r.workEnd - stepAt(r, "Opening"), r.peakKb / 1024, r.residentBeforeExportKb / 1024,
                        r.peakBeforeExportKb / 1024, vipsMs, vipsMs + flushMs);
        }
    }
    state.counters["ms"] = medianOf(program);
    state.counters["msSpread"] = spreadOf(program);
    state.counters["startup_ms"] = medianOf(startup);
    state.counters["work_ms"] = medianOf(work);
    state.counters["peakMB"] = peakKb / 1024;
    if (!commands.empty()) {
        state.counters["vipsCliMs"] = medianOf(commands);
        state.counters["vipsCliMsSpread"] = spreadOf(commands);
        state.counters["vipsCliPeakMB"] = vipsPeakKb / 1024;
        state.counters["xVipsCli"] = medianOf(program) / medianOf(commands);
    }
    if (!flushed.empty()) {
        state.counters["vipsCliFlushedMs"] = medianOf(flushed);
        state.counters["xVipsCliFlushed"] = medianOf(program) / medianOf(flushed);
        std::printf(
            "pipeline: vips commands with their file flushed to the disk %.0f ms (%.0f to %.0f); program / "
            "vips flushed %.2f (rounds %.2f to %.2f)\n",
            medianOf(flushed), *std::min_element(flushed.begin(), flushed.end()),
            *std::max_element(flushed.begin(), flushed.end()), medianOf(program) / medianOf(flushed),
            *std::min_element(flushedRatios.begin(), flushedRatios.end()),
            *std::max_element(flushedRatios.begin(), flushedRatios.end()));
    }
    std::printf(
        "pipeline: program %.0f ms median (%.0f to %.0f), start-up %.0f, work %.0f, peak %.0f MiB; vips "
        "commands %.0f ms (%.0f to %.0f), peak %.0f MiB; program / vips %.2f (rounds %.2f to %.2f); "
        "load %.1f to %.1f\n",
        medianOf(program), program.empty() ? 0.0 : *std::min_element(program.begin(), program.end()),
        program.empty() ? 0.0 : *std::max_element(program.begin(), program.end()), medianOf(startup),
        medianOf(work), peakKb / 1024, medianOf(commands),
        commands.empty() ? 0.0 : *std::min_element(commands.begin(), commands.end()),
        commands.empty() ? 0.0 : *std::max_element(commands.begin(), commands.end()), vipsPeakKb / 1024,
        commands.empty() ? 0.0 : medianOf(program) / medianOf(commands),
        ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()),
        ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end()), loadBefore, loadNow());
}

} // namespace

BENCHMARK(ProgramStartup)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramOpenProject)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramPipelineTiff)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's own start: from the start of its process to its main window, with a picture named on the
// command line (no splash wait), in the steps the splash tells of; the memory of the idle program; and the
// opening of a project of many documents until its window shows it. Every measurement is a fresh process:
// a copy of this program that runs the program's start-up on an installation laid out as the install
// step makes it, and reports through a pipe.

#include "BenchCommon.h"

#include "Command/MCommand.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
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

// The measuring copy: "start:<idle ms>" reads the memory after the main window has been shown and the
// program has been idle that long; "open" waits for the window to show the project named on the command
// line; "make:<pictures folder>:<project path>" makes that project, started without a file (the program
// then keeps its splash for a while).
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

// A home folder with the settings file, and an installation folder with the plug-ins of the build, as the
// install step lays them out; made once per run and left for the system's temporary-file cleaning.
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

} // namespace

BENCHMARK(ProgramStartup)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramOpenProject)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

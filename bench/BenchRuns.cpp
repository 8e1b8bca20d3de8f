/*
 * Measures whole jobs by wall time and peak resident memory, in two ways. Programs, and copies
 * timed as a whole process, are spawned through a helper that leaves the peak in a file. Jobs for
 * a fresh copy are registered by name; the copy's entry point finds the job through environment
 * variables, resets the peak, runs it and writes a struct of figures to a file descriptor. Around
 * this, the code makes synthetic photographs and hard links to them, imports them into a project,
 * and condenses the runs into counters.
 */
#include "BenchRuns.h"

#include "BenchCommon.h"
#include "BenchPictures.h"

#include "ImageModel/CNewImageDocumentFromFile.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Process/MTask.h"
#include "Reflection/MObjectFactory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace ZavrekBench {

using namespace NMedia;
using namespace NReflection;
namespace fs = std::filesystem;

namespace {

// The helper beside this program that runs another and writes its peak resident memory.
std::string childPeakProgram()
{
    return programBeside("zavrek-bench-child-peak");
}

} // namespace

// The link /proc/self/exe names the running executable, so the result depends neither on the
// working directory nor on argv[0]. If it cannot be read the result is empty, which the access
// check in runProgram turns into a failure.
std::string programBeside(const std::string& name)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / name).string();
}

bool runSelfTimedProgram(const std::vector<std::string>& arguments, RunFigures& figures)
{
    if (arguments.empty())
        return false;
    const std::string timeFile = benchSubfolder("child-time") + "/seconds.txt";
    std::error_code ec;
    // A time left by an earlier run would otherwise be read as the result of a program that wrote
    // none.
    fs::remove(timeFile, ec);
    // The time file goes in right after the program's name: {tool, a, b} is run as tool, time
    // file, a, b.
    std::vector<std::string> withFile = {arguments[0], timeFile};
    withFile.insert(withFile.end(), arguments.begin() + 1, arguments.end());
    RunFigures run;
    if (!runProgram(withFile, run))
        return false;
    // Reading a missing or empty file leaves the -1 in place, which tells "no time written" from a
    // job of 0 seconds.
    double seconds = -1;
    std::ifstream(timeFile) >> seconds;
    if (seconds < 0)
        return false;
    // Only the peak is taken from the outer run; its wall time, which includes the start-up, is
    // dropped.
    figures.seconds += seconds;
    figures.peakKb = std::max(figures.peakKb, run.peakKb);
    return true;
}

// The resident memory of this process in KiB: now, and its high-water mark since the last reset.
long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    // A line reads like "VmRSS:    1234 kB": the colon in the prefix keeps a longer key from
    // matching, and atol skips the blanks and stops before the unit, giving 1234. An unknown key
    // gives 0.
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

void resetPeak()
{
    // On Linux, writing 5 here sets the high-water mark VmHWM back to the current resident size.
    // The temporary stream is flushed and closed at the end of the statement, so the reset is done
    // on return.
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string benchSubfolder(const std::string& name)
{
    const std::string path = ZavrekBench::benchFolder() + "/" + name;
    fs::create_directories(path);
    return path;
}

// Runs a program to its end: its wall time and its own peak resident memory.
bool runProgram(const std::vector<std::string>& arguments, RunFigures& figures)
{
    return runProgram(arguments, {}, figures);
}

bool runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                RunFigures& figures)
{
    static const std::string helper = childPeakProgram();
    // Neither access nor posix_spawn searches PATH, so the first argument has to be a path to the
    // program, not a bare command name.
    if (arguments.empty() || access(arguments[0].c_str(), X_OK) != 0 || access(helper.c_str(), X_OK) != 0)
        return false;
    const std::string peakFile = benchSubfolder("child-peak") + "/peak.txt";
    // A figure left by an earlier run must not stand for this one.
    std::error_code ec;
    fs::remove(peakFile, ec);
    // The helper is the process started: it gets the peak file, then the program and its
    // arguments. The pointers refer to strings owned by the caller and by this function, which
    // outlive the spawn.
    std::vector<char*> argv = {const_cast<char*>(helper.c_str()), const_cast<char*>(peakFile.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    std::vector<std::string> texts = settings;
    // The settings go in front of the inherited variables because glibc's getenv returns the first
    // match, so a setting wins over an inherited variable of the same name.
    for (auto& text : texts)
        environment.push_back(&text[0]);
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environment.data()) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // Times add up over calls while the peak keeps the largest, so one RunFigures can cover
    // several programs. Both are updated even when the program then reports failure through its
    // exit status.
    figures.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peakKb = 0;
    std::ifstream(peakFile) >> peakKb;
    figures.peakKb = std::max(figures.peakKb, peakKb);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs of 10, 12 and 20 ms give a mean of 14, a median of 12 and a spread of 10. With an even
// number of runs the median is the upper of the two middle times: 10 and 20 give 20.
RunSummary summarize(const std::vector<RunFigures>& runs)
{
    RunSummary summary;
    if (runs.empty())
        return summary;
    long peak = 0;
    std::vector<double> times;
    for (const auto& run : runs) {
        summary.meanMs += run.seconds * 1000.0;
        peak = std::max(peak, run.peakKb);
        times.push_back(run.seconds * 1000.0);
    }
    summary.meanMs /= static_cast<double>(runs.size());
    std::sort(times.begin(), times.end());
    summary.medianMs = times[times.size() / 2];
    summary.spreadMs = times.back() - times.front();
    summary.peakMB = static_cast<double>(peak) / 1024.0;
    return summary;
}

void report(benchmark::State& state, const std::string& name, long n, const std::vector<RunFigures>& runs)
{
    if (runs.empty())
        return;
    const RunSummary summary = summarize(runs);
    state.counters["ms"] = summary.meanMs;
    state.counters["msMedian"] = summary.medianMs;
    state.counters["msSpread"] = summary.spreadMs;
    state.counters["peakMB"] = summary.peakMB;
    // The record is in nanoseconds per item: a mean of 20 ms over n = 1000 is 20 * 1e6 / 1000 =
    // 20000. So n must not be 0.
    ZavrekBench::record(name, n, summary.meanMs * 1e6 / static_cast<double>(n));
}

// A photograph's worth of structure: smooth light, edges and a little grain.
MImage::Shared photo(int width, int height)
{
    auto image = MImage::Create(width, height, 1, 3);
    float* values = image->getPixels();
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The light runs from 0.15 to 0.85, with a different horizontal frequency in each
                // channel. An edge block adds 0.15 and the grain up to 0.02 either way, so the sum
                // can reach 1.02 and is clamped.
                const double light =
                    0.5 + 0.35 * std::sin(x * 6.28 / width * (c + 1)) * std::cos(y * 3.14 / height);
                const double edge = ((x / 97 + y / 61) % 5 == 0) ? 0.15 : 0.0;
                // Unsigned arithmetic wraps by definition, and the shift keeps the top 8 of 32
                // bits, 0 to 255. The grain depends on the position alone, so each run gets the
                // same picture.
                const unsigned grain = (unsigned(x) * 1103515245u + unsigned(y) * 12345u + unsigned(c)) >> 24;
                const double v = std::min(1.0, std::max(0.0, light + edge + (grain / 255.0 - 0.5) * 0.04));
                // The channels lie one after another as whole planes: at 640 x 480, channel 1
                // starts at index 480 * 640 = 307200.
                values[(std::size_t(c) * height + y) * width + x] = static_cast<float>(v * 255.0);
            }
    return image;
}

const std::string& pictureFile(const std::string& name, int width, int height)
{
    static std::map<std::string, std::string> made;
    // The name alone is the key, so a later call with another size gets the file of the first. An
    // empty path means not made yet; the "-" of a failure is not empty, so a failed save is not
    // repeated.
    auto& path = made[name];
    if (path.empty()) {
        path = benchSubfolder("sources") + "/" + name;
        if (!photo(width, height)->save(path, Bits8))
            path = "-";
    }
    return path;
}

std::vector<std::string> linksTo(const std::string& source, const std::string& where, int count)
{
    std::vector<std::string> links;
    const std::string dir = benchSubfolder(where);
    for (int i = 0; i < count; ++i) {
        // Starting at 1000 keeps the order by name equal to the order by number for up to 9000
        // links. A name that exists is kept, so another source with the same extension needs a
        // folder of its own.
        const std::string link = dir + "/" + std::to_string(1000 + i) + fs::path(source).extension().string();
        std::error_code ec;
        if (!fs::exists(link))
            fs::create_hard_link(source, link, ec);
        links.push_back(link);
    }
    return links;
}

bool importFiles(const ImageProject& project, const std::vector<std::string>& files)
{
    auto command = NImage::CNewImageDocumentFromFile::Cast(MObjectFactory::Singleton()->createCommand(
        project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
    if (!command)
        return false;
    command->getFiles()->getVector() = files;
    // The count is that of the whole assembly, so the project must hold no documents before the
    // import.
    return command->execute(NProcess::MTask::Create(command)) &&
           project.assembly->getDocumentCount() == files.size();
}

namespace {

constexpr const char* kFreshCopyEntry = "fresh-copy-job";
constexpr const char* kJobVariable = "ZAVREK_FRESH_COPY_JOB";
constexpr const char* kAnswerVariable = "ZAVREK_FRESH_COPY_ANSWER_FD";
constexpr const char* kWholeProcess = "none";

// What a fresh copy that ran one job answers.
struct JobAnswer
{
    // The struct crosses the descriptor as raw bytes between two copies of the same program, so it
    // must keep to plain values, without pointers or strings.
    double seconds = 0;
    double peakKb = 0;
    double addedKb = 0;
    int ok = 0;
};

std::map<std::string, FreshCopyJob>& freshCopyJobs()
{
    // Made on first use, so jobs can be registered from static initialisers of other source files
    // whatever order those run in.
    static std::map<std::string, FreshCopyJob> jobs;
    return jobs;
}

int freshCopyEntry(int argc, char** argv)
{
    const char* name = std::getenv(kJobVariable);
    const char* answer = std::getenv(kAnswerVariable);
    const auto found = name ? freshCopyJobs().find(name) : freshCopyJobs().end();
    if (!answer || found == freshCopyJobs().end() || !defineProductImageTypes())
        return 2;
    JobAnswer report;
    {
        // Set up before the first reading, so that its memory counts as held before the job and
        // not as added by it.
        ImageFileTypes types;
        resetPeak();
        const double before = double(statusKb("VmRSS"));
        const auto start = std::chrono::steady_clock::now();
        report.ok = found->second(std::vector<std::string>(argv + 1, argv + argc)) ? 1 : 0;
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report.peakKb = double(statusKb("VmHWM"));
        // A copy holding 50000 KiB before the job and peaking at 80000 reports 30000 as added.
        report.addedKb = report.peakKb - before;
    }
    // A copy timed as a whole process answers by its exit status alone.
    const bool whole = std::strcmp(answer, kWholeProcess) == 0;
    const int fd = whole ? -1 : std::atoi(answer);
    const bool written = whole || write(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    // The copy ends without tearing down the types its workers may still hold.
    _exit(written && report.ok ? 0 : 1);
}

[[maybe_unused]] const bool freshCopyEntryRegistered = registerChildEntry(kFreshCopyEntry, &freshCopyEntry);

} // namespace

bool registerFreshCopyJob(const std::string& name, FreshCopyJob job)
{
    freshCopyJobs()[name] = job;
    return true;
}

bool runInFreshCopy(const std::string& name, const std::vector<std::string>& arguments, RunFigures& figures,
                    double& addedKb)
{
    std::vector<std::string> argv = {"zavrek-bench"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    JobAnswer report;
    const bool answered = answerOfFreshCopy(
        [&name](int answerFd) {
            setenv("ZAVREK_BENCH_CHILD", kFreshCopyEntry, 1);
            setenv(kJobVariable, name.c_str(), 1);
            setenv(kAnswerVariable, std::to_string(answerFd).c_str(), 1);
        },
        argv, &report, sizeof report);
    if (!answered || !report.ok)
        return false;
    // Time and peak are overwritten here, unlike in runProgram, while addedKb keeps the largest
    // value over repeated calls.
    figures.seconds = report.seconds;
    figures.peakKb = static_cast<long>(report.peakKb);
    addedKb = std::max(addedKb, report.addedKb);
    return true;
}

bool runFreshCopyProcess(const std::string& name, const std::vector<std::string>& arguments,
                         RunFigures& figures)
{
    std::vector<std::string> argv = {programBeside("zavrek-bench")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The job's outcome comes back only as the exit status, which the copy makes 0 when the job
    // did its work.
    return runProgram(argv,
                      {std::string("ZAVREK_BENCH_CHILD=") + kFreshCopyEntry,
                       std::string(kJobVariable) + "=" + name,
                       std::string(kAnswerVariable) + "=" + kWholeProcess},
                      figures);
}

} // namespace ZavrekBench

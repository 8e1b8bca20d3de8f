#pragma once

// What the benchmarks of whole jobs share: the wall time and added peak memory of a run, the programs
// compared with started through the peak-measuring helper, picture files of photographic content and
// imports of them into a project.

#include "BenchImageProject.h"

#include "Media/MImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace ZavrekBench {

// The resident memory of this process in KiB (a key of /proc/self/status: "VmRSS" now, "VmHWM" its
// high-water mark since the last reset).
long statusKb(const char* key);
void resetPeak();

// Times one run of the work and notes the memory it added; false when the work failed.
struct RunFigures
{
    double seconds = 0;
    long peakKb = 0;
};

template <class Work> inline bool measureRun(RunFigures& figures, Work&& work)
{
    resetPeak();
    const long before = statusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const bool done = work();
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peakKb = std::max(0L, statusKb("VmHWM") - before);
    return done;
}

// A folder below the run's folder, made when missing.
std::string benchSubfolder(const std::string& name);
// Runs a program to its end, adding its wall time and its own peak resident memory to the figures.
bool runProgram(const std::vector<std::string>& arguments, RunFigures& figures);
// The same with these settings ("NAME=VALUE") added to its environment.
bool runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                RunFigures& figures);
// The program of that name beside this one.
std::string programBeside(const std::string& name);
// Runs a program that times its own job: it is given a file after its name, into which it writes the
// seconds of the job, which are added to the figures with its peak, its start-up left out. False when it
// failed or wrote no time.
bool runSelfTimedProgram(const std::vector<std::string>& arguments, RunFigures& figures);
// The mean time ("ms"), the median and the spread of the times ("msMedian", "msSpread": the slowest less the
// fastest) and the largest peak ("peakMB") of the runs as counters, recorded under the name.
void report(benchmark::State& state, const std::string& name, long n, const std::vector<RunFigures>& runs);
// The same figures of some runs, in milliseconds and MiB; all 0 for none.
struct RunSummary
{
    double meanMs = 0;
    double medianMs = 0;
    double spreadMs = 0;
    double peakMB = 0;
};
RunSummary summarize(const std::vector<RunFigures>& runs);
// A photograph's worth of structure: smooth light, edges and a little grain.
NMedia::MImage::Shared photo(int width, int height);
// The picture file of that name below the run's folder, written once ("-" when it could not be).
const std::string& pictureFile(const std::string& name, int width, int height);
// Hard links to the source in the folder, one per name 1000, 1001, ...
std::vector<std::string> linksTo(const std::string& source, const std::string& where, int count);
// Imports the files as documents of the project's image assembly; false unless each came in.
bool importFiles(const ImageProject& project, const std::vector<std::string>& files);

// A job that a fresh copy of this program runs with the product's layers (defineProductImageTypes), so
// that its figures are those of the product alone: its wall time, the copy's peak resident memory and the
// part of that above what the copy held before the job. The job gets the arguments runInFreshCopy was
// given, after the program's name, and answers whether it did its work.
using FreshCopyJob = bool (*)(const std::vector<std::string>& arguments);
// Registers the job under the name, at static initialisation.
bool registerFreshCopyJob(const std::string& name, FreshCopyJob job);
// Runs the job in a fresh copy: its time and peak in figures, the larger of addedKb and its added memory
// in addedKb; false when the copy failed or the job did.
bool runInFreshCopy(const std::string& name, const std::vector<std::string>& arguments, RunFigures& figures,
                    double& addedKb);
// The job in a fresh copy timed as a whole process, as a command is, from its start to its exit: its
// start-up, its job and its peak resident memory; false when the copy failed or the job did.
bool runFreshCopyProcess(const std::string& name, const std::vector<std::string>& arguments,
                         RunFigures& figures);

} // namespace ZavrekBench

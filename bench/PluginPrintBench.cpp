// The export of a composition to PDF by the paint plug-in, linked from its objects: 20 frames of
// 24-megapixel pictures (6000 x 4000 JPEGs, hard links of one) on A4 pages at 300 dpi, each frame fitted,
// turned onto the portrait page and centred, beside ImageMagick's convert of the same pictures to a PDF
// of A4 pages at 300 dpi, turned and fitted alike (argument 24; 1000 is the smoke run's four small frames,
// which convert is not run on).
//
// The export runs in a fresh copy of this program with the product's image layers and effects, as the
// pipeline benchmarks run theirs: wall time per run from the import of the frames to the file written, the
// copy's whole peak of resident memory ("peakMB", as convert's is its process's) and the part of it above
// what the copy held before the job ("addedMB").

#include "BenchCommon.h"
#include "BenchImageProject.h"
#include "BenchRuns.h"

#include "ImagePaint/CPrintFileImageComposition.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTask.h"
#include "Reflection/MObjectFactory.h"

#include <QGuiApplication>
#include <QPrinter>

#include <chrono>
#include <filesystem>
#include <thread>

using NProcess::CPrintFileImageComposition;
using ZavrekBench::ImageProject;
using ZavrekBench::RunFigures;

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 20;
constexpr int kSmokeFrames = 4;

// Qt's PDF writer lays out with the fonts of a Qt application; the benchmark has no screen. The application
// lives until the program ends: destroyed among the statics at exit, it would find Qt's own globals gone.
void ensureQtApplication()
{
    static int argc = 1;
    static char name[] = "zavrek-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    (void)application;
}

bool full(const benchmark::State& state)
{
    return state.range(0) == 24;
}

std::vector<std::string> printFrames(bool whole)
{
    const int width = whole ? 6000 : 60;
    const int height = whole ? 4000 : 40;
    const std::string& source =
        ZavrekBench::pictureFile("print-" + std::to_string(width) + ".jpg", width, height);
    return ZavrekBench::linksTo(source, whole ? "print-full" : "print-small", whole ? kFrames : kSmokeFrames);
}

bool exportPdf(const ImageProject& project, const std::string& out)
{
    auto pdf = CPrintFileImageComposition::Cast(NReflection::MObjectFactory::Singleton()->createCommand(
        project.composition, CPrintFileImageComposition::Class(), project.model));
    if (!pdf)
        return false;
    pdf->getOutputFile()->setValue(out);
    pdf->getPageFormat()->setValue("A4 (210 x 297 mm)");
    // The command's printer works at 1200 dpi; the figures are for a page of 300 dpi.
    pdf->ensurePrinter()->setResolution(300);
    auto task = NProcess::MTask::Create(pdf);
    task->setProgressIndicator(NProcess::MProgressIndicator::Create());
    if (!pdf->validate(task) || !pdf->execute(task))
        return false;
    // The pages are printed in the background; the run is measured until the file is written.
    while (pdf->isPrinting())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return task->getErrorCount() == 0;
}

// The copy's job: "pdf OUT FRAME...", the frames imported into a project and exported to OUT.
bool printJob(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 3 || arguments[0] != "pdf")
        return false;
    ensureQtApplication();
    const ImageProject project = ZavrekBench::newImageProject();
    return ZavrekBench::importFiles(project,
                                    std::vector<std::string>(arguments.begin() + 2, arguments.end())) &&
           exportPdf(project, arguments[1]);
}

constexpr const char* kPrintJob = "print";

[[maybe_unused]] const bool printJobRegistered = ZavrekBench::registerFreshCopyJob(kPrintJob, &printJob);

std::vector<std::string> magickCommand(const std::vector<std::string>& frames, const std::string& out)
{
    std::vector<std::string> command = {"/usr/bin/convert-im6.q16"};
    command.insert(command.end(), frames.begin(), frames.end());
    for (const char* argument :
         {"-rotate", "-90>", "-resize", "2480x3508", "-gravity", "center", "-background", "white", "-extent",
          "2480x3508", "-units", "PixelsPerInch", "-density", "300"})
        command.emplace_back(argument);
    command.push_back(out);
    return command;
}

// The product's export runs in a fresh copy with its own layers (the paint plug-in's); at the full size
// convert runs in turn with it, round after round, so that the load of the moment weighs on both alike, and
// its figures stand beside the product's ("magickMsMedian", "magickPeakMB", "xMagick").
void BM_PrintPdfA4(benchmark::State& state)
{
    const auto frames = printFrames(full(state));
    const std::string out = ZavrekBench::benchSubfolder("print-out") + "/frames.pdf";
    const std::string magickOut = ZavrekBench::benchSubfolder("print-tools") + "/magick.pdf";
    std::vector<std::string> job = {"pdf", out};
    job.insert(job.end(), frames.begin(), frames.end());
    std::vector<RunFigures> runs;
    std::vector<RunFigures> magick;
    double addedKb = 0;
    // convert stops at its first failure; the product's figures stand alone then.
    bool withMagick = full(state);
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            RunFigures figures;
            if ((round + k) % 2 == 0) {
                if (!ZavrekBench::runInFreshCopy(kPrintJob, job, figures, addedKb)) {
                    state.SkipWithError("the export failed");
                    return;
                }
                runs.push_back(figures);
            } else if (withMagick) {
                withMagick = ZavrekBench::runProgram(magickCommand(frames, magickOut), figures);
                if (withMagick)
                    magick.push_back(figures);
                else
                    state.SetLabel("convert failed, was refused by its resource policy (PDF), or is not "
                                   "installed (scripts/bench.sh installs it)");
            }
        }
        ++round;
    }
    state.counters["fileMB"] = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
    state.counters["addedMB"] = addedKb / 1024.0;
    ZavrekBench::report(state, "PrintPdfA4", full(state) ? 1000000 : 1000, runs);
    if (!withMagick || magick.empty())
        return;
    const auto product = ZavrekBench::summarize(runs);
    const auto tool = ZavrekBench::summarize(magick);
    state.counters["magickMsMedian"] = tool.medianMs;
    state.counters["magickMsSpread"] = tool.spreadMs;
    state.counters["magickPeakMB"] = tool.peakMB;
    state.counters["magickFileMB"] = static_cast<double>(fs::file_size(magickOut)) / (1024.0 * 1024.0);
    state.counters["xMagick"] = product.medianMs / tool.medianMs;
    ZavrekBench::record("MagickPdfA4", 1000000, tool.meanMs * 1e6 / 1000000.0);
}

[[maybe_unused]] const bool kPrintRatios = [] {
    ZavrekBench::addRatio("PrintPdfA4", "MagickPdfA4");
    return true;
}();

} // namespace

// convert runs only at the full size, never in the smoke run the tests start.
BENCHMARK(BM_PrintPdfA4)->Arg(1000)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

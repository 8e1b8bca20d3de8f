#include "PipelineExport.h"

#include "ImageOperationTasks.h"

#include "Command/CProcessComposition.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MProcess.h"
#include "Process/MProgressIndicator.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace PipelineExport {

using namespace NReflection;
using ImageOperationTest::errorsOf;

namespace {

// Notes the end of the progress it is told of.
class DoneMonitor : public NProcess::MProgressMonitor
{
    ZAVREK_CLASS(DoneMonitor, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> completed{0};
    void emitProgressCompleted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ++completed; }
};

ZAVREK_DEFINE_CLASS(DoneMonitor, "MProgressMonitor", ZAVREK_NO_FIELDS)

} // namespace

::testing::AssertionResult exportFrames(const std::shared_ptr<NModel::MMediaComposition>& composition,
                                        const NModel::MModel::Shared& model, const std::string& folder,
                                        const Choices& choices, std::vector<std::string>* warnings)
{
    const auto exporter = NProcess::CProcessComposition::Cast(
        MObjectFactory::Singleton()->createCommand(composition, "CSaveCompositionFrames", model));
    if (!exporter)
        return ::testing::AssertionFailure() << "no export command";
    // As its dialog has it: the command offers the settings the last export remembered to every choice
    // still at its default as it is initialised for a run (the dialog opening), and the user's choices
    // come after; made before, a choice of a default (JPEG, 8 bits) would give way to the last export's.
    const auto choose = [&] {
        fieldOf<NProcess::MDirectoryParameter>(exporter, "OutputDir")->setValue(folder);
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "OutputFormat")->setValue(choices.format);
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "BitDepth")
            ->setCurrentIndex(uint64_t(choices.depth));
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "ResizeMethod")->setValue(choices.method);
        fieldOf<NProcess::MDoubleParameter>(exporter, "CustomScale")->setValue(choices.scale);
        fieldOf<NProcess::MSizeParameter>(exporter, "CustomSize")->setAbsoluteValue(choices.size);
        fieldOf<NProcess::MIntegerParameter>(exporter, "ProcessingThreads")
            ->setValue(static_cast<int>(std::min<uint64_t>(uint64_t(std::max(choices.workers, 1)),
                                                           NProcess::MProcess::maxThreads())));
    };
    auto monitor = DoneMonitor::Create();
    NProcess::MTask::Shared run;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        run = NProcess::MTask::Create(exporter);
        choose();
        auto indicator = NProcess::MProgressIndicator::Create();
        indicator->addProgressMonitor(monitor);
        run->setProgressIndicator(indicator);
        if (!exporter->validate(run))
            return ::testing::AssertionFailure() << "refused: " << errorsOf(run);
        if (exporter->execute(run))
            break;
        // The end of the run before is told a moment after its last frame.
        if (errorsOf(run).find("still running") == std::string::npos)
            return ::testing::AssertionFailure() << "failed: " << errorsOf(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 12000 && monitor->completed == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (monitor->completed != 1)
        return ::testing::AssertionFailure() << "the run told its end " << monitor->completed << " times";
    // The frames' errors reach the run's task when the run ends.
    for (int i = 0; i < 2000 && errorsOf(run).empty() && !std::filesystem::exists(folder); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!errorsOf(run).empty())
        return ::testing::AssertionFailure() << "errors: " << errorsOf(run);
    if (warnings) {
        *warnings = run->getWarningsValue();
        return ::testing::AssertionSuccess();
    }
    // A frame that failed while others were written is told as a warning: the export lost it all the same.
    std::string told;
    for (const auto& warning : run->getWarningsValue())
        told += warning + "\n";
    if (!told.empty())
        return ::testing::AssertionFailure() << "warnings: " << told;
    return ::testing::AssertionSuccess();
}

} // namespace PipelineExport

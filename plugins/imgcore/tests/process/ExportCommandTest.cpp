// The export of image sequences: its dialog's parameters and runs on the workers of its process.

#include "ImageProcessTestTypes.h"

#include "Command/CommandPreferences.h"
#include "Core/File.h"
#include "ImageModel/MImageDocument.h"
#include "ImageOperation/MImageFilter.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "Model/MFrameStageCache.h"
#include "Model/MModelContext.h"
#include "ObjectText.h"
#include "Process/ApplicationServices.h"
#include "Process/MProcess.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPreferenceManager.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;
using NProcess::CSaveCompositionFrames;

namespace ExportTestTypes {

// An effect that turns the red channel full on.
class OTestRed : public MImageFilter
{
    ZAVREK_CLASS(OTestRed, MImageFilter, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override
    {
        if (const auto image = getOutputImage(task))
            if (auto* pixels = static_cast<ToolkitImage*>(image->getImage()))
                pixels->get_shared_channel(0).fill(255.0f);
        return true;
    }
};

ZAVREK_DEFINE_CLASS(OTestRed, "MImageFilter", ZAVREK_NO_FIELDS)

} // namespace ExportTestTypes

namespace {

class ExportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What one test's exports remember is not offered to the next test's.
        if (const auto preferences = NProcess::ApplicationServices::current()->getPreferences())
            preferences->setPreferences(MPreferenceMap::Create());
        project = ImageProject::Create();
        out = folder / "out";
    }

    // Documents of one picture each, named as the files, of one grey value each.
    void importFrames(int count, unsigned width = 24, unsigned height = 16)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(folder / ("in/F" + std::to_string(i) + ".png"));
            std::filesystem::create_directories(folder / "in");
            ASSERT_TRUE(writePicture(paths.back(), width, height, 10u + 20u * static_cast<unsigned>(i)));
        }
        ASSERT_TRUE(importPictures(project, paths));
    }
    CSaveCompositionFrames::Shared command()
    {
        auto made = CSaveCompositionFrames::Cast(MObjectFactory::Singleton()->createCommand(
            project.composition, CSaveCompositionFrames::Class(), project.model));
        EXPECT_TRUE(made);
        return made;
    }
    NProcess::MTask::Shared task(const CSaveCompositionFrames::Shared& command)
    {
        auto made = taskFor(command);
        made->setProgressIndicator(NProcess::MProgressIndicator::Create());
        return made;
    }
    void change(const CSaveCompositionFrames::Shared& command,
                const std::shared_ptr<NProcess::MParameter>& parameter)
    {
        EXPECT_TRUE(command->parameterChanged(parameter, nullptr));
    }
    // Runs the export and waits for its workers to end.
    bool exportAll(const CSaveCompositionFrames::Shared& command, NProcess::MTask::Shared* used = nullptr)
    {
        auto run = task(command);
        if (used)
            *used = run;
        if (!(command->validate(run) && command->execute(run)))
            return false;
        return waitUntilDone(command);
    }
    static bool waitUntilDone(const CSaveCompositionFrames::Shared& command)
    {
        for (int i = 0; i < 12000 && command->isExporting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !command->isExporting();
    }
    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        if (std::filesystem::is_directory(out))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
                if (entry.is_regular_file())
                    names.push_back(entry.path().lexically_relative(out).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ZavrekTest::ScratchFolder folder;
    ImageProject project;
    std::string out;
};

} // namespace

TEST_F(ExportCommand, StartsWithFreshDefaultsAndKeepsTheLastChoices)
{
    importFrames(3);
    const auto first = command();
    EXPECT_EQ(first->getNamingMethod()->getValue(), "From project");
    EXPECT_EQ(first->getCustomName()->getValue(), "IMG_");
    EXPECT_FALSE(first->getCustomName()->getIsEnabledValue());
    EXPECT_TRUE(first->getSeparateDirs()->getValue());
    EXPECT_EQ(first->getPageRangeType()->getValue(), "All");
    const int machine = static_cast<int>(NProcess::MProcess::maxThreads());
    EXPECT_EQ(first->getProcessingThreads()->getValue(), machine < 2 ? machine : machine / 2);
    EXPECT_EQ(first->getProcessingThreads()->getMaximumValue(), machine);

    first->getNamingMethod()->setValue("Custom name");
    EXPECT_EQ(command(), first) << "the composition keeps the command between exports";
    EXPECT_EQ(command()->getNamingMethod()->getValue(), "Custom name");
    // Each command has its own list of range kinds.
    const auto other = CSaveCompositionFrames::Create();
    EXPECT_NE(other->getPageRangeType()->getItems(), first->getPageRangeType()->getItems());
}

TEST_F(ExportCommand, TheChoicesEnableTheParametersTheyUse)
{
    importFrames(4);
    const auto exporter = command();
    ASSERT_TRUE(initializeFor(exporter, task(exporter)));
    EXPECT_EQ(exporter->getPageRange()->getValue(), (NCore::Point2D{1, 4}));
    EXPECT_FALSE(exporter->getPageRange()->getIsEnabledValue());
    exporter->getPageRangeType()->setValue("Range");
    change(exporter, exporter->getPageRangeType());
    EXPECT_TRUE(exporter->getPageRange()->getIsEnabledValue());

    exporter->getNamingMethod()->setValue("Custom name");
    change(exporter, exporter->getNamingMethod());
    EXPECT_TRUE(exporter->getCustomName()->getIsEnabledValue());
    exporter->getNamingMethod()->setValue("From project");
    change(exporter, exporter->getNamingMethod());
    EXPECT_FALSE(exporter->getCustomName()->getIsEnabledValue());

    exporter->getOutputFormat()->setValue(".png");
    change(exporter, exporter->getOutputFormat());
    EXPECT_TRUE(exporter->getBitDepth()->getIsEnabledValue());
    exporter->getBitDepth()->setCurrentIndex(1);
    exporter->getOutputFormat()->setValue(".jpg");
    change(exporter, exporter->getOutputFormat());
    EXPECT_FALSE(exporter->getBitDepth()->getIsEnabledValue());
    EXPECT_EQ(exporter->getBitDepth()->getCurrentIndex(), 1u);

    struct Case
    {
        const char* method;
        bool scale, size;
    };
    for (const auto& c :
         {Case{"None", false, false}, Case{"Scale", true, false}, Case{"Fit", false, true},
          Case{"Fit Exact", false, true}, Case{"Stretch", false, true}, Case{"Fill", false, true}}) {
        exporter->getResizeMethod()->setValue(c.method);
        change(exporter, exporter->getResizeMethod());
        EXPECT_EQ(exporter->getCustomScale()->getIsEnabledValue(), c.scale) << c.method;
        EXPECT_EQ(exporter->getCustomSize()->getIsEnabledValue(), c.size) << c.method;
    }
    EXPECT_FALSE(exporter->parameterChanged(NProcess::MStringParameter::Create("Stray", ""), nullptr));
}

TEST_F(ExportCommand, NeedsAnOutputFolder)
{
    importFrames(1);
    const auto exporter = command();
    auto run = task(exporter);
    ASSERT_TRUE(initializeFor(exporter, run));
    EXPECT_EQ(exporter->getOutputDir()->getValue(), "");
    EXPECT_FALSE(exporter->validate(run));
    EXPECT_EQ(errorsOf(run), "Please specify a output directory\n");
    run = task(exporter);
    EXPECT_FALSE(exporter->execute(run));
    EXPECT_EQ(errorsOf(run), "Please specify an output directory\n");

    // A saved project offers its folder, and a relative choice lies below it. The offer is not written
    // into the command, which the project stores.
    project.model->setPathValue(folder / "trip.qpr");
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "trip.qpr", "p"));
    ASSERT_TRUE(initializeFor(exporter, run));
    EXPECT_EQ(exporter->getOutputDir()->getValue(), "");
    std::string offered = exporter->getResolvedOutputDir();
    if (offered.size() > 1 && offered.back() == '/')
        offered.pop_back();
    EXPECT_EQ(offered, folder.path());
    EXPECT_TRUE(exporter->validate(task(exporter)));
    exporter->getOutputDir()->setValue("exports");
    EXPECT_EQ(exporter->getResolvedOutputDir(), folder / "exports");
    EXPECT_TRUE(exporter->validate(task(exporter)));
}

TEST_F(ExportCommand, TheRangeFollowsTheFramesOfTheComposition)
{
    const auto exporter = command();
    const auto range = exporter->getPageRange();
    auto expectRange = [&](NCore::Point2D value, NCore::Point2D boundaries, const char* when) {
        EXPECT_EQ(range->getValue(), value) << when;
        EXPECT_EQ(range->getBoundariesValue(), boundaries) << when;
        EXPECT_EQ(range->getDefaultValue(), boundaries) << when;
    };
    // Without frames there is no range from 1 to 0, before and after an update.
    expectRange({0, 0}, {0, 0}, "new");
    exporter->updatePageRange();
    expectRange({0, 0}, {0, 0}, "updated while empty");

    std::vector<std::string> paths;
    std::filesystem::create_directories(folder / "in");
    for (int i = 0; i < 4; ++i) {
        paths.push_back(folder / ("in/R" + std::to_string(i) + ".png"));
        ASSERT_TRUE(writePicture(paths.back(), 8, 8, 40u));
    }
    ASSERT_TRUE(importPictures(project, {paths[0], paths[1]}));
    expectRange({1, 2}, {1, 2}, "two documents");
    ASSERT_TRUE(importPictures(project, {paths[2]}));
    expectRange({1, 3}, {1, 3}, "a third");
    // The snapshot the workers compose is a copy of its own: the command neither follows it nor passes
    // its changes on to the project.
    const auto snapshot = project.composition->createSnapshot();
    ASSERT_TRUE(snapshot && snapshot->getAssembly(uint64_t{0}));
    const auto changes = project.composition->getChangeCount();
    ASSERT_TRUE(snapshot->getAssembly(uint64_t{0})->removeDocument(uint64_t{0}));
    expectRange({1, 3}, {1, 3}, "a document removed from a snapshot");
    EXPECT_EQ(project.composition->getChangeCount(), changes);

    // A range of the user's own keeps its ends; only the boundaries follow.
    exporter->getPageRangeType()->setValue("Range");
    change(exporter, exporter->getPageRangeType());
    range->setValue({2, 3});
    ASSERT_TRUE(importPictures(project, {paths[3]}));
    expectRange({2, 3}, {1, 4}, "a fourth in a range of the user's");
    exporter->getPageRangeType()->setValue("All");
    change(exporter, exporter->getPageRangeType());
    ASSERT_TRUE(project.assembly->removeDocument(uint64_t{0}));
    expectRange({1, 3}, {1, 3}, "one removed");
    while (project.assembly->getDocumentCount() > 0)
        ASSERT_TRUE(project.assembly->removeDocument(uint64_t{0}));
    expectRange({0, 0}, {0, 0}, "all removed");
}

// The fault this guards against: a command made while the composition was empty was saved with the range
// of no frames, and the first menu built for the reopened project gave it the range of its frames.
TEST_F(ExportCommand, ASavedProjectReadsBackWithTheSameCommand)
{
    const auto exporter = command();
    importFrames(2);
    exporter->getNamingMethod()->setValue("Custom name");
    const std::string path = folder / "trip.qob";
    project.model->setPathValue(path);
    ASSERT_TRUE(project.model->save(nullptr)) << project.model->messages().errorText();
    const auto text = ZavrekTest::objectText;
    const std::string saved = text(project.model);

    MObject::Shared read;
    NCore::MessageLog log;
    ASSERT_TRUE(MSerializerFactory::Singleton()->readAs(path, TestImageProject::Class(), read, nullptr, &log))
        << log;
    const auto reopened = ImageProject::From(TestImageProject::Cast(read));
    ASSERT_TRUE(reopened.composition);
    reopened.model->setPathValue(path);
    EXPECT_EQ(text(read), saved);
    // Menus make a task for every command they offer, which initializes it.
    const auto again = CSaveCompositionFrames::Cast(MObjectFactory::Singleton()->createCommand(
        reopened.composition, CSaveCompositionFrames::Class(), reopened.model));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getNamingMethod()->getValue(), "Custom name") << "the stored command is the one used";
    (void)again->createTask();
    EXPECT_EQ(text(read), saved);
    EXPECT_EQ(again->getPageRange()->getValue(), (NCore::Point2D{1, 2}));
    // The reopened command follows the frames as well.
    ASSERT_TRUE(reopened.assembly->removeDocument(uint64_t{0}));
    EXPECT_EQ(again->getPageRange()->getValue(), (NCore::Point2D{1, 1}));
}

TEST_F(ExportCommand, WritesTheChosenFramesOnSeveralWorkers)
{
    importFrames(6);
    const auto exporter = command();
    exporter->getOutputDir()->setValue(out);
    exporter->getProcessingThreads()->setValue(3);
    exporter->getPageRangeType()->setValue("Range");
    change(exporter, exporter->getPageRangeType());
    exporter->getPageRange()->setValue({3, 5});
    exporter->getOutputFormat()->setValue(".png");
    NProcess::MTask::Shared run;
    ASSERT_TRUE(exportAll(exporter, &run)) << errorsOf(run);
    EXPECT_EQ(written(), (std::vector<std::string>{"F2.png", "F3.png", "F4.png"}));
    const auto image = MImage::Create();
    ASSERT_TRUE(image->load(out + "/F3.png", 0));
    EXPECT_EQ(image->getWidth(), 24u);
    EXPECT_NEAR(pixelsOf(image)(5, 5, 0, 1), 70.0f, 0.5f);

    // The selected frame alone; again, with new names, from the same process.
    const auto process = exporter->getProcess();
    exporter->getPageRangeType()->setValue("Current");
    project.model->getContext()->addContextItem(project.composition->getCompositionFrame(4, false));
    exporter->getNamingMethod()->setValue("Custom name");
    ASSERT_TRUE(exportAll(exporter, &run)) << errorsOf(run);
    EXPECT_EQ(exporter->getPageRange()->getValue(), (NCore::Point2D{5, 5}));
    EXPECT_EQ(written(), (std::vector<std::string>{"F2.png", "F3.png", "F4.png", "IMG_5.png"}));
    EXPECT_EQ(exporter->getProcess(), process);
}

TEST_F(ExportCommand, RefusesCurrentWithoutSelectionAndASecondRunMeanwhile)
{
    importFrames(12, 320, 240);
    const auto exporter = command();
    exporter->getOutputDir()->setValue(out);
    exporter->getPageRangeType()->setValue("Current");
    auto run = task(exporter);
    EXPECT_FALSE(exporter->execute(run));
    EXPECT_NE(errorsOf(run).find("No composition frame is selected to export."), std::string::npos)
        << errorsOf(run);
    EXPECT_TRUE(written().empty());

    exporter->getPageRangeType()->setValue("All");
    exporter->getProcessingThreads()->setValue(1);
    exporter->getOutputFormat()->setValue(".png");
    exporter->getBitDepth()->setCurrentIndex(1);
    ASSERT_TRUE(exporter->execute(task(exporter)));
    // The dialog may go on editing while the workers export: they read copies.
    exporter->getResizeMethod()->setValue("Stretch");
    exporter->getCustomSize()->setAbsoluteValue({8, 8});
    if (exporter->isExporting()) {
        auto second = task(exporter);
        EXPECT_FALSE(exporter->execute(second));
        EXPECT_NE(errorsOf(second).find("still running"), std::string::npos) << errorsOf(second);
    }
    ASSERT_TRUE(waitUntilDone(exporter));
    ASSERT_EQ(written().size(), 12u);
    const auto image = MImage::Create();
    ASSERT_TRUE(image->load(out + "/F11.png", 0));
    EXPECT_EQ(image->getWidth(), 320u);
}

// The canvases' stage caches keep nothing from the run's start until its last file is written, and keep
// again once it has ended.
TEST_F(ExportCommand, TheCanvasesKeepNoStagesWhileItRuns)
{
    importFrames(24, 640, 480);
    const auto exporter = command();
    exporter->getOutputDir()->setValue(out);
    exporter->getProcessingThreads()->setValue(1);
    exporter->getOutputFormat()->setValue(".png");
    ASSERT_FALSE(NModel::MFrameStageCache::heldBack());
    ASSERT_TRUE(exporter->execute(task(exporter)));
    // Read before the run is asked whether it still runs: it ends once, after letting the caches keep.
    const bool held = NModel::MFrameStageCache::heldBack();
    if (exporter->isExporting()) {
        EXPECT_TRUE(held);
    }
    ASSERT_TRUE(waitUntilDone(exporter));
    EXPECT_EQ(written().size(), 24u);
    EXPECT_FALSE(NModel::MFrameStageCache::heldBack());
}

TEST_F(ExportCommand, WithoutEffectsOnlyTheObjectLayersRun)
{
    importFrames(1);
    const auto document = project.assembly->getDocument(0);
    ASSERT_TRUE(document->getOperationSequence()->addOperation(ExportTestTypes::OTestRed::Create()));
    const auto exporter = command();
    exporter->getOutputDir()->setValue(out);
    exporter->getOutputFormat()->setValue(".png");
    exporter->getSeparateDirs()->setValue(false);
    ASSERT_TRUE(exportAll(exporter));
    exporter->getNoEffects()->setValue(true);
    exporter->getNamingMethod()->setValue("Custom name");
    ASSERT_TRUE(exportAll(exporter));
    ASSERT_EQ(written(), (std::vector<std::string>{"F0.png", "IMG_1.png"}));
    const auto withEffects = MImage::Create();
    const auto without = MImage::Create();
    ASSERT_TRUE(withEffects->load(out + "/F0.png", 0));
    ASSERT_TRUE(without->load(out + "/IMG_1.png", 0));
    EXPECT_NEAR(pixelsOf(withEffects)(2, 2, 0, 0), 255.0f, 0.5f);
    EXPECT_NEAR(pixelsOf(without)(2, 2, 0, 0), 10.0f, 0.5f);
    EXPECT_NEAR(pixelsOf(without)(2, 2, 0, 1), 10.0f, 0.5f);
}

// The folder, the format and the depth of the export last started are offered to an export that has not
// been given them: another project's, in this run and, through the preferences file, in the next. What
// the user chose for an export stays, and a folder that is gone is not offered.
TEST_F(ExportCommand, OffersTheFolderFormatAndDepthLastExported)
{
    importFrames(1);
    const auto first = command();
    ASSERT_TRUE(initializeFor(first, task(first)));
    first->getOutputDir()->setValue(out);
    first->getOutputFormat()->setValue(".tif");
    change(first, first->getOutputFormat());
    first->getBitDepth()->setCurrentIndex(1);
    const std::string format = first->getOutputFormat()->getValue();
    const std::string depth = first->getBitDepth()->getValue();
    ASSERT_NE(first->getOutputFormat()->getCurrentIndex(), first->getOutputFormat()->getDefaultValue());
    NProcess::MTask::Shared run;
    ASSERT_TRUE(exportAll(first, &run)) << errorsOf(run);

    // The export's command of a new project, as its dialog opens; the projects stay open.
    std::vector<ImageProject> projects;
    const auto opened = [&projects](const std::function<void(CSaveCompositionFrames&)>& chosen = nullptr) {
        const ImageProject& other = projects.emplace_back(ImageProject::Create());
        const auto made = CSaveCompositionFrames::Cast(MObjectFactory::Singleton()->createCommand(
            other.composition, CSaveCompositionFrames::Class(), other.model));
        if (made && chosen)
            chosen(*made);
        if (made) {
            EXPECT_TRUE(initializeFor(made, taskFor(made)));
        }
        return made;
    };
    const auto offeredIn = [](const CSaveCompositionFrames::Shared& exporter, const std::string& dir,
                              const std::string& offeredFormat, const std::string& offeredDepth) {
        ASSERT_TRUE(exporter);
        EXPECT_EQ(exporter->getOutputDir()->getValue(), dir);
        EXPECT_EQ(exporter->getOutputFormat()->getValue(), offeredFormat);
        EXPECT_EQ(exporter->getBitDepth()->getValue(), offeredDepth);
    };
    const auto next = opened();
    offeredIn(next, out, format, depth);
    EXPECT_TRUE(next->getBitDepth()->getIsEnabledValue()) << "the depth follows the format offered";
    EXPECT_EQ(next->getResolvedOutputDir(), out);

    const std::string own = folder / "own";
    const auto chosen = opened([&](CSaveCompositionFrames& exporter) {
        exporter.getOutputDir()->setValue(own);
        exporter.getOutputFormat()->setValue(".png");
    });
    offeredIn(chosen, own, ".png", depth);

    // A dialog opened again after another export shows that export's settings, unless it was changed
    // or its export ran.
    const std::string later = folder / "later";
    std::filesystem::create_directories(later);
    NCommand::CommandPreferences::rememberText(*first, "OutputDir", later);
    NCommand::CommandPreferences::rememberText(*first, "BitDepth",
                                               first->getBitDepth()->getItem(0)->getValue());
    ASSERT_TRUE(initializeFor(next, task(next)));
    offeredIn(next, later, format, first->getBitDepth()->getItem(0)->getValue());
    ASSERT_TRUE(initializeFor(chosen, task(chosen)));
    EXPECT_EQ(chosen->getOutputDir()->getValue(), own);
    ASSERT_TRUE(initializeFor(first, task(first)));
    offeredIn(first, out, format, depth);
    NCommand::CommandPreferences::rememberText(*first, "OutputDir", out);
    NCommand::CommandPreferences::rememberText(*first, "BitDepth", depth);

    // The next run of the program reads the preferences this one wrote when it ended.
    const auto preferences = NProcess::ApplicationServices::current()->getPreferences();
    const std::string saved = folder / "Preferences.qor";
    ASSERT_TRUE(MPreferenceManager::save(saved, preferences));
    preferences->setPreferences(MPreferenceMap::Create());
    const auto fresh = opened();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getOutputDir()->getValue(), "");
    EXPECT_EQ(fresh->getOutputFormat()->getCurrentIndex(), fresh->getOutputFormat()->getDefaultValue());
    EXPECT_EQ(fresh->getBitDepth()->getCurrentIndex(), 0u);
    const auto read = MPreferenceManager::load(saved);
    ASSERT_TRUE(read);
    preferences->setPreferences(read->getPreferences());
    offeredIn(opened(), out, format, depth);

    // A saved project that reopens is offered them as well, and counts as unchanged.
    {
        const std::string path = folder / "trip.qob";
        ImageProject kept = ImageProject::Create();
        ASSERT_TRUE(MObjectFactory::Singleton()->createCommand(kept.composition,
                                                               CSaveCompositionFrames::Class(), kept.model));
        kept.model->setPathValue(path);
        preferences->setPreferences(MPreferenceMap::Create());
        ASSERT_TRUE(kept.model->save(nullptr)) << kept.model->messages().errorText();
        preferences->setPreferences(read->getPreferences());
        MObject::Shared reread;
        ASSERT_TRUE(
            MSerializerFactory::Singleton()->readAs(path, TestImageProject::Class(), reread, nullptr));
        const auto reopened = ImageProject::From(TestImageProject::Cast(reread));
        ASSERT_TRUE(reopened.composition);
        reopened.model->setModifiedValue(false);
        const auto again = CSaveCompositionFrames::Cast(MObjectFactory::Singleton()->createCommand(
            reopened.composition, CSaveCompositionFrames::Class(), reopened.model));
        ASSERT_TRUE(again && again->createTask());
        offeredIn(again, out, format, depth);
        EXPECT_FALSE(reopened.model->getModifiedValue());
    }

    NCommand::CommandPreferences::rememberText(*first, "OutputDir", folder / "gone");
    offeredIn(opened(), "", format, depth);
}

// Frames whose files cannot be made are frames the run could not write, each named as the sequence strip
// numbers it and with the reason, in the order of the frames whichever worker ended first; when only some
// are lost, the others are written and the loss is a warning.
TEST_F(ExportCommand, FramesWhoseFilesCannotBeMadeAreToldAsNotWrittenInTheirOrder)
{
    importFrames(4);
    const auto exporter = command();
    exporter->getProcessingThreads()->setValue(3);
    exporter->getOutputFormat()->setValue(".png");
    // Where the folder would go lies a file.
    ASSERT_TRUE(NCore::File::writeFile(folder / "blocker", "in the way"));
    exporter->getOutputDir()->setValue(folder / "blocker/out");
    NProcess::MTask::Shared run;
    ASSERT_TRUE(exportAll(exporter, &run));
    const std::string reason =
        "the folder \"" + folder / "blocker/out" + "\" cannot be made: Not a directory";
    std::vector<std::string> expected = {"4 of 4 frames could not be written."};
    for (int frame = 1; frame <= 4; ++frame)
        expected.push_back("Frame " + std::to_string(frame) + " could not be written: " + reason);
    EXPECT_EQ(run->getErrorsValue(), expected);

    // A file in the place of one frame's file: the others are written.
    out = folder / "some";
    std::filesystem::create_directories(out + "/F2.png");
    exporter->getOutputDir()->setValue(out);
    exporter->getOverwrite()->setValue(true);
    ASSERT_TRUE(exportAll(exporter, &run));
    EXPECT_TRUE(run->getErrorsValue().empty()) << errorsOf(run);
    const auto warnings = run->getWarningsValue();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "1 of 4 frames could not be written.");
    EXPECT_EQ(warnings[1].rfind("Frame 3 could not be written: \"" + out + "/F2.png\" cannot be created", 0),
              0u)
        << warnings[1];
    EXPECT_EQ(written(), (std::vector<std::string>{"F0.png", "F1.png", "F3.png"}));
}

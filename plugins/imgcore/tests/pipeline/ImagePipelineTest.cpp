// The first job of the program, end to end without a window: both image core plug-ins loaded from an
// installation, two pictures imported into a project, the canvas of one changed, the changes undone and
// redone, and the composition exported as 16-bit PNG and as JPEG files on several workers.

#include "ImageLayerStandIns.h"
#include "ImageOperationTasks.h"
#include "InstalledImagePlugins.h"
#include "PluginInstallation.h"

#include "Command/CFileCommands.h"
#include "Command/CProcessComposition.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MProcess.h"
#include "Process/MProgressIndicator.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MSize.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace NReflection;
using ImageOperationTest::errorsOf;
using InstalledImagePlugins::InstalledProject;
using NMedia::MImage;
using NMedia::ToolkitImage;
using PluginInstallation::managerMessages;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProduct = "IMAGEPIPELINEHOST";

template <class T> std::shared_ptr<T> fieldOf(const MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

// The picture of the first document: a left half of one colour and a right half of another.
const unsigned kLeft[3] = {200, 60, 20};
const unsigned kRight[3] = {20, 60, 200};
const unsigned kSecond[3] = {90, 160, 30};

// Notes the end of the progress it is told of.
class DoneMonitor : public NProcess::MProgressMonitor
{
    ZAVREK_CLASS(DoneMonitor, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> completed{0};
    void emitProgressCompleted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ++completed; }
};

} // namespace

namespace {
ZAVREK_DEFINE_CLASS(DoneMonitor, "MProgressMonitor", ZAVREK_NO_FIELDS)
}

class ImagePipeline : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { home = std::make_unique<PluginInstallation::ScratchHome>(); }
    static void TearDownTestSuite()
    {
        NProcess::MProcess::terminateAllProcesses();
        home.reset();
    }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
};

std::unique_ptr<PluginInstallation::ScratchHome> ImagePipeline::home;

TEST_F(ImagePipeline, ImportsChangesAndExportsPictures)
{
    // An installation with both plug-ins, named by the product's settings.
    const std::string folder = home->folder();
    PluginInstallation::install(
        folder, kProduct, {{"imgcore", {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY}}});

    // As at start-up: the core's and the media library's types exist before the plug-ins are loaded.
    MObjectFactory::Singleton()->defineTypes();
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
    ASSERT_FALSE(MObjectFactory::findClass("OImageCanvasResize"));
    auto product = MProductManager::Singleton()->createProduct(
        kProduct, "Image pipeline host", NCore::Version(), "ZavrekCore,ZavrekImageCore");
    const auto manager = PluginInstallation::freshPackageManager();
    ASSERT_TRUE(manager->loadPlugins(product, false)) << managerMessages();
    ASSERT_TRUE(manager->loadComponents("ZavrekImageCore")) << managerMessages();
    const auto processPackage = manager->getPackage("PImageProcess");
    ASSERT_TRUE(processPackage) << managerMessages();
    EXPECT_EQ(processPackage->getTypeItemCount(), 17u);
    EXPECT_EQ(manager->getPackage("PImageModel")->getComponent(), processPackage->getComponent());
    for (const char* name : {"MImageDocument", "MComposeImageDocument", "OImageCanvasResize", "OImageResize",
                             "CSaveCompositionFrames", "CMoveDownOperation"})
        ASSERT_TRUE(MObjectFactory::findClass(name)) << name;
    // The object layers come from a later plug-in; this test brings its own.
    ASSERT_TRUE(ImageLayerTest::defineLayerStandIns());

    // The pictures.
    const std::string first = folder + "pictures/Harbour.png";
    const std::string second = folder + "pictures/Meadow.jpg";
    fs::create_directories(folder + "pictures");
    ASSERT_TRUE(ZavrekTest::writePng(
        first, 64, 48, 3, [](unsigned x, unsigned, unsigned c) { return x < 32 ? kLeft[c] : kRight[c]; }));
    ASSERT_TRUE(ZavrekTest::writeJpeg(second, 40, 30, ZavrekTest::JpegColours::Rgb,
                                      [](unsigned, unsigned, unsigned c) { return kSecond[c]; }));

    // The project.
    auto model = InstalledProject::Create();
    auto library = NMedia::MMediaLibrary::Create();
    model->setMediaLibrary(library);
    library->setModel(model);
    auto composition = NModel::MMediaComposition::Create();
    composition->setModel(model);
    model->setComposition(composition);
    const auto assembly = composition->addAssembly("MImageDocumentAssembly");
    ASSERT_TRUE(assembly);
    auto* transactions = MTransactionManager::Singleton().get();
    ASSERT_TRUE(transactions->createTransactionStack(model) || transactions->hasTransactions(model));

    // Import both with the import command.
    const auto import = NCommand::COpenFiles::Cast(
        MObjectFactory::Singleton()->createCommand(composition, "CNewImageDocumentFromFile", model));
    ASSERT_TRUE(import);
    import->getFiles()->getVector() = {first, second};
    const auto importTask = NProcess::MTask::Create(import);
    ASSERT_TRUE(import->validate(importTask) && import->execute(importTask)) << errorsOf(importTask);
    ASSERT_EQ(assembly->getDocumentCount(), 2u);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(assembly->getDocumentCount(), 0u);
    ASSERT_TRUE(transactions->commitTransaction(model));
    ASSERT_EQ(assembly->getDocumentCount(), 2u);
    const auto harbour = assembly->getDocument(0);
    EXPECT_EQ(harbour->getNameValue(), "Harbour");
    EXPECT_EQ(assembly->getDocument(1)->getNameValue(), "Meadow");

    // The canvas of the first grows to 80 x 60, as the canvas size editor does it: one undo step.
    const auto canvas = fieldOf<MCompound>(harbour, "Canvas");
    ASSERT_TRUE(canvas);
    const auto transforms = fieldOf<NProcess::MOperationSequence>(harbour, "TransformOperations");
    ASSERT_TRUE(transforms);
    NProcess::MOperation::Shared canvasSize;
    for (uint64_t i = 0; i < transforms->getOperationCount(); ++i)
        if (transforms->getOperation(i)->getType()->getNameValue() == "OImageCanvasResize")
            canvasSize = transforms->getOperation(i);
    ASSERT_TRUE(canvasSize);
    auto frame = MObjectFactory::Singleton()->createObject("MImageDocumentFrame");
    auto documentFrame = std::dynamic_pointer_cast<NModel::MDocumentFrame>(frame);
    ASSERT_TRUE(documentFrame);
    documentFrame->setDocument(harbour);
    const auto context = NProcess::MOperationContext::Create(canvasSize, documentFrame, nullptr, nullptr);
    const auto canvasTask = NProcess::MOperationTask::Create(canvasSize, NProcess::MTaskController::Create(),
                                                             context, nullptr, std::string());
    ASSERT_TRUE(std::static_pointer_cast<NProcess::MRunnable>(canvasSize)->initialize(canvasTask));
    const auto size = fieldOf<NProcess::MSizeParameter>(canvasSize, "Size");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->getAbsoluteValue(), (NCore::Point2D{64, 48}));
    ASSERT_TRUE(transactions->beginTransaction(model, 4711));
    size->setAbsoluteValue({80, 60});
    ASSERT_TRUE(canvasSize->parameterChanged(size, context));
    ASSERT_TRUE(transactions->endTransaction(model, 4711));
    const auto side = [&](const char* name) {
        const auto value = MSize::Cast(canvas->getField(name));
        return value ? value->getValue() : 0u;
    };
    EXPECT_EQ(side("Width"), 80u);
    ASSERT_TRUE(transactions->rollbackTransaction(model));
    EXPECT_EQ(side("Width"), 64u);
    EXPECT_EQ(side("Height"), 48u);
    ASSERT_TRUE(transactions->commitTransaction(model));
    EXPECT_EQ(side("Width"), 80u);
    EXPECT_EQ(side("Height"), 60u);

    ASSERT_EQ(composition->computeCompositionFrameCount(), 2u);
    // Export: 16-bit PNG at half the size, then JPEG at full size, each on three workers.
    const auto exporter = NProcess::CProcessComposition::Cast(
        MObjectFactory::Singleton()->createCommand(composition, "CSaveCompositionFrames", model));
    ASSERT_TRUE(exporter);
    const auto runExport = [&](const std::string& out, const char* format, int depth, const char* method) {
        fieldOf<NProcess::MDirectoryParameter>(exporter, "OutputDir")->setValue(out);
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "OutputFormat")->setValue(format);
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "BitDepth")->setCurrentIndex(uint64_t(depth));
        fieldOf<NProcess::MStringChoiceParameter>(exporter, "ResizeMethod")->setValue(method);
        fieldOf<NProcess::MDoubleParameter>(exporter, "CustomScale")->setValue(0.5);
        fieldOf<NProcess::MIntegerParameter>(exporter, "ProcessingThreads")
            ->setValue(static_cast<int>(std::min<uint64_t>(3, NProcess::MProcess::maxThreads())));
        auto monitor = DoneMonitor::Create();
        NProcess::MTask::Shared run;
        for (int attempt = 0; attempt < 2000; ++attempt) {
            run = NProcess::MTask::Create(exporter);
            auto indicator = NProcess::MProgressIndicator::Create();
            indicator->addProgressMonitor(monitor);
            run->setProgressIndicator(indicator);
            ASSERT_TRUE(exporter->validate(run)) << errorsOf(run);
            if (exporter->execute(run))
                break;
            // The end of the run before is told a moment after its last frame.
            ASSERT_NE(errorsOf(run).find("still running"), std::string::npos) << errorsOf(run);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 12000 && monitor->completed == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(monitor->completed, 1);
        // The frames' errors reach the run's task when the run ends.
        for (int i = 0; i < 2000 && errorsOf(run).empty() && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(errorsOf(run), "");
    };
    runExport(folder + "out/png", ".png", 1, "Scale");
    runExport(folder + "out/jpg", ".jpg", 0, "None");

    const auto load = [](const std::string& path) {
        auto image = MImage::Create();
        EXPECT_TRUE(image->load(path, 0)) << path;
        return image;
    };
    const auto at = [](const MImage::Shared& image, int x, int y, int c) {
        return static_cast<const ToolkitImage*>(image->getImage())->operator()(x, y, 0, c);
    };
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder + "out"))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder + "out").string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"jpg/Harbour.jpg", "jpg/Meadow.jpg", "png/Harbour.png",
                                               "png/Meadow.png"}));

    // The PNG files: 16 bits a sample, half the size, the grown canvas transparent.
    const std::string png = ZavrekTest::readBytes(folder + "out/png/Harbour.png");
    ASSERT_GT(png.size(), 25u);
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 16);
    const auto harbourPng = load(folder + "out/png/Harbour.png");
    ASSERT_EQ(harbourPng->getWidth(), 40u);
    ASSERT_EQ(harbourPng->getHeight(), 30u);
    ASSERT_EQ(harbourPng->getSpectrum(), 4u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(harbourPng, 5, 10, c), kLeft[c], 1.0) << c;
        EXPECT_NEAR(at(harbourPng, 25, 10, c), kRight[c], 1.0) << c;
    }
    EXPECT_NEAR(at(harbourPng, 5, 10, 3), 255.0, 0.5);
    EXPECT_NEAR(at(harbourPng, 36, 27, 3), 0.0, 0.5);
    const auto meadowPng = load(folder + "out/png/Meadow.png");
    EXPECT_EQ(meadowPng->getWidth(), 20u);
    EXPECT_EQ(meadowPng->getHeight(), 15u);
    EXPECT_NEAR(at(meadowPng, 10, 7, 1), kSecond[1], 4.0);

    // The JPEG files: full size, the grown canvas black.
    const auto harbourJpg = load(folder + "out/jpg/Harbour.jpg");
    ASSERT_EQ(harbourJpg->getWidth(), 80u);
    ASSERT_EQ(harbourJpg->getHeight(), 60u);
    EXPECT_EQ(harbourJpg->getSpectrum(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(harbourJpg, 10, 10, c), kLeft[c], 8.0) << c;
        EXPECT_NEAR(at(harbourJpg, 50, 30, c), kRight[c], 8.0) << c;
        EXPECT_NEAR(at(harbourJpg, 75, 55, c), 0.0, 8.0) << c;
    }
    const auto meadowJpg = load(folder + "out/jpg/Meadow.jpg");
    EXPECT_EQ(meadowJpg->getWidth(), 40u);
    EXPECT_EQ(meadowJpg->getHeight(), 30u);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(at(meadowJpg, 20, 15, c), kSecond[c], 8.0) << c;
}

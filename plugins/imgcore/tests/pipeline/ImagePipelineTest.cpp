// The first job of the program, end to end without a window: the image plug-ins loaded from an
// installation, two pictures imported into a project, the canvas of one changed, the changes undone and
// redone, and the composition exported as 16-bit PNG and as JPEG files on several workers.

#include "ImageOperationTasks.h"
#include "InstalledImagePlugins.h"
#include "PipelineExport.h"
#include "PipelinePlugins.h"
#include "PluginInstallation.h"

#include "Command/CFileCommands.h"
#include "Command/CProcessComposition.h"
#include "Media/MImage.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "Media/Toolkit/ImageToolkit.h"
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

using PipelineExport::fieldOf;

// The picture of the first document: a left half of one colour and a right half of another.
const unsigned kLeft[3] = {200, 60, 20};
const unsigned kRight[3] = {20, 60, 200};
const unsigned kSecond[3] = {90, 160, 30};

} // namespace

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
    // An installation with the plug-ins, named by the product's settings.
    const std::string folder = home->folder();
    PluginInstallation::install(folder, kProduct, PipelinePlugins::installed());

    // As at start-up: the core's and the media library's types exist before the plug-ins are loaded.
    MObjectFactory::Singleton()->defineTypes();
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
    ASSERT_FALSE(MObjectFactory::findClass("OImageCanvasResize"));
    auto product = MProductManager::Singleton()->createProduct(
        kProduct, "Image pipeline host", NCore::Version(),
        std::string("ZavrekCore,") + PipelinePlugins::components());
    const auto manager = PluginInstallation::freshPackageManager();
    ASSERT_TRUE(manager->loadPlugins(product, false)) << managerMessages();
    ASSERT_TRUE(manager->loadComponents(PipelinePlugins::components())) << managerMessages();
    const auto processPackage = manager->getPackage("PImageProcess");
    ASSERT_TRUE(processPackage) << managerMessages();
    EXPECT_EQ(processPackage->getTypeItemCount(), 17u);
    EXPECT_EQ(manager->getPackage("PImageModel")->getComponent(), processPackage->getComponent());
    for (const char* name : {"MImageDocument", "MComposeImageDocument", "OImageCanvasResize", "OImageResize",
                             "CSaveCompositionFrames", "CMoveDownOperation"})
        ASSERT_TRUE(MObjectFactory::findClass(name)) << name;
    // The object layers come from a later plug-in: its own, or the stand-ins this test brings.
    ASSERT_TRUE(PipelinePlugins::defineLayers());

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
    ASSERT_TRUE(
        PipelineExport::exportFrames(composition, model, folder + "out/png", {".png", 1, "Scale", 0.5}));
    ASSERT_TRUE(
        PipelineExport::exportFrames(composition, model, folder + "out/jpg", {".jpg", 0, "None", 0.5}));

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

    // The stand-ins keep their box in the pixels the document bounded it to, which leaves the grown canvas
    // empty; the paint plug-in's layer keeps its box at 100 percent of the canvas, and its picture covers
    // the grown canvas.
    const bool covered = PipelinePlugins::drawsWithPaintLayers();

    // The PNG files: 16 bits a sample, half the size, the grown canvas transparent unless covered.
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
    EXPECT_NEAR(at(harbourPng, 36, 27, 3), covered ? 255.0 : 0.0, 0.5);
    const auto meadowPng = load(folder + "out/png/Meadow.png");
    EXPECT_EQ(meadowPng->getWidth(), 20u);
    EXPECT_EQ(meadowPng->getHeight(), 15u);
    EXPECT_NEAR(at(meadowPng, 10, 7, 1), kSecond[1], 4.0);

    // The JPEG files: full size, the grown canvas black unless covered.
    const auto harbourJpg = load(folder + "out/jpg/Harbour.jpg");
    ASSERT_EQ(harbourJpg->getWidth(), 80u);
    ASSERT_EQ(harbourJpg->getHeight(), 60u);
    EXPECT_EQ(harbourJpg->getSpectrum(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(harbourJpg, 10, 10, c), kLeft[c], 8.0) << c;
        EXPECT_NEAR(at(harbourJpg, 50, 30, c), kRight[c], 8.0) << c;
        EXPECT_NEAR(at(harbourJpg, 75, 55, c), covered ? kRight[c] : 0.0, 8.0) << c;
    }
    const auto meadowJpg = load(folder + "out/jpg/Meadow.jpg");
    EXPECT_EQ(meadowJpg->getWidth(), 40u);
    EXPECT_EQ(meadowJpg->getHeight(), 30u);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(at(meadowJpg, 20, 15, c), kSecond[c], 8.0) << c;
}

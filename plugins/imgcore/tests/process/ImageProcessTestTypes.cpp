#include "ImageProcessTestTypes.h"

#include "ImageModel/CNewImageDocumentFromDir.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace ImageProcessTest {

MImage::Shared makeImage(int width, int height, int channels, const std::function<float(int)>& value)
{
    auto image = MImage::Create(width, height, 1, static_cast<unsigned>(channels));
    if (auto* pixels = static_cast<ToolkitImage*>(image->getImage()))
        for (int c = 0; c < channels; ++c)
            pixels->get_shared_channel(c).fill(value(c));
    return image;
}

MImage::Shared makeImage(int width, int height, int channels, float value)
{
    return makeImage(width, height, channels, [value](int) { return value; });
}

MImage::Shared imageOf(const ToolkitImage& pixels)
{
    void* copy = new ToolkitImage(pixels);
    return MImage::Create(copy);
}

ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<ToolkitImage*>(image->getImage());
}

NCore::Point2D sizeOf(const MImage::Shared& image)
{
    return {static_cast<double>(image->getWidth()), static_cast<double>(image->getHeight())};
}

NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image,
                                               const std::shared_ptr<NModel::MDocumentFrame>& frame)
{
    auto context = NProcess::MOperationContext::Create(operation, frame, nullptr, nullptr);
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    if (image)
        task->setInputObject(image);
    task->setFromToPass(0, 0);
    return task;
}

bool initializeFor(const std::shared_ptr<NProcess::MRunnable>& runnable, const NProcess::MTask::Shared& task)
{
    return runnable->initialize(task);
}

bool importPictures(const ImageProject& project, const std::vector<std::string>& paths)
{
    const auto command = NImage::CNewImageDocumentFromFile::Cast(MObjectFactory::Singleton()->createCommand(
        project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
    if (!command)
        return false;
    command->getFiles()->getVector() = paths;
    const auto task = taskFor(command);
    return command->validate(task) && command->execute(task) &&
           command->getCreatedDocuments()->getItemCount() == paths.size();
}

bool importFolders(const ImageProject& project, const std::vector<std::string>& paths)
{
    const auto command = NImage::CNewImageDocumentFromDir::Cast(MObjectFactory::Singleton()->createCommand(
        project.composition, NImage::CNewImageDocumentFromDir::Class(), project.model));
    if (!command)
        return false;
    command->getDirs()->getVector() = paths;
    const auto task = taskFor(command);
    return command->validate(task) && command->execute(task) &&
           command->getCreatedDocuments()->getItemCount() == paths.size();
}

namespace {

// The model's package first, then the processing plug-in's, as the package manager loads them; the object
// layers come from a later plug-in.
class ImageProcessEnvironment : public ImageTestEnvironment
{
protected:
    void defineTypes() override
    {
        // The product lists the component, so the plug-ins' objects find their product and its folders.
        NReflection::MProductManager::Singleton()->createProduct(
            "IMGPROCESSTEST", "Image processing test", NCore::Version(), "ZavrekCore,ZavrekImageCore");
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
        ASSERT_TRUE(NImage::PImageProcess::definePackage(nullptr, true));
        ASSERT_TRUE(ImageLayerTest::defineLayerStandIns());
    }
};

[[maybe_unused]] ::testing::Environment* const imageProcessEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImageProcessEnvironment);

} // namespace

} // namespace ImageProcessTest

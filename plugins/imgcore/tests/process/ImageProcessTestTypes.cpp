#include "ImageProcessTestTypes.h"

#include "ImageModel/CNewImageDocumentFromDir.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "Model/MDocumentFrame.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace ImageProcessTest {

MImage::Shared makeImage(int width, int height, int channels, const std::function<float(int)>& value)
{
    // The lambda takes three ints and so cannot convert to the one-int function of this overload;
    // the call goes to another makeImage and does not recurse.
    return makeImage(width, height, channels, [&value](int, int, int c) { return value(c); });
}

NCore::Point2D sizeOf(const MImage::Shared& image)
{
    return {static_cast<double>(image->getWidth()), static_cast<double>(image->getHeight())};
}

NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image,
                                               const std::shared_ptr<NModel::MDocumentFrame>& frame)
{
    ImageOperationTest::TaskSettings settings;
    settings.frame = frame;
    return ImageOperationTest::operationTask(operation, image, settings);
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
    // Execution is tried only after validation passes. The count catches a partial import: three
    // paths that yield two documents return false, and nothing here takes those two back.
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
    // Counts folders, not pictures: two folders of five pictures each must yield two documents.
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
        // Each ASSERT leaves the function on failure, so a later package is not defined after an
        // earlier one has failed.
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
        ASSERT_TRUE(NImage::PImageProcess::definePackage(nullptr, true));
        ASSERT_TRUE(ImageLayerTest::defineLayerStandIns());
    }
};

// The initialiser registers the environment before main runs the tests. GoogleTest takes ownership
// of the object, so it must not be deleted here; the pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const imageProcessEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImageProcessEnvironment);

} // namespace

} // namespace ImageProcessTest

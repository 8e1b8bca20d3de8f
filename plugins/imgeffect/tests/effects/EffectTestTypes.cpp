#include "EffectTestTypes.h"

#include "ImageEffect/PImageEffectProcess.h"
#include "ImageModel/PImageModel.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "Reflection/MBoolean.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace EffectTest {

namespace {

std::vector<std::string> earlyMessages;

// The effects first, while the image core is missing, so that what they report then can be checked; then
// the image core's document model, and the effects again, as when both plug-ins load in their order.
class EffectEnvironment : public ImageModelTest::ImageTestEnvironment
{
protected:
    void defineTypes() override
    {
        MProductManager::Singleton()->createProduct("IMGEFFECTTEST", "Image effect test", NCore::Version(),
                                                    "ZavrekCore,ZavrekImageCore,ZavrekImageEffects");
        const auto manager = MPackageManager::Singleton();
        manager->clearMessages();
        ASSERT_TRUE(NImage::PImageEffectProcess::definePackage(nullptr, true));
        earlyMessages = manager->getMessages();
        manager->clearMessages();
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
    }
};

[[maybe_unused]] ::testing::Environment* const effectEnvironment =
    ::testing::AddGlobalTestEnvironment(new EffectEnvironment);

} // namespace

std::vector<std::string> packageTypes()
{
    std::vector<std::string> names;
    if (const auto package = MPackageManager::Singleton()->getPackage("PImageEffectProcess"))
        for (const auto& key : package->getTypeItemKeys())
            names.push_back(key->getValue());
    return names;
}

const std::vector<std::string>& messagesBeforeImageCore()
{
    return earlyMessages;
}

MImage::Shared makeImage(int width, int height, int channels,
                         const std::function<float(int x, int y, int c)>& value)
{
    auto image = MImage::Create(width, height, 1, static_cast<unsigned>(channels));
    auto& pixels = pixelsOf(image);
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) = value(x, y, c);
    return image;
}

ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<ToolkitImage*>(image->getImage());
}

NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image, bool preview)
{
    auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
    context->setIsPreview(NReflection::MBoolean::Create(preview));
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    if (image)
        task->setInputObject(image);
    task->setFromToPass(0, 0);
    return task;
}

std::string errorsOf(const NProcess::MTask::Shared& task)
{
    std::string text;
    for (const auto& error : task->getErrorsValue())
        text += error + "\n";
    return text;
}

} // namespace EffectTest

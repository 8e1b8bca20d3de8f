#include "EffectTestTypes.h"

#include "ImageEffect/PImageEffectProcess.h"
#include "ImageModel/PImageModel.h"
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

NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image, bool preview)
{
    ImageOperationTest::TaskSettings settings;
    settings.preview = preview;
    return ImageOperationTest::operationTask(operation, image, settings);
}

} // namespace EffectTest

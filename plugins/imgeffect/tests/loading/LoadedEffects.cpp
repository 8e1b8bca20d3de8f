/*
 * Installs the built image plug-ins in a scratch home, loads them through the package manager, and
 * runs single effects from them on test pictures. ensureLoaded ties the first steps together: it
 * defines the start-up types and then loads the plug-ins, at most once in a process. runLoaded
 * finds its effect by type name, so the loading has to come first.
 */
#include "LoadedEffects.h"

#include "ImageOperationTasks.h"

#include "Media/PMedia.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

namespace LoadedEffects {

using namespace NReflection;
using PluginInstallation::managerMessages;

namespace {

constexpr const char* kProduct = "IMAGEEFFECTHOST";

} // namespace

void defineStartUpTypes()
{
    MObjectFactory::Singleton()->defineTypes();
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
}

MPackageManager::Shared loadPlugins(const PluginInstallation::ScratchHome& home)
{
    PluginInstallation::install(home.folder(), kProduct,
                                {{"imgcore", {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY}},
                                 {"imgeffect", {ZAVREK_IMGEFFECT_PROCESS_LIBRARY}}});
    auto product = MProductManager::Singleton()->createProduct(
        kProduct, "Image effect host", NCore::Version(), "ZavrekCore,ZavrekImageCore,ZavrekImageEffects");
    auto manager = PluginInstallation::freshPackageManager();
    EXPECT_TRUE(manager->loadPlugins(product, false)) << managerMessages();
    EXPECT_TRUE(manager->loadComponents("ZavrekImageCore,ZavrekImageEffects")) << managerMessages();
    return manager;
}

std::optional<PluginInstallation::ScratchHome>& ensureLoaded()
{
    // Kept for the process: the loaded libraries were copied into it.
    static std::optional<PluginInstallation::ScratchHome> home;
    // Two guards: a home made by an earlier call, and the class itself, which is also found when a
    // test called loadPlugins directly. In that second case the returned optional stays empty.
    if (!home && !MObjectFactory::findClass("OImageBlur")) {
        home.emplace();
        defineStartUpTypes();
        (void)loadPlugins(*home);
    }
    return home;
}

LoadedRun runLoaded(const char* type, const ToolkitImage& pixels,
                    const std::function<void(const MOperation::Shared&)>& setUp,
                    const NProcess::MTaskController::Shared& controller)
{
    LoadedRun run;
    const auto found = MObjectFactory::findClass(type);
    const auto effect = found ? MOperation::Cast(found->createObject()) : nullptr;
    EXPECT_TRUE(effect) << type;
    if (!effect)
        return run;
    // The set-up comes before initialize, so the effect is initialised with the values the test
    // gave it.
    if (setUp)
        setUp(effect);
    ImageOperationTest::TaskSettings settings;
    settings.controller = controller ? controller : NProcess::MTaskController::Create();
    const auto image = ImageOperationTest::imageOf(pixels);
    const auto task = ImageOperationTest::operationTask(effect, image, settings);
    // A failed initialize is reported but does not stop the run; execute still follows and its
    // result lands in done.
    EXPECT_TRUE(effect->initialize(task)) << type;
    run.done = effect->execute(task);
    run.errors = task->getErrorsValue();
    const auto output = NMedia::MImage::Cast(task->getOutputObject());
    // An output without pixels counts as none, and the input image then stands in, so pixelsOf has
    // a picture to read.
    run.image = output && output->getImage() ? output : image;
    run.pixels = ImageOperationTest::pixelsOf(run.image);
    return run;
}

} // namespace LoadedEffects

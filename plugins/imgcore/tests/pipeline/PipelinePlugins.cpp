#include "PipelinePlugins.h"

#include "Media/PMedia.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <QThreadPool>

#if !defined(ZAVREK_IMGPAINT_PROCESS_LIBRARY)
#include "ImageLayerStandIns.h"
#endif

namespace PipelinePlugins {

using namespace NReflection;

bool drawsWithPaintLayers()
{
#if defined(ZAVREK_IMGPAINT_PROCESS_LIBRARY)
    return true;
#else
    return false;
#endif
}

std::vector<PluginInstallation::Plugin> installed()
{
    std::vector<PluginInstallation::Plugin> plugins{
        {"imgcore", {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY}},
        {"imgeffect", {ZAVREK_IMGEFFECT_PROCESS_LIBRARY}}};
#if defined(ZAVREK_IMGPAINT_PROCESS_LIBRARY)
    plugins.push_back({"imgpaint", {ZAVREK_IMGPAINT_PROCESS_LIBRARY}});
#endif
    return plugins;
}

const char* components()
{
    // No comma at either end: loadOnce puts "ZavrekCore," in front for the product.
    return drawsWithPaintLayers() ? "ZavrekImageCore,ZavrekImageEffects,ZavrekImagePaint"
                                  : "ZavrekImageCore,ZavrekImageEffects";
}

bool defineLayers()
{
#if defined(ZAVREK_IMGPAINT_PROCESS_LIBRARY)
    // Finding this one class stands for all the layers; nothing is defined here.
    return MObjectFactory::findClass("OImageFileObject") != nullptr;
#else
    return ImageLayerTest::defineLayerStandIns();
#endif
}

::testing::AssertionResult loadOnce(const std::string& home, const std::string& product)
{
    // Only the first call's home and product count, and a failure is kept too, never retried.
    static const ::testing::AssertionResult loaded = [&]() -> ::testing::AssertionResult {
        PluginInstallation::install(home, product, installed());
        MObjectFactory::Singleton()->defineTypes();
        if (!NMedia::PMedia::definePackage(nullptr, true))
            return ::testing::AssertionFailure() << "the media package";
        auto made = MProductManager::Singleton()->createProduct(product, product, NCore::Version(),
                                                                std::string("ZavrekCore,") + components());
        const auto manager = PluginInstallation::freshPackageManager();
        if (!manager->loadPlugins(made, false) || !manager->loadComponents(components()))
            return ::testing::AssertionFailure() << PluginInstallation::managerMessages();
        if (!defineLayers())
            return ::testing::AssertionFailure() << "no object layers";
        return ::testing::AssertionSuccess();
    }();
    return loaded;
}

// Until setUpSuite runs there is no home, and loading counts as failed.
std::unique_ptr<PluginInstallation::ScratchHome> LoadedSuite::home;
::testing::AssertionResult LoadedSuite::loading = ::testing::AssertionFailure();

void LoadedSuite::setUpSuite(const char* product)
{
    home = std::make_unique<PluginInstallation::ScratchHome>();
    loading = loadOnce(home->folder(), product);
}

void LoadedSuite::tearDownSuite()
{
    // The wait has no time limit, so the processes are ended before it, and the home is released
    // only once the pool is idle.
    NProcess::MProcess::terminateAllProcesses();
    (void)QThreadPool::globalInstance()->waitForDone();
    home.reset();
}

} // namespace PipelinePlugins

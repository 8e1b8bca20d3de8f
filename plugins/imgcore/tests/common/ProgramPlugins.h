#pragma once

// Every plug-in the program ships, installed and loaded as its start-up loads them, for the programs and
// tests that drive the canvas window: the core's and the widget library's types, the media library's and its
// widgets', then the plug-ins and their components. The image layers are the paint plug-in's: nothing
// defines a stand-in for them. Header only: the includer's target is told where the built libraries lie
// (zavrek_use_image_plugins) and links the widget library.

#include "CoreUi/WObjectFactory.h"
#include "Media/PMedia.h"
#include "MediaUi/PMediaUi.h"
#include "PluginInstallation.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MProductManager.h"

#include <string>

namespace ProgramPlugins {

// The installation below the home, for the product, loaded; false with the reason in the error.
inline bool load(const std::string& home, const std::string& product, std::string& error)
{
    PluginInstallation::install(
        home, product,
        {{"imgcore",
          {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY, ZAVREK_IMGCORE_UI_LIBRARY}},
         {"imgeffect", {ZAVREK_IMGEFFECT_PROCESS_LIBRARY}},
         {"imgpaint", {ZAVREK_IMGPAINT_PROCESS_LIBRARY, ZAVREK_IMGPAINT_UI_LIBRARY}}});
    const char* components = "ZavrekImageCore,ZavrekImageEffects,ZavrekImagePaint";
    NReflection::MObjectFactory::Singleton()->defineTypes();
    (void)CoreUi::WObjectFactory::Singleton()->defineTypes(nullptr);
    if (!NMedia::PMedia::definePackage(nullptr, true) || !MediaUi::PMediaUi::definePackage(nullptr, true)) {
        error = "the media packages";
        return false;
    }
    auto made = NReflection::MProductManager::Singleton()->createProduct(
        product, product, NCore::Version(), std::string("ZavrekCore,ZavrekCoreUi,") + components);
    const auto manager = PluginInstallation::freshPackageManager();
    if (!manager->loadPlugins(made, false) || !manager->loadComponents(components)) {
        error = PluginInstallation::managerMessages();
        return false;
    }
    if (!NReflection::MObjectFactory::findClass("OImageFileObject") ||
        !NReflection::MObjectFactory::findClass("OImageBrightness")) {
        error = "no image layer or no effects";
        return false;
    }
    return true;
}

} // namespace ProgramPlugins

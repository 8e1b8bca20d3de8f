// The image model plug-in as the program loads it: the built library, copied into the plug-ins folder of
// an installation that the product's settings file names, found by the package manager and defined by its
// component.

#include "PluginInstallation.h"

#include "Media/MMediaFactory.h"
#include "Media/PMedia.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

using namespace NReflection;
using PluginInstallation::managerMessages;

namespace {

constexpr const char* kProduct = "IMAGEMODELHOST";

// The types the package registers, in its order.
const char* const kTypes[] = {
    "MPageFormat",
    "MImageOperationSequence",
    "MImageFilterOperationSequence",
    "MImageTransformOperationSequence",
    "MImageDocumentPropertyVector",
    "MImageMedia",
    "MImageFileMedia",
    "MImageCanvas",
    "MImageDirMedia",
    "MImageDocumentFrame",
    "MImageDocument",
    "MImageDocumentAssembly",
    "MImageDocumentAssemblyPropertyVector",
    "CNewImageDocument",
    "CNewImageDocumentFromFile",
    "CNewImageDocumentFromDir",
    "CImageModelItemAddFilter",
    "CImageModelItemAddObject",
    "CImageModelItemAddPreset",
};

} // namespace

TEST(ImageModelPlugin, IsFoundInTheInstallationAndDefinesItsTypesWithItsComponent)
{
    const PluginInstallation::ScratchHome home;
    const std::string install =
        PluginInstallation::install(home.folder(), kProduct, {{"imgcore", {ZAVREK_IMGCORE_MODEL_LIBRARY}}});

    // As at start-up: the media library's types exist before the plug-ins are loaded.
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
    for (const char* name : kTypes)
        ASSERT_FALSE(MObjectFactory::findClass(name)) << name;

    auto product = MProductManager::Singleton()->createProduct(kProduct, "Image model host", NCore::Version(),
                                                               "ZavrekCore,ZavrekImageCore");
    const auto manager = PluginInstallation::freshPackageManager();
    ASSERT_EQ(product->getProductInstallDir(), install);

    ASSERT_TRUE(manager->loadPlugins(product, false)) << managerMessages();
    const auto record = manager->getPlugins()->getItem("imgcore");
    ASSERT_TRUE(record) << managerMessages();
    const auto package = record->getPackages()->getItem("PImageModel");
    ASSERT_TRUE(package);
    EXPECT_EQ(manager->getPackage("PImageModel"), package);
    const auto component = MProductManager::Singleton()->findComponent("ZavrekImageCore");
    ASSERT_TRUE(component);
    EXPECT_EQ(package->getComponent(), component);
    // Loaded with the flag off, the package has defined nothing yet.
    EXPECT_EQ(package->getTypeItemCount(), 0u);
    EXPECT_FALSE(MObjectFactory::findClass("MImageDocument"));

    ASSERT_TRUE(manager->loadComponents("ZavrekImageCore,ZavrekImageEffects"));
    for (const char* name : kTypes) {
        const auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type) << name;
        EXPECT_EQ(type->getTypeGroupValue(), "PImageModel") << name;
        EXPECT_EQ(type->getPackage(), package) << name;
    }
    EXPECT_EQ(package->getTypeItemCount(), std::size(kTypes));

    // Commands the plug-in builds only when it first makes one are not registered by the package.
    EXPECT_FALSE(MObjectFactory::findClass("CNewImageDocumentFromMedia"));

    // The types work across the library boundary: made by name, with the media library's associations.
    EXPECT_TRUE(
        MObjectFactory::findClass("MImageFileMedia")->inherits(MObjectFactory::findClass("MMediaFile")));
    const auto document = MObjectFactory::Singleton()->createObject("MImageDocument");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->getType(), MObjectFactory::findClass("MImageDocument"));
    EXPECT_TRUE(std::dynamic_pointer_cast<MCompound>(document)->getField("OperationSequence"));
    const auto image = MObjectFactory::findClass("MImage");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getAssociateOfTypeRec(MObjectFactory::findClass("MMediaDocument")),
              MObjectFactory::findClass("MImageDocument"));
    // The media factory, first used now, picks the plug-in's media for image files and folders.
    const auto factory = NMedia::MMediaFactory::Singleton();
    EXPECT_EQ(factory->findInputFileMediaType("/pictures/Holiday.JPG"),
              MObjectFactory::findClass("MImageFileMedia"));
    EXPECT_EQ(factory->findInputFileMediaType("/pictures/scan.tif"),
              MObjectFactory::findClass("MImageFileMedia"));
}

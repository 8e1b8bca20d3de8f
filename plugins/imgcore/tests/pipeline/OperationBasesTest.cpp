// The operation bases under the image plug-ins loaded as the program loads them. The bases are one shared
// library: whichever plug-in a class comes from, its reflected base types are the one registered type of
// each name, filed once by the image core's package, and its C++ run-time type stands on the library's own
// type information, so that a cast made here, outside the plug-in, agrees with the plug-in's.

#include "InstalledImagePlugins.h"
#include "PipelinePlugins.h"
#include "TestPictures.h"

#include "Command/MCommand.h"
#include "ImageOperation/MImageFilter.h"
#include "ImageOperation/MImageObject.h"
#include "ImageOperation/MImageObjectProperties.h"
#include "ImageOperation/MImageObjectTransformOperationSequence.h"
#include "ImageOperation/MImageOperation.h"
#include "ImageOperation/MImageTransform.h"
#include "ImageOperation/MImageWavelet.h"
#include "Process/MTask.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

using namespace NReflection;

namespace {

constexpr const char* kBasesProduct = "OPERATIONBASESHOST";

// An operation base as this test binary sees it: its registered type, its C++ type information and a cast
// to it, all of them the shared library's.
struct OperationBase
{
    const char* name;
    std::shared_ptr<MType> (*type)();
    const std::type_info& info;
    bool (*holds)(MObject& object);
};

template <class T> OperationBase baseOf(const char* name)
{
    return {name, &T::Class, typeid(T), [](MObject& object) { return dynamic_cast<T*>(&object) != nullptr; }};
}

// Null for a name that is no operation base.
const OperationBase* base(const std::string& name)
{
    static const OperationBase bases[] = {
        baseOf<NImage::MImageOperation>("MImageOperation"),
        baseOf<NImage::MImageTransform>("MImageTransform"),
        baseOf<NImage::MImageFilter>("MImageFilter"),
        baseOf<NImage::MImageWavelet>("MImageWavelet"),
        baseOf<NImage::MImageObject>("MImageObject"),
        baseOf<NImage::MImageObjectProperties>("MImageObjectProperties"),
        baseOf<NImage::MImageObjectTransformOperationSequence>("MImageObjectTransformOperationSequence"),
    };
    for (const auto& known : bases)
        if (name == known.name)
            return &known;
    return nullptr;
}

// The type information that the class of `info` holds for its base of the same name as `base`, found on the
// way up its bases (the language's, not the reflected ones); null when the class has no such base. A class
// built on a copy of the base of its own holds that copy's information here, at another address.
const std::type_info* baseInfoOf(const std::type_info& info, const std::type_info& base)
{
    if (std::strcmp(info.name(), base.name()) == 0)
        return &info;
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&info))
        return baseInfoOf(*single->__base_type, base);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&info))
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (const auto* found = baseInfoOf(*multiple->__base_info[i].__base_type, base))
                return found;
    return nullptr;
}

class OperationBases : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PluginInstallation::ScratchHome>();
        loading = PipelinePlugins::loadOnce(home->folder(), kBasesProduct);
    }
    static void TearDownTestSuite() { home.reset(); }
    void SetUp() override { ASSERT_TRUE(loading); }

    static std::unique_ptr<PluginInstallation::ScratchHome> home;
    static ::testing::AssertionResult loading;
};

std::unique_ptr<PluginInstallation::ScratchHome> OperationBases::home;
::testing::AssertionResult OperationBases::loading = ::testing::AssertionFailure();

} // namespace

TEST_F(OperationBases, EachBaseIsOneTypeFiledOnceByTheImageCore)
{
    const auto manager = MPackageManager::Singleton();
    for (const char* name :
         {"MImageOperation", "MImageTransform", "MImageFilter", "MImageWavelet", "MImageObject",
          "MImageObjectProperties", "MImageObjectTransformOperationSequence"}) {
        SCOPED_TRACE(name);
        const auto type = MObjectFactory::findClass(name);
        ASSERT_TRUE(type);
        EXPECT_EQ(type, base(name)->type()) << "the registry and the library's own record";
        ASSERT_TRUE(type->getPackage());
        EXPECT_EQ(type->getPackage()->getNameValue(), "PImageProcess");
        int filings = 0;
        for (const auto& package : manager->getPackages()->getValues())
            filings += package && package->getTypeItem(name) == type ? 1 : 0;
        EXPECT_EQ(filings, 1);
        // A second definition of the type's fields would declare each of them again.
        std::set<std::string> fields;
        const auto declared = type->getDeclaredFieldDefs();
        for (const auto& field : declared ? declared->getValues() : std::vector<std::shared_ptr<MField>>())
            EXPECT_TRUE(fields.insert(field->getNameValue()).second) << field->getNameValue();
    }
}

TEST_F(OperationBases, ThePluginsClassesStandOnTheLibrarysBases)
{
    struct Derived
    {
        const char* plugin;
        const char* type;
        const char* base;
    };
    const Derived derived[] = {
        {"imgcore", "OImageCanvasResize", "MImageTransform"},
        {"imgcore", "MImageThumbnail", "MImageOperation"},
        {"imgeffect", "OImageInvert", "MImageFilter"},
        {"imgeffect", "OImageWaveletDenoise", "MImageWavelet"},
        {"imgpaint", "OImageHalftone", "MImageFilter"},
        {"imgpaint", "OImageCanvasFill", "MImageTransform"},
        {"imgpaint", "OImageFileObject", "MImageObject"},
    };
    int checked = 0;
    for (const auto& row : derived) {
        if (std::strcmp(row.plugin, "imgpaint") == 0 && !PipelinePlugins::drawsWithPaintLayers())
            continue;
        SCOPED_TRACE(std::string(row.plugin) + ": " + row.type + " on " + row.base);
        const OperationBase& expected = *base(row.base);
        const auto type = MObjectFactory::findClass(row.type);
        ASSERT_TRUE(type);
        // The plug-in's type reaches the library's record of its base, loaded before or after it.
        auto ancestor = type;
        while (ancestor && ancestor->getNameValue() != row.base)
            ancestor = ancestor->getAncestor();
        EXPECT_EQ(ancestor, expected.type());
        EXPECT_TRUE(type->is(expected.type()));

        const auto object = type->createObject();
        ASSERT_TRUE(object);
        MObject& made = *object;
        EXPECT_TRUE(expected.holds(made)) << "a cast made outside the plug-in";
        EXPECT_EQ(baseInfoOf(typeid(made), expected.info), &expected.info)
            << "the plug-in's class names another copy of its base";
        ++checked;
    }
    EXPECT_EQ(checked, PipelinePlugins::drawsWithPaintLayers() ? 7 : 4);
}

// A command of the image core's plug-in takes an object layer of another module as its own base: the layer
// of the paint plug-in, or the stand-in of this binary.
TEST_F(OperationBases, TheImageCoresCommandsTakeObjectLayersOfOtherModules)
{
    SCOPED_TRACE(PipelinePlugins::drawsWithPaintLayers() ? "paint layers" : "layer stand-ins");
    const std::string picture = home->folder() + "Layered.png";
    ASSERT_TRUE(
        ZavrekTest::writePng(picture, 40, 20, 3, [](unsigned x, unsigned y, unsigned) { return x + y; }));
    InstalledImagePlugins::ImageDocumentProject project;
    ASSERT_TRUE(InstalledImagePlugins::ImageDocumentProject::import(picture, project));
    const auto layer =
        NImage::MImageObject::Cast(MObjectFactory::Singleton()->createObject("OImageFileObject"));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(project.document->addOperation(layer));
    layer->getPosition()->updateBoundaries({-2000, -1000, 2000, 1000}, {-1000, -1000, 1000, 1000});
    layer->getSize()->updateBoundaries({0, 0, 2000, 1000}, {0, 0, 1000, 1000});
    layer->getRotate()->setValue(30.0);
    layer->getPosition()->setPercentileValue({10, 80});
    layer->getSize()->setPercentileValue({25, 40});

    const auto fit = MObjectFactory::Singleton()->createCommand(layer, "CFitToCanvas", project.model);
    ASSERT_TRUE(fit);
    const auto task = NProcess::MTask::Create(fit);
    ASSERT_TRUE(fit->isActive(task) && fit->validate(task) && fit->execute(task));
    EXPECT_EQ(layer->getRotate()->getValue(), 0.0);
    EXPECT_EQ(layer->getPosition()->getPercentileValue(), (NCore::Point2D{50, 50}));
    EXPECT_EQ(layer->getSize()->getPercentileValue(), (NCore::Point2D{100, 100}));
}

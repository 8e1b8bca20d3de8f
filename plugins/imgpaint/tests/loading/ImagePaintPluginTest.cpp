// The paint plug-in as the program loads it: the built library, copied into the plug-ins folder of an
// installation that the product's settings file names, found by the package manager and defined by its
// component after the effects component, whose groups it joins.

#include "ImageOperationTasks.h"
#include "PluginInstallation.h"

#include "Command/MCommand.h"
#include "Command/MModelCommand.h"
#include "Media/PMedia.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperation.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MTask.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace NReflection;
using PluginInstallation::managerMessages;

namespace {

constexpr const char* kProduct = "IMAGEPAINTHOST";

// The types the library has so far, in the order its package files them under its own group.
const char* const kOwnTypes[] = {
    "MImagePaintObject",
    "MImagePaintContext",
    "MImagePaintFilter",
    "OImageShape",
    "OImageObject",
    "OImageFileObject",
    "OImageDirObject",
    "OImageVector",
    "OImageText",
    "OImageRectangle",
    "OImageEllipse",
    "OImageStar",
    "OImagePolygon",
    "OImageShapeFile",
    "OImageAreaSelector",
    "OImageLight",
    "OImageWarpObject",
    "MAbstractPen",
    "MNoPen",
    "MSolidPen",
    "MAbstractBrush",
    "MNoBrush",
    "MSolidBrush",
    "MGradientBrush",
    "MAbstractTextureBrush",
    "MPatternBrush",
    "MTextureBrush",
    "MShapeBrush",
    "CAbstractPrintImageComposition",
    "CPrintImageComposition",
    "CPrintFileImageComposition",
    "CImageObjectAddFilter",
    "CImageObjectAddPreset",
    "OImageCanvasFill",
    "MHalftoneBrush",
    "MParticleShapeBrush",
};

// The effects package as far as the paint package needs it: its name, its component and its three groups
// with a member each (the effects plug-in is another library, not loaded here).
class PImageEffectProcess : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageEffectProcess)
};

class OEffectStandIn : public MCompound
{
    ZAVREK_CLASS(OEffectStandIn, MCompound, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_PACKAGE_CLASS(PImageEffectProcess, "ZavrekImageEffects")
ZAVREK_DEFINE_CLASS(OEffectStandIn, "MCompound", ZAVREK_NO_FIELDS)

bool PImageEffectProcess::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.openGroup("Artistic Effects");
    filer.file(OEffectStandIn::Class(), "OImageThreshold");
    filer.closeGroup();
    filer.openGroup("Borders");
    filer.closeGroup();
    filer.openGroup("Masks");
    filer.file(OEffectStandIn::Class(), "OImageChromaKey");
    filer.closeGroup();
    return true;
}

} // namespace

TEST(ImagePaintPlugin, IsFoundInTheInstallationAndDefinesItsTypesWithItsComponent)
{
    const PluginInstallation::ScratchHome home;
    const std::string install = PluginInstallation::install(
        home.folder(), kProduct,
        {{"imgpaint", {ZAVREK_IMGPAINT_PROCESS_LIBRARY, ZAVREK_IMGPAINT_UI_LIBRARY}}});

    // As at start-up, the core's packages come first: the painted objects offer the core's lock command.
    ASSERT_TRUE(MObjectFactory::Singleton()->defineTypes());
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
    for (const char* name : kOwnTypes)
        ASSERT_FALSE(MObjectFactory::findClass(name)) << name;

    auto product = MProductManager::Singleton()->createProduct(
        kProduct, "Image paint host", NCore::Version(), "ZavrekCore,ZavrekImageEffects,ZavrekImagePaint");
    ASSERT_TRUE(PImageEffectProcess::definePackage(nullptr, false));
    const auto manager = PluginInstallation::freshPackageManager();
    ASSERT_EQ(product->getProductInstallDir(), install);

    ASSERT_TRUE(manager->loadPlugins(product, false)) << managerMessages();
    const auto record = manager->getPlugins()->getItem("imgpaint");
    ASSERT_TRUE(record) << managerMessages();
    const auto package = record->getPackages()->getItem("PImagePaintProcess");
    ASSERT_TRUE(package);
    EXPECT_EQ(manager->getPackage("PImagePaintProcess"), package);
    EXPECT_EQ(package->getComponent(), MProductManager::Singleton()->findComponent("ZavrekImagePaint"));
    EXPECT_EQ(package->getTypeItemCount(), 0u) << "loaded with the flag off, nothing is defined yet";
    // The user-interface library files its package under the same plug-in; it has no type to define.
    const auto ui = record->getPackages()->getItem("PImagePaintUi");
    ASSERT_TRUE(ui) << managerMessages();
    EXPECT_EQ(manager->getPackage("PImagePaintUi"), ui);
    EXPECT_EQ(ui->getNameValue(), "PImagePaintUi");
    EXPECT_TRUE(MObjectFactory::findClass("PImagePaintUi"));

    // Start-up's order: the effects component first, so its groups exist when the paint package files.
    ASSERT_TRUE(manager->loadComponents("ZavrekImageEffects,ZavrekImagePaint"));
    const auto group = package->getTypeGroup();
    ASSERT_TRUE(group);
    const auto keys = group->getLeafItemKeys();
    ASSERT_EQ(keys.size(), std::size(kOwnTypes));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->getValue(), kOwnTypes[i]) << i;
        const auto type = MObjectFactory::findClass(kOwnTypes[i]);
        ASSERT_TRUE(type) << kOwnTypes[i];
        EXPECT_EQ(type->getTypeGroupValue(), "PImagePaintProcess") << kOwnTypes[i];
        EXPECT_EQ(type->getPackage(), package) << kOwnTypes[i];
        EXPECT_EQ(package->getTypeItem(kOwnTypes[i]), type) << kOwnTypes[i];
    }
    EXPECT_EQ(package->getTypeItemCount(), std::size(kOwnTypes));

    // The types work across the library boundary: made by name, with their parameters as fields.
    EXPECT_TRUE(
        MObjectFactory::findClass("MImagePaintObject")->is(MObjectFactory::findClass("MImageObject")));
    EXPECT_TRUE(MObjectFactory::findClass("MImagePaintObject")->isAbstract());
    const auto brush = MCompound::Cast(MObjectFactory::Singleton()->createObject("MGradientBrush"));
    ASSERT_TRUE(brush);
    EXPECT_TRUE(brush->getField("Color2"));
    const auto pen = MCompound::Cast(MObjectFactory::Singleton()->createObject("MSolidPen"));
    ASSERT_TRUE(pen);
    EXPECT_TRUE(pen->getField("PenSize"));

    // The effects' groups keep their own members; the paint types of those groups come with their classes.
    const auto effects = manager->getPackage("PImageEffectProcess");
    ASSERT_TRUE(effects);
    const auto masks = effects->getTypeGroup()->getTreeItem(std::string("Masks"));
    const std::vector<std::string> maskKeys = {"OImageChromaKey",    "MImageMask",     "OImageRectMask",
                                               "OImageEllipseMask",  "OImageStarMask", "OImagePolygonMask",
                                               "OImageShapeFileMask"};
    const auto filedMasks = masks->getLeafItemKeys();
    ASSERT_EQ(filedMasks.size(), maskKeys.size());
    for (size_t i = 0; i < maskKeys.size(); ++i)
        EXPECT_EQ(filedMasks[i]->getValue(), maskKeys[i]) << i;
    EXPECT_EQ(MObjectFactory::findClass("OImageStarMask")->getTypeGroupValue(), "Masks");
    EXPECT_EQ(ui->getTypeItemCount(), 0u);
    const std::vector<std::string> borderKeys = {
        "MImageBorder",     "MImageShapeBorder",   "OImageRectBorder",     "OImageEllipseBorder",
        "OImageStarBorder", "OImagePolygonBorder", "OImageShapeFileBorder"};
    const auto filedBorders = effects->getTypeGroup()->getTreeItem(std::string("Borders"))->getLeafItemKeys();
    ASSERT_EQ(filedBorders.size(), borderKeys.size());
    for (size_t i = 0; i < borderKeys.size(); ++i)
        EXPECT_EQ(filedBorders[i]->getValue(), borderKeys[i]) << i;
    const auto border = MCompound::Cast(MObjectFactory::Singleton()->createObject("OImageStarBorder"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->getType()->getTypeGroupValue(), "Borders");
    EXPECT_TRUE(border->getField("Radius"));
    EXPECT_TRUE(border->getField("Fill"));

    // The library's painted objects on a document of a project, edited by the commands their panel
    // offers: switching one off, locking it and resetting it are one undo step each.
    const auto model = NModel::MModel::Create();
    const auto document = NModel::MDocument::Create();
    document->setModel(model);
    document->setOwner(model);
    const auto rectangle =
        NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageRectangle"));
    ASSERT_TRUE(rectangle);
    ASSERT_TRUE(document->addOperation(rectangle));
    const auto rotate = NProcess::MDoubleParameter::Cast(rectangle->getField("Rotate"));
    ASSERT_TRUE(rotate);
    {
        NCommand::MModelTransaction edit(model, nullptr);
        rotate->setValue(30.0);
    }
    const auto& history = MTransactionManager::Singleton();
    struct Case
    {
        const char* command;
        bool (*changed)(const NProcess::MOperation&, double rotation);
    };
    const Case cases[] = {
        {"CEnableOperation", [](const NProcess::MOperation& o, double) { return !o.getEnabledValue(); }},
        {"CLockOperation", [](const NProcess::MOperation& o, double) { return o.getLockedValue(); }},
        {"CResetOperation", [](const NProcess::MOperation&, double rotation) { return rotation != 30.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto command = MObjectFactory::Singleton()->createCommand(rectangle, c.command, model);
        ASSERT_TRUE(command);
        const auto task = NProcess::MTask::Create(command);
        command->initialize(task);
        ASSERT_TRUE(command->validate(task));
        ASSERT_TRUE(command->execute(task));
        EXPECT_TRUE(c.changed(*rectangle, rotate->getValue()));
        ASSERT_TRUE(history->rollbackTransaction(model));
        EXPECT_FALSE(c.changed(*rectangle, rotate->getValue()));
        EXPECT_EQ(rotate->getValue(), 30.0) << "the setting before the command's step stays";
    }

    // A shape file too detailed to draw, drawn by the loaded library: the frame keeps its picture and its
    // task says why, naming the file.
    std::string zigzag = "M0 0";
    for (int i = 1; i <= 12000; ++i)
        zigzag += " L" + std::to_string(i) + (i % 2 ? " 99" : " 0");
    const std::string file = home.folder() + "detailed.svg";
    std::ofstream(file) << "<svg><path d='" << zigzag << "'/></svg>";
    const auto shape =
        NProcess::MOperation::Cast(MObjectFactory::Singleton()->createObject("OImageShapeFile"));
    ASSERT_TRUE(shape);
    const auto shapeFile = NProcess::MFileParameter::Cast(shape->getField("ShapeFile"));
    const auto position = NProcess::MPositionParameter::Cast(shape->getField("Position"));
    const auto size = NProcess::MSizeParameter::Cast(shape->getField("Size"));
    ASSERT_TRUE(shapeFile && position && size);
    shapeFile->setValue(file);
    position->setUsePercentileValue(false);
    position->setAbsoluteValue(NCore::Point2D{30, 30});
    size->setUsePercentileValue(false);
    size->setAbsoluteValue(NCore::Point2D{50, 50});
    const auto picture = ImageOperationTest::makeImage(60, 60, 4, 255.0f);
    ImageOperationTest::TaskSettings settings;
    settings.frameScale = 1.0f;
    const auto task = ImageOperationTest::operationTask(shape, picture, settings);
    EXPECT_TRUE(task->execute()) << ImageOperationTest::errorsOf(task);
    EXPECT_EQ(
        task->getWarningsValue(),
        std::vector<std::string>{"\"" + file +
                                 "\": SVG handling error : \"the path holds more than 10000 points, too "
                                 "many to draw\""});
    EXPECT_EQ(ImageOperationTest::pixelsOf(picture)(30, 30, 0, 0), 255.0f);
}

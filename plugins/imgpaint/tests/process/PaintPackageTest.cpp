// The paint package: its set-up, and the filing of its types beside the effects in the groups of the
// effects package, which it reaches by name.

#include "PaintStandIns.h"

#include "ImagePaint/PImagePaintProcess.h"
#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackageManager.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace {

// Local to this test program: its type filing is cut down to two groups, Masks with a single
// member and Borders with none, so the tests can count exactly what is added later.
class PImageEffectProcess : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageEffectProcess)
};

class OEffectStandIn : public MCompound
{
    ZAVREK_CLASS(OEffectStandIn, MCompound, ZAVREK_NO_FIELDS)
};

class OPaintedMaskStandIn : public MCompound
{
    ZAVREK_CLASS(OPaintedMaskStandIn, MCompound, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_PACKAGE_CLASS(PImageEffectProcess, "ZavrekImageEffects")
ZAVREK_DEFINE_CLASS(OEffectStandIn, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OPaintedMaskStandIn, "MCompound", ZAVREK_NO_FIELDS)

bool PImageEffectProcess::defineTypes(const std::shared_ptr<MRuntime>&)
{
    // A type goes into the group that is open when it is filed, so each openGroup needs its
    // closeGroup before the next group starts.
    TypeFiler filer(packageObject());
    filer.openGroup("Masks");
    filer.file(OEffectStandIn::Class(), "OImageChromaKey");
    filer.closeGroup();
    filer.openGroup("Borders");
    filer.closeGroup();
    return true;
}

} // namespace

TEST(PaintPackage, IsNamedOnceAndFilesItsTypesWhenLoaded)
{
    const auto unloaded = NImage::PImagePaintProcess::definePackage(nullptr, false);
    ASSERT_TRUE(unloaded);
    EXPECT_EQ(unloaded->getNameValue(), "PImagePaintProcess");
    EXPECT_EQ(MPackageManager::Singleton()->getPackage("PImagePaintProcess"), unloaded);
    const auto loaded = NImage::PImagePaintProcess::definePackage(nullptr, true);
    // Asking again with true gives back the same package object, so a pointer taken from the first
    // call stays valid for the loaded package.
    EXPECT_EQ(loaded, unloaded);
    const auto keys = loaded->getTypeGroup()->getLeafItemKeys();
    // Stops here on an empty list, because front() and back() below need at least one key.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front()->getValue(), "MImagePaintObject");
    EXPECT_EQ(keys.back()->getValue(), "MShapeBrush");
    const auto brush = loaded->getTypeItem("MSolidBrush");
    ASSERT_TRUE(brush);
    // A type filed outside a named group carries the package's name as its group; one filed in a
    // group carries that group's name, as with "Masks" in the next test.
    EXPECT_EQ(brush->getTypeGroupValue(), "PImagePaintProcess");
    EXPECT_EQ(brush->getPackage(), loaded);
}

TEST(PaintPackage, FilesTypesBesideTheEffectsInTheirGroups)
{
    const auto type = OPaintedMaskStandIn::Class();
    // Without the effects package nothing is filed.
    EXPECT_FALSE(NImage::PImagePaintProcess::fileWithEffects(type, "OImageRectMask", "Masks"));
    EXPECT_FALSE(type->getPackage());

    // Must follow the refused call above: once this package is defined, the same arguments
    // succeed.
    const auto effects = PImageEffectProcess::definePackage(nullptr, true);
    ASSERT_TRUE(effects);
    ASSERT_TRUE(NImage::PImagePaintProcess::fileWithEffects(type, "OImageRectMask", "Masks"));
    const auto masks = effects->getTypeGroup()->getTreeItem(std::string("Masks"));
    const auto keys = masks->getLeafItemKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->getValue(), "OImageChromaKey");
    EXPECT_EQ(keys[1]->getValue(), "OImageRectMask") << "after the effects' own members";
    EXPECT_EQ(type->getPackage(), effects);
    EXPECT_EQ(type->getTypeGroupValue(), "Masks");
    EXPECT_FALSE(effects->getTypeItem("OPaintedMaskStandIn")) << "in neither type collection";

    // A group the effects package does not have files nothing.
    EXPECT_FALSE(NImage::PImagePaintProcess::fileWithEffects(OEffectStandIn::Class(), "OImageHalftone",
                                                             "Artistic Effects"));
}

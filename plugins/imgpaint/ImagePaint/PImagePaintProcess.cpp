/*
 * Files the library's types by walking one table, each going either to this package or to a named
 * group of the effects package. defineTypes gets a type by calling its entry's class function,
 * then hands it to a TypeFiler or to fileWithEffects, depending on whether the entry names a
 * group. The effects package and its groups must exist by then, because they are looked up here
 * and not created. A type whose group is not found is left unfiled, and the walk goes on.
 */
#include "ImagePaint/PImagePaintProcess.h"

#include "ImagePaint/CAbstractPrintImageComposition.h"
#include "ImagePaint/CImageObjectAddFilter.h"
#include "ImagePaint/CImageObjectAddPreset.h"
#include "ImagePaint/CPrintFileImageComposition.h"
#include "ImagePaint/CPrintImageComposition.h"
#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MAbstractPen.h"
#include "ImagePaint/MAbstractTextureBrush.h"
#include "ImagePaint/MGradientBrush.h"
#include "ImagePaint/MHalftoneBrush.h"
#include "ImagePaint/MImageBorder.h"
#include "ImagePaint/MImageMask.h"
#include "ImagePaint/MImagePaintContext.h"
#include "ImagePaint/MImagePaintFilter.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/MImageShapeBorder.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MNoPen.h"
#include "ImagePaint/MParticleShapeBrush.h"
#include "ImagePaint/MPatternBrush.h"
#include "ImagePaint/MShapeBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/OImageAreaSelector.h"
#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/OImageDirObject.h"
#include "ImagePaint/OImageEllipse.h"
#include "ImagePaint/OImageEllipseBorder.h"
#include "ImagePaint/OImageEllipseMask.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/OImageHalftone.h"
#include "ImagePaint/OImageLight.h"
#include "ImagePaint/OImageObject.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImagePolygon.h"
#include "ImagePaint/OImagePolygonBorder.h"
#include "ImagePaint/OImagePolygonMask.h"
#include "ImagePaint/OImageRectBorder.h"
#include "ImagePaint/OImageRectMask.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageShape.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/OImageShapeFileBorder.h"
#include "ImagePaint/OImageShapeFileMask.h"
#include "ImagePaint/OImageStar.h"
#include "ImagePaint/OImageStarBorder.h"
#include "ImagePaint/OImageStarMask.h"
#include "ImagePaint/OImageText.h"
#include "ImagePaint/OImageVector.h"
#include "ImagePaint/OImageWarpObject.h"
#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackageManager.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PImagePaintProcess, "ZavrekImagePaint")

namespace {

using ClassFunction = std::shared_ptr<MType> (*)();

// Where an entry is filed: the paint package itself (no group), or a group of the effects package.
struct PaintTypeEntry
{
    // The name the type is filed under, in either package.
    const char* key;
    // A function instead of a finished type, so building the table calls none of them; defineTypes
    // does so one entry at a time.
    ClassFunction type;
    // Tested only for null: any other value is looked up by fileWithEffects as a group name.
    const char* effectsGroup;
};

// These names have to be the ones the effects package gave its groups. With a name that is not
// found there, fileWithEffects returns false and the types of that group are filed nowhere.
constexpr const char* kMasks = "Masks";
constexpr const char* kBorders = "Borders";
constexpr const char* kArtistic = "Artistic Effects";

// Every type the library adds, in the order they are filed. The classes of the painted objects, masks,
// borders and print commands are built on this framework in their own sources; an entry whose class is
// not in the library yet has no type function and is passed over.
const PaintTypeEntry kPaintTypes[] = {
    {"MImagePaintObject", &MImagePaintObject::Class, nullptr},
    {"MImagePaintContext", &NProcess::MImagePaintContext::Class, nullptr},
    {"MImagePaintFilter", &MImagePaintFilter::Class, nullptr},
    {"OImageShape", &OImageShape::Class, nullptr},
    {"OImageObject", &OImageObject::Class, nullptr},
    {"OImageFileObject", &OImageFileObject::Class, nullptr},
    {"OImageDirObject", &OImageDirObject::Class, nullptr},
    {"OImageVector", &OImageVector::Class, nullptr},
    {"OImageText", &OImageText::Class, nullptr},
    {"OImageRectangle", &OImageRectangle::Class, nullptr},
    {"OImageEllipse", &OImageEllipse::Class, nullptr},
    {"OImageStar", &OImageStar::Class, nullptr},
    {"OImagePolygon", &OImagePolygon::Class, nullptr},
    {"OImageShapeFile", &OImageShapeFile::Class, nullptr},
    {"OImageAreaSelector", &OImageAreaSelector::Class, nullptr},
    {"OImageLight", &OImageLight::Class, nullptr},
    {"OImageWarpObject", &OImageWarpObject::Class, nullptr},
    {"MAbstractPen", &MAbstractPen::Class, nullptr},
    {"MNoPen", &MNoPen::Class, nullptr},
    {"MSolidPen", &MSolidPen::Class, nullptr},
    {"MAbstractBrush", &MAbstractBrush::Class, nullptr},
    {"MNoBrush", &MNoBrush::Class, nullptr},
    {"MSolidBrush", &MSolidBrush::Class, nullptr},
    {"MGradientBrush", &MGradientBrush::Class, nullptr},
    {"MAbstractTextureBrush", &MAbstractTextureBrush::Class, nullptr},
    {"MPatternBrush", &MPatternBrush::Class, nullptr},
    {"MTextureBrush", &MTextureBrush::Class, nullptr},
    {"MShapeBrush", &MShapeBrush::Class, nullptr},
    {"MImageMask", &MImageMask::Class, kMasks},
    {"OImageRectMask", &OImageRectMask::Class, kMasks},
    {"OImageEllipseMask", &OImageEllipseMask::Class, kMasks},
    {"OImageStarMask", &OImageStarMask::Class, kMasks},
    {"OImagePolygonMask", &OImagePolygonMask::Class, kMasks},
    {"OImageShapeFileMask", &OImageShapeFileMask::Class, kMasks},
    {"MImageBorder", &MImageBorder::Class, kBorders},
    {"MImageShapeBorder", &MImageShapeBorder::Class, kBorders},
    {"OImageRectBorder", &OImageRectBorder::Class, kBorders},
    {"OImageEllipseBorder", &OImageEllipseBorder::Class, kBorders},
    {"OImageStarBorder", &OImageStarBorder::Class, kBorders},
    {"OImagePolygonBorder", &OImagePolygonBorder::Class, kBorders},
    {"OImageShapeFileBorder", &OImageShapeFileBorder::Class, kBorders},
    {"CAbstractPrintImageComposition", &NProcess::CAbstractPrintImageComposition::Class, nullptr},
    {"CPrintImageComposition", &NProcess::CPrintImageComposition::Class, nullptr},
    {"CPrintFileImageComposition", &NProcess::CPrintFileImageComposition::Class, nullptr},
    {"CImageObjectAddFilter", &NProcess::CImageObjectAddFilter::Class, nullptr},
    {"CImageObjectAddPreset", &NProcess::CImageObjectAddPreset::Class, nullptr},
    {"OImageCanvasFill", &OImageCanvasFill::Class, nullptr},
    {"MHalftoneBrush", &MHalftoneBrush::Class, nullptr},
    {"MParticleShapeBrush", &MParticleShapeBrush::Class, nullptr},
    {"OImageHalftone", &OImageHalftone::Class, kArtistic},
    {"OImageParticleGenerator", &OImageParticleGenerator::Class, kArtistic},
};

} // namespace

// Moves a type into a group of the effects package, so that it appears beside the effects although
// this library implements it. False means that nothing was changed.
bool PImagePaintProcess::fileWithEffects(const std::shared_ptr<MType>& type, const std::string& key,
                                         const std::string& group)
{
    const auto effects = MPackageManager::Singleton()->getPackage(EffectsPackageName);
    const auto root = effects ? effects->getTypeGroup() : nullptr;
    // Each lookup passes a null on to the next, so a missing package, a package without a type
    // group, a missing item and an item that is not a group all end as null members.
    const auto members = root ? MTypeGroup::Cast(root->getTreeItem(group)) : nullptr;
    // Checked before the first change, so a type is never left assigned to the effects package
    // without a place in one of its groups.
    if (!type || !members)
        return false;
    // The type now names the effects package as its own, not the paint package whose table lists
    // it.
    type->setPackage(effects);
    (void)members->setLeafItem(key, type);
    // The group is recorded twice, as the leaf in the group's tree and as this value on the type;
    // a change to one needs the same change to the other.
    type->setTypeGroupValue(group);
    return true;
}

// The effects package defines its groups first: start-up loads the effects component before this one.
bool PImagePaintProcess::defineTypes(const std::shared_ptr<MRuntime>&)
{
    // Files into this package and serves all entries without a group.
    TypeFiler own(packageObject());
    for (const auto& entry : kPaintTypes) {
        // For example, OImageText has no group and goes to own.file, while OImageRectMask carries
        // "Masks" and goes to fileWithEffects, which puts it into that group under its key.
        const auto type = entry.type ? entry.type() : nullptr;
        // Covers an entry without a function as well as a function that returns no type.
        if (!type)
            continue;
        // The result is dropped on purpose of the loop: one missing group does not keep the
        // remaining types from being filed.
        if (entry.effectsGroup)
            (void)fileWithEffects(type, entry.key, entry.effectsGroup);
        else
            own.file(type, entry.key);
    }
    // True even when some types were passed over, so the result does not tell whether every entry
    // was filed.
    return true;
}

} // namespace NImage

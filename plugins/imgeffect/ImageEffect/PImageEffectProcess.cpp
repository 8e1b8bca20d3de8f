/*
 * Registers the effect types of the plug-in, sorted into named groups, and ties them to the image
 * document type. defineTypes files each type through one TypeFiler and gathers those that are
 * image operations in a list; checkNeededTypes then looks up two image core types by name, adds
 * the associations the list still lacks and reports a core type that is absent. Order matters
 * twice: bases are filed before derived types, and the check follows the last group.
 */
#include "ImageEffect/PImageEffectProcess.h"

#include "ImageEffect/MCMYKBlur.h"
#include "ImageEffect/MCMYKCurves.h"
#include "ImageEffect/MChannelBlur.h"
#include "ImageEffect/MColorCurve.h"
#include "ImageEffect/MHSVBlur.h"
#include "ImageEffect/MHSVCurves.h"
#include "ImageEffect/MLabBlur.h"
#include "ImageEffect/MLabCurves.h"
#include "ImageEffect/MRGBBlur.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/MYCbCrBlur.h"
#include "ImageEffect/MYCbCrCurves.h"
#include "ImageEffect/OImageAngularBlur.h"
#include "ImageEffect/OImageAutoColor.h"
#include "ImageEffect/OImageAutoLevels.h"
#include "ImageEffect/OImageBlur.h"
#include "ImageEffect/OImageBlurMedian.h"
#include "ImageEffect/OImageBrightness.h"
#include "ImageEffect/OImageChromaKey.h"
#include "ImageEffect/OImageColorBalance.h"
#include "ImageEffect/OImageColorBoost.h"
#include "ImageEffect/OImageColorCurves.h"
#include "ImageEffect/OImageColorMask.h"
#include "ImageEffect/OImageEqualize.h"
#include "ImageEffect/OImageInvert.h"
#include "ImageEffect/OImageLinearBlur.h"
#include "ImageEffect/OImageNoiseBlur.h"
#include "ImageEffect/OImageRadialBlur.h"
#include "ImageEffect/OImageSave.h"
#include "ImageEffect/OImageSharpen.h"
#include "ImageEffect/OImageSmooth.h"
#include "ImageEffect/OImageThreshold.h"
#include "ImageEffect/OImageTint.h"
#include "ImageEffect/OImageUnsharpMask.h"
#include "ImageEffect/OImageVignette.h"
#include "ImageEffect/OImageWhiteBalance.h"
#include "ImageEffect/OImageZoomBlur.h"
#include "ImageOperation/MImageOperation.h"
#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackageManager.h"

#include <initializer_list>

namespace NImage {

using NReflection::MObjectFactory;
using NReflection::MType;

ZAVREK_DEFINE_PACKAGE_CLASS(PImageEffectProcess, "ZavrekImageEffects")

namespace {

// These two types are found by name at run time, so their absence shows up as a null lookup that
// can be reported.
constexpr const char* kDocumentType = "MImageDocument";
constexpr const char* kMediaType = "MImageMedia";

// Without a package manager the message is dropped.
void report(const std::string& text)
{
    if (const auto manager = NReflection::MPackageManager::Singleton())
        manager->addMessage(text);
}

// The types that need a type of the image core say so when it is missing, and an effect type built
// before the document type existed is offered for image documents now.
void checkNeededTypes(const std::vector<std::shared_ptr<MType>>& effects)
{
    // One lookup serves the whole list. Types that already have the association are skipped, so
    // none is linked a second time.
    const auto document = MObjectFactory::getClass(kDocumentType);
    if (!document)
        report(std::string("The image effects are not offered for image documents: the type \"") +
               kDocumentType + "\" is not registered. Load the image core plug-in before the effects.");
    else
        for (const auto& effect : effects)
            if (effect && !effect->hasAssociate(kDocumentType))
                (void)effect->addBidirectionalAssociate(document);
    // Tested apart from the document type, so one load can report both; the associations made
    // above stay in place when only this type is absent.
    if (!MObjectFactory::getClass(kMediaType))
        report(std::string("Save Image cannot write files: the type \"") + kMediaType +
               "\" is not registered. Load the image core plug-in before the effects.");
}

} // namespace

// The runtime argument is not used, and the result is true even when a core type is absent: that
// case is only reported.
bool PImageEffectProcess::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    std::vector<std::shared_ptr<MType>> effects;
    // Files the types of one group. A null name files them without opening a group, and the same
    // test guards the close, so open and close stay paired. An empty list still opens and closes
    // its group.
    const auto fileGroup = [&](const char* group, std::initializer_list<std::shared_ptr<MType>> types) {
        if (group)
            filer.openGroup(group);
        for (const auto& type : types) {
            filer.file(type);
            // A null type goes to the filer but not into the list. Types that do not derive from
            // MImageOperation are filed too, yet get no association with the document type.
            if (type && type->is(MImageOperation::Class()))
                effects.push_back(type);
        }
        if (group)
            filer.closeGroup();
    };

    // Each base before the types derived from it: a type finds its base by name when it is made.
    fileGroup(nullptr, {MColorCurve::Class(), MRGBCurves::Class(), MHSVCurves::Class(), MLabCurves::Class(),
                        MYCbCrCurves::Class(), MCMYKCurves::Class(), MChannelBlur::Class(), MRGBBlur::Class(),
                        MHSVBlur::Class(), MLabBlur::Class(), MYCbCrBlur::Class(), MCMYKBlur::Class()});
    // The elements of a braced list are evaluated from left to right, so the Class() calls run in
    // the order written; keep that in mind when adding a type that derives from another one.
    fileGroup("Adjust", {OImageAutoColor::Class(), OImageAutoLevels::Class(), OImageBrightness::Class(),
                         OImageColorBalance::Class(), OImageColorBoost::Class(), OImageColorCurves::Class(),
                         OImageEqualize::Class(), OImageTint::Class(), OImageWhiteBalance::Class()});
    fileGroup("Enhance", {OImageSmooth::Class(), OImageBlurMedian::Class(), OImageSharpen::Class(),
                          OImageUnsharpMask::Class()});
    fileGroup("Blur", {OImageBlur::Class(), OImageLinearBlur::Class(), OImageRadialBlur::Class(),
                       OImageAngularBlur::Class(), OImageZoomBlur::Class()});
    fileGroup("Photo Effects", {OImageInvert::Class(), OImageVignette::Class()});
    fileGroup("Artistic Effects", {OImageThreshold::Class()});
    // Filled by the paint plug-in.
    fileGroup("Borders", {});
    fileGroup("Distortion Effects", {OImageNoiseBlur::Class()});
    fileGroup("Edge Effects", {});
    fileGroup("Light and Shadow Effects", {});
    fileGroup("Masks", {OImageChromaKey::Class(), OImageColorMask::Class()});
    // Filed outside the named groups, like the sub-operations at the start.
    fileGroup(nullptr, {OImageSave::Class()});

    // Has to follow the last fileGroup call, since a type filed later would not be in the list.
    checkNeededTypes(effects);
    return true;
}

} // namespace NImage

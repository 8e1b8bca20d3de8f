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
#include "ImageEffect/OColorTemperature.h"
#include "ImageEffect/OImageAngularBlur.h"
#include "ImageEffect/OImageAutoColor.h"
#include "ImageEffect/OImageAutoLevels.h"
#include "ImageEffect/OImageBlur.h"
#include "ImageEffect/OImageBlurMedian.h"
#include "ImageEffect/OImageBrightness.h"
#include "ImageEffect/OImageCartoon.h"
#include "ImageEffect/OImageChromaKey.h"
#include "ImageEffect/OImageColorBalance.h"
#include "ImageEffect/OImageColorBoost.h"
#include "ImageEffect/OImageColorCurves.h"
#include "ImageEffect/OImageColorMask.h"
#include "ImageEffect/OImageDOG.h"
#include "ImageEffect/OImageDarkGlow.h"
#include "ImageEffect/OImageDeform.h"
#include "ImageEffect/OImageDilate.h"
#include "ImageEffect/OImageDropShadow.h"
#include "ImageEffect/OImageEdgeGlow.h"
#include "ImageEffect/OImageEdges.h"
#include "ImageEffect/OImageEqualize.h"
#include "ImageEffect/OImageErode.h"
#include "ImageEffect/OImageExposure.h"
#include "ImageEffect/OImageGlow.h"
#include "ImageEffect/OImageGrain.h"
#include "ImageEffect/OImageHSL.h"
#include "ImageEffect/OImageInvert.h"
#include "ImageEffect/OImageLensDistorsion.h"
#include "ImageEffect/OImageLinearBlur.h"
#include "ImageEffect/OImageLinearColorGradient.h"
#include "ImageEffect/OImageNoiseBlur.h"
#include "ImageEffect/OImagePixelize.h"
#include "ImageEffect/OImageRadialBlur.h"
#include "ImageEffect/OImageRadialColorGradient.h"
#include "ImageEffect/OImageRedEye.h"
#include "ImageEffect/OImageRipple.h"
#include "ImageEffect/OImageSave.h"
#include "ImageEffect/OImageSharpen.h"
#include "ImageEffect/OImageSketch.h"
#include "ImageEffect/OImageSmooth.h"
#include "ImageEffect/OImageSoftGlow.h"
#include "ImageEffect/OImageSoftlight.h"
#include "ImageEffect/OImageSolarize.h"
#include "ImageEffect/OImageThreshold.h"
#include "ImageEffect/OImageTint.h"
#include "ImageEffect/OImageTwirl.h"
#include "ImageEffect/OImageUnsharpMask.h"
#include "ImageEffect/OImageVibrance.h"
#include "ImageEffect/OImageVignette.h"
#include "ImageEffect/OImageWater.h"
#include "ImageEffect/OImageWave.h"
#include "ImageEffect/OImageWaveletDenoise.h"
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

constexpr const char* kDocumentType = "MImageDocument";
constexpr const char* kMediaType = "MImageMedia";

void report(const std::string& text)
{
    if (const auto manager = NReflection::MPackageManager::Singleton())
        manager->addMessage(text);
}

// Whether the type or one of its ancestors has the associate: a wavelet filter has it from its base.
bool offeredFor(std::shared_ptr<MType> type, const char* document)
{
    for (; type; type = type->getAncestor())
        if (type->hasAssociate(document))
            return true;
    return false;
}

// The types that need a type of the image core say so when it is missing, and an effect type built
// before the document type existed is offered for image documents now.
void checkNeededTypes(const std::vector<std::shared_ptr<MType>>& effects)
{
    const auto document = MObjectFactory::getClass(kDocumentType);
    if (!document)
        report(std::string("The image effects are not offered for image documents: the type \"") +
               kDocumentType + "\" is not registered. Load the image core plug-in before the effects.");
    else
        for (const auto& effect : effects)
            if (effect && !offeredFor(effect, kDocumentType))
                (void)effect->addBidirectionalAssociate(document);
    if (!MObjectFactory::getClass(kMediaType))
        report(std::string("Save Image cannot write files: the type \"") + kMediaType +
               "\" is not registered. Load the image core plug-in before the effects.");
}

} // namespace

bool PImageEffectProcess::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    const auto package = packageObject();
    const auto root = package ? package->getTypeGroup() : nullptr;
    std::vector<std::shared_ptr<MType>> effects;
    const auto fileGroup = [&](const char* group, std::initializer_list<std::shared_ptr<MType>> types) {
        auto node = root;
        std::string groupName = package ? package->getNameValue() : std::string();
        if (group && root) {
            // Loaded again, the package keeps its groups with what other plug-ins filed in them.
            node = root->getTreeItem(std::string(group));
            if (!node)
                node = root->createTreeItem(std::string(group));
            groupName = group;
        }
        for (const auto& type : types) {
            if (!type)
                continue;
            type->setPackage(package);
            if (package)
                (void)package->setTypeItem(type->getName(), type);
            if (node)
                (void)node->setLeafItem(type->getNameValue(), type);
            type->setTypeGroupValue(groupName);
            if (type->is(MImageOperation::Class()))
                effects.push_back(type);
        }
    };

    // Each base before the types derived from it: a type finds its base by name when it is made.
    fileGroup(nullptr, {MColorCurve::Class(), MRGBCurves::Class(), MHSVCurves::Class(), MLabCurves::Class(),
                        MYCbCrCurves::Class(), MCMYKCurves::Class(), MChannelBlur::Class(), MRGBBlur::Class(),
                        MHSVBlur::Class(), MLabBlur::Class(), MYCbCrBlur::Class(), MCMYKBlur::Class()});
    fileGroup("Adjust", {OImageAutoColor::Class(), OImageAutoLevels::Class(), OImageBrightness::Class(),
                         OImageColorBalance::Class(), OImageColorBoost::Class(), OColorTemperature::Class(),
                         OImageColorCurves::Class(), OImageEqualize::Class(), OImageExposure::Class(),
                         OImageHSL::Class(), OImageTint::Class(), OImageVibrance::Class(),
                         OImageWhiteBalance::Class()});
    fileGroup("Enhance", {OImageWaveletDenoise::Class(), OImageSmooth::Class(), OImageBlurMedian::Class(),
                          OImageRedEye::Class(), OImageSharpen::Class(), OImageUnsharpMask::Class()});
    fileGroup("Blur", {OImageBlur::Class(), OImageLinearBlur::Class(), OImageRadialBlur::Class(),
                       OImageAngularBlur::Class(), OImageZoomBlur::Class()});
    fileGroup("Photo Effects", {OImageGrain::Class(), OImageInvert::Class(), OImageVignette::Class(),
                                OImageLinearColorGradient::Class(), OImageRadialColorGradient::Class()});
    fileGroup("Artistic Effects", {OImageThreshold::Class(), OImageSolarize::Class(), OImageCartoon::Class(),
                                   OImageSketch::Class()});
    // Filled by the paint plug-in.
    fileGroup("Borders", {});
    fileGroup("Distortion Effects", {OImageLensDistorsion::Class(), OImageDeform::Class(),
                                     OImageRipple::Class(), OImageNoiseBlur::Class(), OImageTwirl::Class(),
                                     OImagePixelize::Class(), OImageWater::Class(), OImageWave::Class()});
    fileGroup("Edge Effects",
              {OImageDOG::Class(), OImageDilate::Class(), OImageEdges::Class(), OImageErode::Class()});
    fileGroup("Light and Shadow Effects",
              {OImageGlow::Class(), OImageEdgeGlow::Class(), OImageDarkGlow::Class(), OImageSoftGlow::Class(),
               OImageSoftlight::Class(), OImageDropShadow::Class()});
    fileGroup("Masks", {OImageChromaKey::Class(), OImageColorMask::Class()});
    fileGroup(nullptr, {OImageSave::Class()});

    checkNeededTypes(effects);
    return true;
}

} // namespace NImage

#include "ImageEffect/OImageTint.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"

#include <string>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageTint, "MImageFilter", OImageTint_PARAMETERS,
                     EffectDefinition::effect(type, "Tint", "Tint");)

bool OImageTint::doParameterChanged(const ParameterShared& parameter, const ContextShared& change)
{
    NProcess::OperationContextShared context;
    if (!acceptsChange(parameter, change, context))
        return false;
    const auto type = getVarianceType();
    if (!type || parameter != type)
        return true;
    const bool blends = type->getValue(context) != NoBlending;
    if (const auto contrast = getVarianceContrast())
        contrast->setIsEnabledValue(blends);
    if (const auto inverse = getInverseVariance())
        inverse->setIsEnabledValue(blends);
    return true;
}

bool OImageTint::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, p.Color,
                                                    NCore::RGBColor{255, 255, 255, 255}};
        const std::string variance = p.VarianceType.item;
        const double contrast = p.VarianceContrast;
        const bool inverse = p.InverseVariance;
        const auto amount = static_cast<float>(p.Amount);
        const bool preserve = p.PreserveBrightness;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            ToolkitImage weight;
            if (variance == "Lightness") {
                weight = valuePlane(rgb);
            } else if (variance == "Chromiance") {
                const ToolkitImage chroma = rgb.get_RGBtoYCbCr();
                weight.assign(rgb.width(), rgb.height(), rgb.depth(), 1);
                cimg_forXYZ(weight, x, y, z) weight(x, y, z) =
                    (chroma(x, y, z, 1) + chroma(x, y, z, 2)) / 2.0f;
            }
            if (!weight.is_empty()) {
                if (!aboutZero(contrast)) {
                    weight.normalize(0.0f, 255.0f);
                    adjustContrast(weight, static_cast<float>(contrast), 0.5f);
                }
                if (inverse)
                    invertValues(weight, 0.0f);
                weight.normalize(0.0f, 1.0f);
            }
            applyGradientMap(rgb, stops, amount, preserve, weight.is_empty() ? nullptr : &weight);
            return true;
        });
    });
}

} // namespace NImage

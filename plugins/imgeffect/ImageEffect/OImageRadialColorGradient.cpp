#include "ImageEffect/OImageRadialColorGradient.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "Process/MOperationContext.h"

#include <cstdint>
#include <string>

namespace NImage {

#define OImageRadialColorGradient_PARAMETERS(P)                                                              \
    P(Position, made(&OImageRadialColorGradient::createPosition), label("Position"))                         \
    P(InnerRadius, real(0.0, 0.0, 2.0, 0.001), label("Inner Radius"))                                        \
    P(OuterRadius, real(1.0, 0.0, 2.0, 0.001), label("Outer Radius"))                                        \
    P(Blending, blendModes(0), label("Blending"))                                                            \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                                                  \
    P(PreserveAspect, toggle(false, ""), label("Preserve Aspect Ratio"))                                     \
    P(FirstColor, colour(255, 255, 255, 255), label("Inner Color"))                                          \
    P(SecondColor, colour(0, 0, 0, 255), label("Outer Color"))

ZAVREK_DEFINE_EFFECT(OImageRadialColorGradient, "MImageFilter", OImageRadialColorGradient_FIELDS,
                     OImageRadialColorGradient_PARAMETERS,
                     EffectDefinition::effect(type, "Radial Gradient", "Radial Gradient");)

std::shared_ptr<MPositionParameter> OImageRadialColorGradient::createPosition(const std::string& name)
{
    auto position = MPositionParameter::Create(name, NCore::Point2D{50, 50});
    position->setUseRatioValue(false);
    position->setAbsoluteIncrementValue(1);
    position->setIsPercentileValue(true);
    position->setPercentileIncrementValue(0.1);
    return position;
}

bool OImageRadialColorGradient::doExecute(const TaskShared& task)
{
    return runEffect(task, "Radial Gradient", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const uint64_t mode = indexOf(getBlending(), task);
        const auto opacity = static_cast<float>(valueOf(getOpacity(), task));
        const auto inner = static_cast<float>(valueOf(getInnerRadius(), task));
        const auto outer = static_cast<float>(valueOf(getOuterRadius(), task));
        const bool preserveAspect = valueOf(getPreserveAspect(), task);
        const NCore::RGBColor first = valueOf(getFirstColor(), task);
        const NCore::RGBColor second = valueOf(getSecondColor(), task);
        ColorStopMap stops;
        stops[colorStopKey(inner * 0.5f)] = first;
        stops[colorStopKey(outer * 0.5f)] = second;
        // The centre is read in percent of the picture, which needs nothing of the parameter's bounds: the
        // parameter belongs to the editor and is not written here.
        const auto position = getPosition();
        const NCore::Point2D centre =
            position ? position->getPercentileValue(NProcess::MOperation::getOperationContext(task))
                     : NCore::Point2D{50.0, 50.0};
        ToolkitImage gradient;
        renderRadialGradient(stops, gradient, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<float>(centre.x / 100.0), static_cast<float>(centre.y / 100.0),
                             preserveAspect, 4);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            blendImages(mode, gradient, rgba, opacity, 0, 0, nullptr);
            return true;
        });
    });
}

} // namespace NImage

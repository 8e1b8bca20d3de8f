#include "ImageEffect/OImageRadialColorGradient.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/GradientPass.h"

#include <cstdint>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRadialColorGradient, "MImageFilter", OImageRadialColorGradient_PARAMETERS,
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
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const uint64_t mode = p.Blending.index;
        const auto opacity = static_cast<float>(p.Opacity);
        const auto inner = static_cast<float>(p.InnerRadius);
        const auto outer = static_cast<float>(p.OuterRadius);
        const bool preserveAspect = p.PreserveAspect;
        const NCore::RGBColor first = p.FirstColor;
        const NCore::RGBColor second = p.SecondColor;
        ColorStopMap stops;
        stops[colorStopKey(inner * 0.5f)] = first;
        stops[colorStopKey(outer * 0.5f)] = second;
        // The centre in percent of the picture, which needs nothing of the parameter's bounds: the parameter
        // belongs to the editor and is not written here.
        const NCore::Point2D centre = p.Position;
        const EnlargedPicture gradient(
            radialGradientGrid(stops, uint64_t(frame.width()), uint64_t(frame.height()),
                               static_cast<float>(centre.x / 100.0), static_cast<float>(centre.y / 100.0),
                               preserveAspect, 4),
            frame.width(), frame.height());
        return blendEnlargedLayer(frame, mode, gradient, opacity);
    });
}

} // namespace NImage

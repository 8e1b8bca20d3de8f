#include "ImageEffect/OImageLinearColorGradient.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/GradientPass.h"

#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLinearColorGradient, "MImageFilter", OImageLinearColorGradient_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Gradient", "Linear Gradient");)

bool OImageLinearColorGradient::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const uint64_t mode = p.Blending.index;
        const auto opacity = static_cast<float>(p.Opacity);
        const double angle = p.Angle;
        const auto firstWidth = static_cast<float>(p.FirstColorWidth);
        const auto secondWidth = static_cast<float>(p.SecondColorWidth);
        const NCore::RGBColor first = p.FirstColor;
        const NCore::RGBColor second = p.SecondColor;
        ColorStopMap stops;
        stops[0] = first;
        stops[colorStopKey(firstWidth)] = first;
        stops[colorStopKey(secondWidth)] = second;
        const EnlargedPicture gradient(linearGradientGrid(stops, uint64_t(frame.width()),
                                                          uint64_t(frame.height()), static_cast<int>(angle),
                                                          4),
                                       frame.width(), frame.height());
        return blendEnlargedLayer(frame, mode, gradient, opacity);
    });
}

} // namespace NImage

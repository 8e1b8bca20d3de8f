/*
 * Hands brightness and then contrast to a single points call, which maps each pixel without its
 * neighbours.
 */
#include "ImageEffect/OImageBrightness.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBrightness, "MImageFilter", OImageBrightness_PARAMETERS,
                     EffectDefinition::effect(type, "Brightness and Contrast", "Brightness and Contrast");)

bool OImageBrightness::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto parameter = getContrast();
        // The contrast stage takes the parameter's upper limit beside the value; without a
        // parameter object it gets 50, the limit declared in the header.
        const double maximum = parameter ? parameter->getMaximumValue() : 50.0;
        return frame.points(
            brightnessStage(p.Brightness),
            ContrastStage(p.Contrast, maximum, p.ContrastMidPoint, ContrastStage::AboutZero::Curved));
    });
}

} // namespace NImage

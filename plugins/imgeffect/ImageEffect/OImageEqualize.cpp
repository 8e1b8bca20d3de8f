#include "ImageEffect/OImageEqualize.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEqualize, "MImageFilter", OImageEqualize_PARAMETERS,
                     EffectDefinition::effect(type, "Equalize", "Equalize");)

bool OImageEqualize::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        // One cumulative histogram of the colour channels together decides every new value.
        if (!onColourChannels(pixels, [](ToolkitImage& rgb) {
                float hi = 0.0f;
                const float lo = rgb.min_max(hi);
                // A picture of one value has nothing to spread, and the toolkit would divide by 0.
                if (hi > lo)
                    rgb.equalize(256, lo, hi);
                return true;
            }))
            return false;
        return !isInterrupted(task);
    });
}

} // namespace NImage
